#include "RouterControl/KX7000_BSP/sync/timestamp.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace bsp {
namespace {

class TimestampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    timestampReset();
    timestampSourceSet([this] { return now_; });
    timestampInit();
  }
  void TearDown() override {
    timestampReset();
    timestampSourceSet(nullptr);
  }
  std::uint64_t now_ = 5'000'000'000;
};

TEST_F(TimestampTest, StampsFollowTheTimeSource) {
  TimestampTag a, b;
  timestampLogTime(&a);
  now_ += 1'500'000'000;  // 1.5 s: one rollover of the counter
  timestampLogTime(&b);
  EXPECT_EQ(b.high - a.high, 1u);
  EXPECT_EQ(timestampTickDelta(&b, &a), 15'000'000);
  EXPECT_DOUBLE_EQ(timestampMicrosecondDelta(&b, &a), 1'500'000.0);
  EXPECT_DOUBLE_EQ(timestampMillisecondDelta(&b, &a), 1'500.0);
  EXPECT_EQ(timestampTickDelta(&a, &a), 0);
}

TEST_F(TimestampTest, TickDeltaAcrossWraps) {
  struct Case {
    TimestampTag newer, older;
    std::int32_t ticks;
  };
  const Case cases[] = {
      {{3, 100}, {3, 40}, 60},
      {{4, 100}, {3, kTimestampTicksPerRoll - 100}, 200},
      // The counter wrapped but its rollover was not counted yet.
      {{3, 100}, {3, kTimestampTicksPerRoll - 100}, 200},
      {{5, 0}, {3, 0}, 2 * static_cast<std::int32_t>(kTimestampTicksPerRoll)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timestampTickDelta(&c.newer, &c.older), c.ticks);
  }
}

TEST_F(TimestampTest, NotReadyGivesZeroStampsAndErrno) {
  timestampReset();
  TimestampTag tag{7, 7};
  errno = 0;
  timestampLogTime(&tag);
  EXPECT_EQ(tag.high, 0u);
  EXPECT_EQ(tag.low, 0u);
  EXPECT_EQ(errno, kErrTimestampNotReady);
  EXPECT_EQ(timestampTickDelta(&tag, &tag), 0);
}

TEST_F(TimestampTest, NullifyAndCopy) {
  TimestampTag a{1, 2}, b;
  timestampTagCopy(&b, &a);
  EXPECT_EQ(b.high, 1u);
  EXPECT_EQ(b.low, 2u);
  timestampTagNullify(&b);
  EXPECT_EQ(b.high + b.low, 0u);
}

}  // namespace
}  // namespace bsp
