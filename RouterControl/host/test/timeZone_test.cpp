#include "RouterControl/host/clock/timeZone.h"

#include <gtest/gtest.h>

namespace rtos {
namespace {

std::time_t utc(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  return timegm(&tm);
}

TEST(TimeZone, ConvertsWithDaylightSaving) {
  struct Case {
    const char* zone;
    std::time_t when;
    int hour, minute, day;
    bool dst;
  };
  const Case cases[] = {
      {"EST::300:040102:103102", utc(2024, 1, 15, 12, 0), 7, 0, 15, false},
      {"EST::300:040102:103102", utc(2024, 7, 1, 12, 0), 8, 0, 1, true},
      {"EST::300:040102:103102", utc(2024, 4, 1, 6, 59), 1, 59, 1, false},  // 01:59 standard
      {"EST::300:040102:103102", utc(2024, 4, 1, 7, 0), 3, 0, 1, true},     // 02:00 standard starts it
      {"EST::300:040102:103102", utc(2024, 10, 31, 6, 59), 2, 59, 31, true},
      {"EST::300:040102:103102", utc(2024, 10, 31, 7, 0), 2, 0, 31, false},
      {"EST::300:040102:103102", utc(2024, 1, 1, 3, 0), 22, 0, 31, false},  // previous day
      {"CET::-60", utc(2024, 7, 1, 12, 0), 13, 0, 1, false},
      {"AUS::-600:100102:040102", utc(2024, 1, 1, 0, 0), 11, 0, 1, true},  // across the new year
      // A time-standard row without daylight-saving dates composes them as zeros: standard
      // time all year, not UTC.
      {"EST::300:000000:000000", utc(2024, 7, 1, 12, 0), 7, 0, 1, false},
      {"EST::300:000000:000000", utc(2024, 1, 1, 3, 0), 22, 0, 31, false},
  };
  for (const Case& c : cases) {
    auto zone = TimeZone::parse(c.zone);
    ASSERT_TRUE(zone) << c.zone;
    std::tm local = zone->localTime(c.when);
    EXPECT_EQ(local.tm_hour, c.hour) << c.zone << " at " << c.when;
    EXPECT_EQ(local.tm_min, c.minute) << c.zone << " at " << c.when;
    EXPECT_EQ(local.tm_mday, c.day) << c.zone << " at " << c.when;
    EXPECT_EQ(local.tm_isdst, c.dst ? 1 : 0) << c.zone << " at " << c.when;
  }
}

TEST(TimeZone, RefusesMalformedText) {
  for (const char* text : {"", "EST", "EST::abc", "EST::300:130102:103102", "EST::300:040102", "EST::300:0401:1031",
                           "EST::300:000000:103102", "EST::300:040102:000000"}) {
    EXPECT_FALSE(TimeZone::parse(text)) << text;
  }
  EXPECT_EQ(TimeZone::parse("EST::300:040102:103102")->name(), "EST");
}

}  // namespace
}  // namespace rtos
