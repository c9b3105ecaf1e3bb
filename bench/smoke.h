#pragma once
// The smoke run of a benchmark (scripts/bench-smoke, the `bench` tests of ./run test) shows that
// every case runs to its end, not how fast: it sets CORVANE_BENCH_SMOKE=1, and the fixed counts,
// minimum times and largest sizes that a measuring run asks for shrink to one short iteration.
// A case that cannot run on this machine (no network namespace without root) says so with
// SkipHere, which the smoke run counts as skipped rather than failed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace bench {

// True in a smoke run. Read once, before main: cases are registered from static initialisers.
inline bool SmokeRun() {
  static const bool smoke = [] {
    const char* value = std::getenv("CORVANE_BENCH_SMOKE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return smoke;
}

// A case's fixed iteration count: one in a smoke run.
inline benchmark::IterationCount Iterations(benchmark::IterationCount n) {
  return SmokeRun() ? 1 : n;
}

// A case's minimum time in seconds: the least the library takes (one iteration) in a smoke run.
inline double MinTime(double seconds) {
  return SmokeRun() ? 1e-9 : seconds;
}

// Registers a case at each of `sizes`; a smoke run keeps only the first (the smallest), so the
// case's code runs once without the cost of its largest size.
inline benchmark::internal::Benchmark* Sizes(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> sizes) {
  for (const int64_t size : sizes) {
    b->Arg(size);
    if (SmokeRun())
      break;
  }
  return b;
}

// The words that mark a case's error as "cannot run here"; scripts/bench-smoke looks for them.
inline constexpr const char* kCannotRunHere = "cannot run here: ";

// Ends the case without figures because this machine cannot run it (`why`).
inline void SkipHere(benchmark::State& state, const std::string& why) {
  state.SkipWithError((std::string(kCannotRunHere) + why).c_str());
}

}  // namespace bench
