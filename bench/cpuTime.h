#pragma once
// The CPU time of the calling thread, for a benchmark that prints the ratio of two of its cases
// in one run: each case adds up the CPU seconds of the part it times (a busy machine does not
// inflate them as it does wall time), and the second case divides the first one's by its own.

#include <ctime>

namespace bench {

// This thread's CPU seconds so far, user and system.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The same in nanoseconds, counted exactly.
inline double ThreadCpuNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Adds up the CPU seconds between each Start and Stop.
class CpuStopwatch {
 public:
  void Start() { started_ = ThreadCpuSeconds(); }
  void Stop() { seconds_ += ThreadCpuSeconds() - started_; }
  double Seconds() const { return seconds_; }
  // Seconds per item of `items`; 0 with none.
  double Per(double items) const { return items > 0 ? seconds_ / items : 0; }

 private:
  double started_ = 0;
  double seconds_ = 0;
};

// The ratio of the case under test to its floor, both in seconds per the same item; 0 (not
// measured) when either is missing.
inline double RatioToFloor(double underTest, double floor) {
  return underTest > 0 && floor > 0 ? underTest / floor : 0;
}

}  // namespace bench
