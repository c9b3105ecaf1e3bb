// The compile window's log: pieces appended through the display model (styled runs in
// the rich text box, at the length the window keeps) against the same text appended to
// a plain std::string, at 10,000, 100,000 and 1,000,000 pieces. The per-piece cost must not
// grow with the log: compare the time per piece of the sizes. At 1,000,000 pieces the box's run
// list (48 bytes a run, a run a piece here) outgrows 32 MiB, the C library's largest threshold
// for taking a block from its heap: each iteration then maps that block afresh and meets every
// page of it for the first time, where smaller logs reuse the pages the iteration before them
// touched. With that threshold raised (GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1073741824:
// glibc.malloc.trim_threshold=2147483648) the three sizes cost the same per piece.
#include <benchmark/benchmark.h>

#include <string>

#include "Orin/Application/lifecycle/RunDisplay.h"
#include "bench/smoke.h"
#include "platform/ui/controls/RichTextBox.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/ScriptedUi.h"

namespace {

using orin::editor::kBlack;
using orin::editor::kRed;

// The pieces of a compile log in turn: a table line, a message, an error label and its line.
struct Piece {
  const char* text;
  int32_t color;
  int32_t props;
  bool lineBreak;
};
constexpr Piece kPieces[] = {
    {"  120. \"sw_descr\"", kBlack, orin::editor::tpIndent, true},
    {"Reading levels", kBlack, 0, true},
    {"ERROR", kRed, orin::editor::tpBold | orin::editor::tpUnderline | orin::editor::tpIndent, false},
    {": sw_descr: Line 7: Level 3 has no name", kRed, orin::editor::tpIndent, true},
};

void BM_DisplayModel(benchmark::State& state) {
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope(ui);
  const auto n = state.range(0);
  for (auto _ : state) {
    platform::ui::Form form("frmCompile");
    platform::ui::RichTextBox box(form, "txtDisplay");
    orin::editor::RunDisplay display(box, {});
    for (int64_t i = 0; i < n; ++i) {
      const Piece& p = kPieces[i % 4];
      if (p.lineBreak)
        display.AddToDisplayCR(p.text, p.color, p.props);
      else
        display.AddToDisplay(p.text, p.color, p.props);
    }
    benchmark::DoNotOptimize(display.Length());
  }
  // Seconds per piece.
  state.counters["per_piece"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainString(benchmark::State& state) {
  const auto n = state.range(0);
  for (auto _ : state) {
    std::string log;
    for (int64_t i = 0; i < n; ++i) {
      const Piece& p = kPieces[i % 4];
      log += p.text;
      if (p.lineBreak)
        log += "\r\n";
    }
    benchmark::DoNotOptimize(log.data());
  }
  // Seconds per piece.
  state.counters["per_piece"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_DisplayModel)
    ->Apply([](benchmark::internal::Benchmark* b) {
      bench::Sizes(b, {10000, 100000, 1000000});
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainString)
    ->Apply([](benchmark::internal::Benchmark* b) {
      bench::Sizes(b, {10000, 100000, 1000000});
    })
    ->Unit(benchmark::kMillisecond);

}  // namespace
