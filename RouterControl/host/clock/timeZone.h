#pragma once
// The OS's time-zone text "name:other:minutesWest:MMDDHH:MMDDHH" (for example
// "EST::300:040102:103102"): standard time is UTC minus minutesWest; daylight saving
// (one hour ahead) starts and ends at the given month, day and hour of local standard
// time. Without the two dates there is no daylight saving. A start later in the year
// than the end (southern hemisphere) means daylight saving across the new year.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace rtos {

// The proleptic Gregorian calendar's UTC arithmetic, as gmtime_r and timegm compute it (no
// leap seconds), without the C library's time-zone state or its lock: the broken-down UTC time
// of `utc` (tm_zone "GMT"), and the seconds of broken-down UTC fields, each field out of its
// range carried into the next as timegm carries it.
std::tm brokenUtc(std::time_t utc);
std::time_t utcSeconds(const std::tm& fields);

class TimeZone {
 public:
  // Empty on malformed text (missing fields, non-numbers, dates out of range).
  static std::optional<TimeZone> parse(std::string_view text);

  // Broken-down local time of `utc` (tm_isdst set during daylight saving).
  std::tm localTime(std::time_t utc) const;
  bool isDaylightSaving(std::time_t utc) const;

  const std::string& name() const { return name_; }
  int minutesWest() const { return minutesWest_; }

 private:
  std::string name_;
  int minutesWest_ = 0;
  int dstStart_ = -1;  // MMDDHH as a number, -1 for none
  int dstEnd_ = -1;
};

}  // namespace rtos
