#pragma once
// The board's POSIX clock, and the milliseconds between two of its readings.

#include <ctime>

namespace rc {

struct PosixClock {
  static timespec Get();
  static void Set(const timespec& now);
  // (to − from) in milliseconds, as the time sources report an adjustment.
  static int DeltaMs(const timespec& from, const timespec& to);
};

}  // namespace rc
