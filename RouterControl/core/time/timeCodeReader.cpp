#include "RouterControl/core/time/timeCodeReader.h"

#include <cmath>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/posixClock.h"

namespace rc {

TimeCodeReader* TimeCodeReader::Instance() {
  static TimeCodeReader* instance = new TimeCodeReader;  // never destroyed
  return instance;
}

timespec TimeCodeReader::TimeOfTimecode(std::uint32_t bcd, std::time_t today, bool dropFrame, unsigned frameRate) {
  const int hours = ((bcd >> 28) & 0x3) * 10 + ((bcd >> 24) & 0xF);
  const int minutes = ((bcd >> 20) & 0x7) * 10 + ((bcd >> 16) & 0xF);
  const int seconds = ((bcd >> 12) & 0x7) * 10 + ((bcd >> 8) & 0xF);
  const int frame = ((bcd >> 4) & 0x3) * 10 + (bcd & 0xF);
  std::tm local = LocalTime::Broken(today);
  local.tm_hour = hours;
  timespec result{};
  if (!dropFrame) {
    local.tm_min = minutes;
    local.tm_sec = seconds;
    result.tv_sec = LocalTime::Make(local);
    result.tv_nsec = frameRate ? frame * (1'000'000'000L / frameRate) : 0;
    return result;
  }
  // Drop-frame: frames since the last ten-minute mark, 17982 frames in 600 seconds.
  const int n = minutes % 10 == 0 ? 30 * seconds + frame : 1798 * (minutes % 10) + 30 * seconds + frame;
  const double elapsed = n * 600.0 / 17982.0;
  double whole = 0;
  const double fraction = std::modf(elapsed, &whole);
  local.tm_min = minutes - minutes % 10;
  local.tm_sec = 0;
  result.tv_sec = LocalTime::Make(local) + static_cast<std::time_t>(whole);
  result.tv_nsec = static_cast<long>(fraction * 1'000'000'000.0);
  return result;
}

int TimeCodeReader::AdjustClock(int& adjustment) {
  adjustment = 0;
  if (!bsp::syncIsTimecodeValid()) return 2;
  const timespec old = PosixClock::Get();
  const timespec now = TimeOfTimecode(bsp::timecodeRead(), old.tv_sec, bsp::syncIsSmpteDropFrame() != 0,
                                      bsp::syncFrameRateGet());
  PosixClock::Set(now);
  adjustment = PosixClock::DeltaMs(old, now);
  return 0;
}

}  // namespace rc
