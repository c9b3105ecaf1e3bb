#pragma once
// The board's timecode input as a time source: when the input is valid, the POSIX clock is
// set to today's date at the timecode's time of day (drop-frame counting honoured).

#include <cstdint>

#include "RouterControl/core/time/timeSource.h"

namespace rc {

class TimeCodeReader : public TimeSource {
 public:
  static TimeCodeReader* Instance();

  int AdjustClock(int& adjustment) override;
  TIME_SOURCES SourceID() const override { return TIME_CODE; }

  // The POSIX time of timecode `bcd` (hh:mm:ss:ff in BCD) on the local date of `today`.
  static timespec TimeOfTimecode(std::uint32_t bcd, std::time_t today, bool dropFrame, unsigned frameRate);
};

}  // namespace rc
