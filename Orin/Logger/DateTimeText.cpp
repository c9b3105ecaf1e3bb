#include "Orin/Logger/DateTimeText.h"

#include <cstdio>

namespace orin::logger {

std::string formatShortDate(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d/%04d", t.month, t.day, t.year);
  return text;
}

std::string formatDateTime(const LocalTime& t) {
  int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char time[32];
  std::snprintf(time, sizeof time, " %d:%02d:%02d %s", hour12, t.minute, t.second, t.hour < 12 ? "AM" : "PM");
  return formatShortDate(t) + time;
}

std::optional<LocalTime> parseDateTime(std::string_view text) {
  LocalTime t;
  char half[3] = {};
  int used = 0;
  std::string copy(text);
  if (std::sscanf(copy.c_str(), "%d/%d/%d %d:%d:%d %2s%n", &t.month, &t.day, &t.year, &t.hour, &t.minute, &t.second,
                  half, &used) != 7 ||
      static_cast<std::size_t>(used) != copy.size()) {
    return std::nullopt;
  }
  std::string_view ampm(half);
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 1 || t.hour > 12 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || (ampm != "AM" && ampm != "PM")) {
    return std::nullopt;
  }
  t.hour = t.hour % 12 + (ampm == "PM" ? 12 : 0);
  t.secondsSinceMidnight = t.hour * 3600 + t.minute * 60 + t.second;
  return t;
}

}  // namespace orin::logger
