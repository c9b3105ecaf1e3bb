#include "RouterControl/host/clock/timeZone.h"

#include <charconv>
#include <vector>

namespace rtos {

namespace {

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
  std::tm tm{};
  gmtime_r(&standard, &tm);
  int now = (tm.tm_mon + 1) * 10000 + tm.tm_mday * 100 + tm.tm_hour;
  return dstStart_ < dstEnd_ ? now >= dstStart_ && now < dstEnd_ : now >= dstStart_ || now < dstEnd_;
}

std::tm TimeZone::localTime(std::time_t utc) const {
  bool dst = isDaylightSaving(utc);
  std::time_t local = utc - static_cast<std::time_t>(minutesWest_) * 60 + (dst ? 3600 : 0);
  std::tm tm{};
  gmtime_r(&local, &tm);
  tm.tm_isdst = dst ? 1 : 0;
  return tm;
}

}  // namespace rtos
