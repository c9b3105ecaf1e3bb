#include "Orin/SetPages/PageFormat.h"

#include <gtest/gtest.h>

namespace suite::display::page {
namespace {

TEST(PageFormat, BannerCentresTheTitleIn65Columns) {
  struct Case {
    std::size_t titleLength;
    std::size_t before;
    std::size_t after;
  };
  const Case cases[] = {{65, 0, 0}, {64, 0, 1}, {32, 16, 17}, {0, 32, 33}, {70, 0, 0}};
  for (const Case& c : cases) {
    const std::string title(c.titleLength, 'x');
    const std::string expected = std::string("T0Tarnwood\xF6") + std::string(c.before, ' ') + title +
                                 std::string(c.after, ' ') + "Page:\tp0\r\n";
    EXPECT_EQ(bannerLine(title), expected) << "title of " << c.titleLength;
  }
}

TEST(PageFormat, PageNumbersTakeTwoDigitsOrMore) {
  EXPECT_EQ(pageNumberLine(0), "P#00\r\n");
  EXPECT_EQ(pageNumberLine(7), "P#07\r\n");
  EXPECT_EQ(pageNumberLine(100), "P#100\r\n");
  EXPECT_EQ(format("%s", "50%"), "50%");
}

}  // namespace
}  // namespace suite::display::page
