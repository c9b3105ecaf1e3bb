#include "RouterControl/host/clock/timeZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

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

// brokenUtc and utcSeconds compute what gmtime_r and timegm compute: every field of the
// broken-down time (weekday, day of the year and zone name too) across leap days, century and
// 400-year years and times before 1970; and timegm's carrying of fields out of their ranges.
TEST(TimeZone, TheUtcArithmeticIsTheCLibrarysWithoutItsZoneState) {
  std::vector<std::time_t> times = {0, -1, 86399, 86400, 951782400 /* 2000-02-29 */, 951868800, -2203891200 /* 1900-03-01 */,
                                    4107456000 /* 2100-02-28 */, 4107542400, 1'800'014'400, -62135596800 /* 0001-01-01 */,
                                    253402300799 /* 9999-12-31 23:59:59 */};
  std::uint64_t seed = 88172645463325252ull;
  auto next = [&seed] {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
    return seed;
  };
  for (int k = 0; k < 20000; ++k)
    times.push_back(static_cast<std::time_t>(next() % 40'000'000'000ull) - 20'000'000'000);
  for (const std::time_t t : times) {
    std::tm expected{};
    ASSERT_NE(gmtime_r(&t, &expected), nullptr) << t;
    const std::tm got = brokenUtc(t);
    ASSERT_EQ(std::tie(got.tm_year, got.tm_mon, got.tm_mday, got.tm_hour, got.tm_min, got.tm_sec),
              std::tie(expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour, expected.tm_min,
                       expected.tm_sec))
        << t;
    ASSERT_EQ(std::tie(got.tm_wday, got.tm_yday, got.tm_isdst, got.tm_gmtoff),
              std::tie(expected.tm_wday, expected.tm_yday, expected.tm_isdst, expected.tm_gmtoff))
        << t;
    ASSERT_STREQ(got.tm_zone, expected.tm_zone) << t;
  }
  for (int k = 0; k < 20000; ++k) {
    std::tm fields{};
    auto within = [&](int low, int high) { return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1)); };
    fields.tm_year = within(-1000, 8000), fields.tm_mon = within(-30, 40), fields.tm_mday = within(-70, 100);
    fields.tm_hour = within(-50, 80), fields.tm_min = within(-200, 200), fields.tm_sec = within(-5000, 5000);
    std::tm copy = fields;
    ASSERT_EQ(utcSeconds(fields), timegm(&copy))
        << fields.tm_year << "-" << fields.tm_mon << "-" << fields.tm_mday << " " << fields.tm_hour << ":"
        << fields.tm_min << ":" << fields.tm_sec;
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
