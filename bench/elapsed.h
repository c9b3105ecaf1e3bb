#pragma once
// Wall-clock seconds of a part a benchmark times by hand (its figures beside the benchmark
// library's own).

#include <chrono>

namespace bench {

// Seconds of the steady clock since `start`.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
