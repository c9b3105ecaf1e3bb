#pragma once

// Two ways of doing the same work timed in turns, so that neither always goes
// first: each is run once to warm up, then both once per iteration of the state.
// Each callable answers the seconds its run took (negative when it failed); the
// sums are returned, the first's first.

#include <benchmark/benchmark.h>

#include <utility>

template <class A, class B>
std::pair<double, double> InTurns(benchmark::State& state, A&& a, B&& b) {
  a();
  b();
  double first = 0, second = 0;
  bool aFirst = true;
  for (auto _ : state) {
    if (aFirst) {
      first += a();
      second += b();
    } else {
      second += b();
      first += a();
    }
    aFirst = !aFirst;
  }
  return {first, second};
}
