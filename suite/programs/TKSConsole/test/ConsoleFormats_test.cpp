#include "suite/programs/TKSConsole/ConsoleFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace suite::console {
namespace {

TEST(ConsoleFormats, AutomationDatesBecomeTheStatusBarsTexts) {
  struct Case {
    double date;
    const char *time, *day;
  };
  const Case cases[] = {
      {0.0, "00:00:00", "12/30/1899"},        {45000.5, "12:00:00", "03/15/2023"},
      {-1.25, "06:00:00", "12/29/1899"},      {45000.99999999, "00:00:00", "03/16/2023"},
      {2958465.5, "12:00:00", "12/31/9999"},  {-657434.0, "00:00:00", "01/01/100"},
      // The last half second of a day rounds into the next one, for a negative date too.
      {2958465.99999, "23:59:59", "12/31/9999"}, {-1.9999999, "00:00:00", "12/30/1899"},
  };
  for (const auto& c : cases) {
    auto t = FromAutomationDate(c.date);
    ASSERT_TRUE(t.has_value()) << c.date;
    EXPECT_EQ(TimeText(*t), c.time) << c.date;
    EXPECT_EQ(DateText(*t), c.day) << c.date;
  }
  // 2958465.999995722 is 9999-12-31 23:59:59.63, which rounds past the last day.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -657435.0,
                     2958465.999995722})
    EXPECT_FALSE(FromAutomationDate(bad).has_value()) << bad;
}

TEST(ConsoleFormats, TheInstallationRootOfAnEnvironmentBlock) {
  using namespace std::string_literals;
  EXPECT_EQ(InstallationRootOfEnviron("HOME=/root\0CORVANE_ROOT=/srv/pc1\0"s), "/srv/pc1");
  EXPECT_EQ(InstallationRootOfEnviron("CORVANE_ROOT=/a"s), "/a");
  EXPECT_EQ(InstallationRootOfEnviron("XCORVANE_ROOT=/a\0"s), "");
  EXPECT_EQ(InstallationRootOfEnviron(""), "");
  EXPECT_EQ(InstallationRootOfEnviron("CORVANE_ROOT=\0CORVANE_ROOT=/b\0"s), "");
}

}  // namespace
}  // namespace suite::console
