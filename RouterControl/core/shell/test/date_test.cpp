#include "RouterControl/core/shell/date.h"

#include <gtest/gtest.h>

#include <string>

#include "RouterControl/core/shell/maintenanceCommands.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

TEST(DateHelpers, ValidDateAcceptsTheTwentyNinthOfFebruaryOnlyInLeapYears) {
  struct Case {
    int month, day, year, hour, minute, second;
    int valid;
  };
  const Case cases[] = {
      {2, 29, 2004, 12, 0, 0, 1}, {2, 29, 2000, 0, 0, 0, 1}, {2, 29, 1900, 0, 0, 0, 0},     {2, 29, 2005, 0, 0, 0, 0},
      {2, 30, 2004, 0, 0, 0, 0},  {4, 31, 2004, 0, 0, 0, 0}, {12, 31, 2004, 23, 59, 59, 1}, {13, 1, 2004, 0, 0, 0, 0},
      {1, 1, 0, 0, 0, 0, 0},      {1, 1, 2004, 24, 0, 0, 0}, {1, 1, 2004, 0, 60, 0, 0},     {1, 0, 2004, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validDate(c.month, c.day, c.year, c.hour, c.minute, c.second), c.valid)
        << c.month << "/" << c.day << "/" << c.year << " " << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(DateHelpers, DateTextsInEitherOrderGiveTheSameDate) {
  struct Case {
    const char* text;
    int result, month, day, year, hour, minute, second;
  };
  const Case cases[] = {
      {"12/31/2004 23:59:59", 0, 12, 31, 2004, 23, 59, 59},
      {"2004-12-31 23.59.59", 0, 12, 31, 2004, 23, 59, 59},
      {"2004-12-31", 0, 12, 31, 2004, -1, -1, -1},
      {"Dec 31 2004", -1, -1, -1, -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    int month, day, year, hour, minute, second;
    EXPECT_EQ(decodeDateStr(c.text, month, day, year, hour, minute, second), c.result) << c.text;
    EXPECT_EQ((std::array{month, day, year, hour, minute, second}),
              (std::array{c.month, c.day, c.year, c.hour, c.minute, c.second}))
        << c.text;
  }
}

TEST(DateHelpers, WeekdayOfADate) {
  EXPECT_EQ(wi(2004, 1, 1), 4);
  EXPECT_STREQ(asciiDay(wi(2004, 1, 1)), "Thur");
  EXPECT_EQ(wi(2024, 2, 29), 4);
  EXPECT_EQ(wi(2026, 12, 16), 3);
}

class ClockCommandsTest : public test::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    maintenanceCommandsAdd();
  }
  std::string Execute(const std::string& line) {
    test::CapturedOutput out;
    rtos::Shell::instance().execute(line, out.File());
    return out.Text();
  }
};

TEST_F(ClockCommandsTest, DateSetsTheBoardClockAndAcceptsALeapDay) {
  EXPECT_NE(Execute("date 2, 29, 2004, 12, 0, 0").find("Sun Feb 29 12:00:00 2004\n"), std::string::npos);
  EXPECT_NEAR(static_cast<double>(rtos::BoardClock::seconds()), 1078056000.0, 2.0);

  const std::string refused = Execute("date 2, 29, 2005, 12, 0, 0");
  EXPECT_NE(refused.find("Invalid set date: 2/29/2005 12: 0: 0\n"), std::string::npos);
  EXPECT_NE(refused.find("value = -1"), std::string::npos);
  // A year the board clock cannot count to is refused the same way, the clock unchanged.
  EXPECT_NE(Execute("date 1, 2, 3, 4").find("Invalid set date: 1/2/3  4: 0: 0\n"), std::string::npos);
  EXPECT_NEAR(static_cast<double>(rtos::BoardClock::seconds()), 1078056000.0, 2.0);

  EXPECT_NE(Execute("date \"2004-12-31 23.59.59\"").find("Fri Dec 31 23:59:59 2004\n"), std::string::npos);
}

TEST_F(ClockCommandsTest, DateTextThatIsNoDateTakesTheClockChip) {
  ASSERT_EQ(rtcSetDate(2020, 6, 15, wi(2020, 6, 15), 10, 30, 0), 0);
  const std::string text = Execute("date \"today\"");
  EXPECT_NE(text.find("time set from real time clock.\n"), std::string::npos);
  EXPECT_NE(text.find("Mon Jun 15 10:30:"), std::string::npos);
}

TEST_F(ClockCommandsTest, ClockSetFromTheOperatorsDate) {
  const std::string set = Execute("clockSet 1, \"2/29/2008 07:08:09\"");
  EXPECT_NE(set.find("From user input RTC Clock chip set to :Fri 2/29/2008 07:08:09\n"), std::string::npos);
  EXPECT_NE(Execute("clockShow").find(":Fri 2/29/2008 07:08:"), std::string::npos);

  const std::string refused = Execute("clockSet 1, \"2/30/2004 1:2:3\"");
  EXPECT_NE(refused.find("Invalid date input: 2/30/2004  1: 2: 3\n"), std::string::npos);
  EXPECT_NE(Execute("clockShow").find("2/29/2008"), std::string::npos) << "a refused date leaves the chip alone";

  rtos::BoardClock::set(std::chrono::system_clock::from_time_t(1'600'000'000));  // 2020-09-13 12:26:40 UTC
  EXPECT_NE(Execute("clockSet").find("From system time RTC Clock chip set to :Sun 9/13/2020 12:26:"),
            std::string::npos);
}

}  // namespace
}  // namespace rc
