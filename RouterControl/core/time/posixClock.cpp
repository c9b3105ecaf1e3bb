#include "RouterControl/core/time/posixClock.h"

#include <algorithm>
#include <cstdint>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"

namespace rc {

timespec PosixClock::Get() { return bsp::hostClockGet(); }

void PosixClock::Set(const timespec& now) { bsp::hostClockSet(now); }

int PosixClock::DeltaMs(const timespec& from, const timespec& to) {
  const std::int64_t ms = (static_cast<std::int64_t>(to.tv_sec) - from.tv_sec) * 1000 + (to.tv_nsec - from.tv_nsec) / 1'000'000;
  // A move of more than 24 days is reported as the largest one an int holds.
  return static_cast<int>(std::clamp<std::int64_t>(ms, -INT32_MAX, INT32_MAX));
}

}  // namespace rc
