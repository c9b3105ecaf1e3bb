// Panel sets: reading the Levels text of sequence rows (each read lays the
// selection over the Document's levels) against reading a plain text column of
// the same rows, and copying a large input set.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/fixtures/PanelFixture.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"

using namespace orin::model;

namespace {

struct Built {
  std::shared_ptr<Document> doc = Document::Create();
  ~Built() {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
};

double NanosPerRead(const std::vector<RowPtr>& rows, int32_t property) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& row : rows) benchmark::DoNotOptimize(row->GetValue(property));
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / static_cast<double>(rows.size());
}

// 5,000 sequence rows over 256 levels: reads of the Levels text per second, and
// their cost against reading each row's mnemonic (a plain text column).
void BM_ReadLevelsText(benchmark::State& state) {
  Built built;
  fixtures::FillSequenceRows(*built.doc, 5000, static_cast<int32_t>(state.range(0)));
  const auto rows = built.doc->Table(TABLE_SEQUENCESET, Value("BIG"))->Rows();
  double levels = 0, plain = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    levels += NanosPerRead(rows, SEQUENCESET_PROP_LEVELS);
    plain += NanosPerRead(rows, SEQUENCESET_PROP_NAME);
    ++rounds;
  }
  state.counters["reads/s"] = 1e9 * static_cast<double>(rounds) / levels;
  state.counters["vs_plain_text"] = levels / plain;
  state.SetItemsProcessed(rounds * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_ReadLevelsText)->Arg(256)->Unit(benchmark::kMillisecond);

// Copying an input set of N rows (half with automatic mnemonics) to another type
// and category set, the copy announced row by row; the copy is deleted again.
void BM_CopyInputSet(benchmark::State& state) {
  Built built;
  fixtures::FillInputSetRows(*built.doc, static_cast<int32_t>(state.range(0)));
  auto source = AsIMultiTable(built.doc->Table(TABLE_INPUTSET, Value("BIG")));
  for (auto _ : state) {
    auto copy = built.doc->CopyTable(source, "COPY", EVENTSOURCE_APPLICATION, CPINPSETTYPE_6100, nullptr);
    state.PauseTiming();
    built.doc->DeleteTable(TABLE_INPUTSET, Value(copy->Id()), EVENTSOURCE_APPLICATION);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyInputSet)->Arg(2000)->Unit(benchmark::kMillisecond);



// The 69 checks of the device table over N valid devices on 40 boards:
// device-checks per second (devices × 69 per validation).
void BM_ValidateDevices(benchmark::State& state) {
  Built built;
  fixtures::FillManyPanels(*built.doc, static_cast<int32_t>(state.range(0)), 40);
  auto devices = built.doc->Table(TABLE_KPDDEVICES);
  const size_t steps = devices->Count() > 0 ? 69 : 0;
  for (auto _ : state) benchmark::DoNotOptimize(devices->Validate());
  state.counters["device-checks/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) * static_cast<double>(steps),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ValidateDevices)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
}  // namespace
