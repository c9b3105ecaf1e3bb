#include "RouterControl/core/util/scale.h"

#include <gtest/gtest.h>

namespace {

TEST(Scale, MapsLinearlyWithRoundingAndWithoutClamping) {
  struct Case {
    int outLow, outHigh, inLow, inHigh;
    std::int16_t x;
    int expected;
  };
  const Case cases[] = {
      {45, 1275, 1, 200, 1, 45},      {45, 1275, 1, 200, 2, 51},     {45, 1275, 1, 200, 100, 657},
      {45, 1275, 1, 200, 200, 1275},  {45, 1275, 1, 200, 250, 1584}, {150, 1300, 1, 200, 1, 150},
      {150, 1300, 1, 200, 200, 1300}, {0, 10, 0, 4, 1, 3},  // 2.5 rounds up
      {100, 0, 0, 10, 3, 71},                               // a falling range, truncated toward zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rc::Scale(c.outLow, c.outHigh, c.inLow, c.inHigh, c.x), c.expected) << c.x;
  }
}

}  // namespace
