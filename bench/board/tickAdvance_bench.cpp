// Idle ticks advanced per second of real time by the shell's tickAdvance on a whole board
// in virtual time (the board's console chatter goes to a log file, not the figures), beside
// the baseline of a loop that only counts the same ticks: the ratio of the two ticks_per_s
// is the figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/testing/programRun.h"

namespace {

namespace fs = std::filesystem;

void TickAdvance(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("bench_tickadvance_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  {
    test::Program board({ROUTERCONTROL, "--board", (root / "b").string(), "--virtual-time", "--exit-on-eof"});
    board.Write("tickGet\n");
    if (!board.ReadUntil("value = ")) {
      state.SkipWithError("the board does not answer");
      return;
    }
    const auto ticks = state.range(0);
    for (auto _ : state) {
      board.Write("tickAdvance " + std::to_string(ticks) + "\n");
      if (!board.ReadUntil("value = ", std::chrono::seconds(600))) {
        state.SkipWithError("tickAdvance gave no answer");
        break;
      }
    }
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    board.Finish();
  }
  fs::remove_all(root);
}
BENCHMARK(TickAdvance)->Arg(6000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The baseline: a loop that only counts ticks.
void CountTicks(benchmark::State& state) {
  const auto ticks = state.range(0);
  for (auto _ : state) {
    std::uint64_t count = 0;
    for (std::int64_t i = 0; i < ticks; ++i) {
      benchmark::DoNotOptimize(++count);
    }
  }
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(CountTicks)->Arg(6000)->UseRealTime();

}  // namespace
