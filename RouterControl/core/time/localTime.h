#pragma once
// The board's local time: the time-zone text the time keeper installs ("EST::300:040102:103102",
// see rtos::TimeZone) applied to calendar seconds. Until a zone is installed local time is UTC.
// Every time the control processor prints goes through here. Thread-safe.

#include <ctime>
#include <string>
#include <string_view>

namespace rc {

class LocalTime {
 public:
  // Installs the zone of `text` and puts "TIMEZONE=<text>" into the environment; false (and
  // the zone unchanged) when the text is malformed.
  static bool SetZone(std::string_view text);
  static std::string ZoneText();

  // Broken-down local time of `seconds` (tm_isdst set in daylight saving, tm_zone the zone name).
  static std::tm Broken(std::time_t seconds);
  // Calendar seconds of a local date and time (fields out of range are normalised).
  static std::time_t Make(const std::tm& local);
  // strftime of the local time of `seconds`.
  static std::string Format(const char* format, std::time_t seconds);
};

}  // namespace rc
