#pragma once
// The board's battery-backed clock chip as a time source: always there, and where a good
// time is written back. The POSIX clock was set from it at start-up, so asking it changes
// nothing.

#include "RouterControl/core/time/timeSource.h"

namespace rc {

class RealTimeClock : public TimeSource {
 public:
  static RealTimeClock* Instance();

  void SetClock(const std::tm* local) override;
  int AdjustClock(int& adjustment) override {
    adjustment = 0;
    return 0;
  }
  TIME_SOURCES SourceID() const override { return RTC_CHIP; }
};

}  // namespace rc
