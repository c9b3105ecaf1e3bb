#include "RouterControl/host/clock/timeZone.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace rtos {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Days from 1970-01-01 to the first day of month `month` (1 to 12) of `year`: the year is
// counted from March, so that the leap day ends it.
std::int64_t daysToMonth(std::int64_t year, int month) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = floorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// "MMDDHH" as the number MMDDHH, checked for range.
std::optional<int> date(std::string_view text) {
  auto value = number(text);
  if (text.size() != 6 || !value) {
    return std::nullopt;
  }
  int month = *value / 10000, day = *value / 100 % 100, hour = *value % 100;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<TimeZone> TimeZone::parse(std::string_view text) {
  auto fields = split(text, ':');
  if (fields.size() != 3 && fields.size() != 5) {
    return std::nullopt;
  }
  TimeZone zone;
  zone.name_ = std::string(fields[0]);
  auto west = number(fields[2]);
  if (!west || *west < -24 * 60 || *west > 24 * 60) {
    return std::nullopt;
  }
  zone.minutesWest_ = *west;
  // Both dates zero: a zone without daylight saving (a time-standard row that gives no dates).
  if (fields.size() == 5 && !(fields[3] == "000000" && fields[4] == "000000")) {
    auto start = date(fields[3]);
    auto end = date(fields[4]);
    if (!start || !end) {
      return std::nullopt;
    }
    zone.dstStart_ = *start;
    zone.dstEnd_ = *end;
  }
  return zone;
}

bool TimeZone::isDaylightSaving(std::time_t utc) const {
  if (dstStart_ < 0 || dstStart_ == dstEnd_) {
    return false;
  }
  std::time_t standard = utc - static_cast<std::time_t>(minutesWest_) * 60;
  const std::tm tm = brokenUtc(standard);
  int now = (tm.tm_mon + 1) * 10000 + tm.tm_mday * 100 + tm.tm_hour;
  return dstStart_ < dstEnd_ ? now >= dstStart_ && now < dstEnd_ : now >= dstStart_ || now < dstEnd_;
}

std::tm TimeZone::localTime(std::time_t utc) const {
  bool dst = isDaylightSaving(utc);
  std::time_t local = utc - static_cast<std::time_t>(minutesWest_) * 60 + (dst ? 3600 : 0);
  std::tm tm = brokenUtc(local);
  tm.tm_isdst = dst ? 1 : 0;
  return tm;
}

std::tm brokenUtc(std::time_t utc) {
  const std::int64_t days = floorDiv(utc, 86400);
  const std::int64_t seconds = utc - days * 86400;
  // The date from the days since 0000-03-01, in eras of 400 years.
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = floorDiv(shifted, 146097);
  const std::int64_t dayOfEra = shifted - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t fromMarch = (5 * dayOfYear + 2) / 153;
  const int month = static_cast<int>(fromMarch < 10 ? fromMarch + 3 : fromMarch - 9);
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  std::tm tm{};
  tm.tm_sec = static_cast<int>(seconds % 60);
  tm.tm_min = static_cast<int>(seconds / 60 % 60);
  tm.tm_hour = static_cast<int>(seconds / 3600);
  tm.tm_mday = static_cast<int>(dayOfYear - (153 * fromMarch + 2) / 5 + 1);
  tm.tm_mon = month - 1;
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_wday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7);  // 1970-01-01 was a Thursday
  tm.tm_yday = static_cast<int>(days - daysToMonth(year, 1));
  tm.tm_isdst = 0;
  tm.tm_gmtoff = 0;
  tm.tm_zone = "GMT";
  return tm;
}

std::time_t utcSeconds(const std::tm& fields) {
  const std::int64_t carried = floorDiv(fields.tm_mon, 12);
  const std::int64_t year = 1900 + static_cast<std::int64_t>(fields.tm_year) + carried;
  const int month = static_cast<int>(fields.tm_mon - carried * 12) + 1;
  const std::int64_t days = daysToMonth(year, month) + fields.tm_mday - 1;
  return static_cast<std::time_t>(days * 86400 + static_cast<std::int64_t>(fields.tm_hour) * 3600 +
                                  static_cast<std::int64_t>(fields.tm_min) * 60 + fields.tm_sec);
}

}  // namespace rtos
