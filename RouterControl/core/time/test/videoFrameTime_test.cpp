#include "RouterControl/core/time/videoFrameTime.h"

#include <gtest/gtest.h>

namespace rc {
namespace {

TEST(VideoFrameTime, OrderedBySecondsThenFrame) {
  EXPECT_LT((VideoFrameTime{10, 29}), (VideoFrameTime{11, 0}));
  EXPECT_LT((VideoFrameTime{10, 1}), (VideoFrameTime{10, 2}));
  EXPECT_EQ((VideoFrameTime{10, 2}), (VideoFrameTime{10, 2}));
}

TEST(VideoFrameTime, AddingFramesFollowsTheStandard) {
  struct Case {
    VideoFrameTime from;
    std::uint32_t n;
    std::uint32_t rate;
    bool drop;
    VideoFrameTime to;
  };
  // Seconds 1'800'000'000 is the start of a ten-minute block.
  constexpr std::uint32_t b = 1'800'000'000;
  const Case cases[] = {
      {{100, 23}, 2, 25, false, {101, 0}},
      {{100, 29}, 1, 30, false, {101, 0}},
      {{100, 10}, 125, 60, false, {102, 15}},
      {{100, 0}, 0, 0x1001E, false, {100, 0}},     // only the low 16 bits of the rate count
      {{b + 59, 29}, 1, 30, true, {b + 60, 2}},    // minute 1 starts at frame 2
      {{b + 599, 29}, 1, 30, true, {b + 600, 0}},  // minute 10 keeps frame 0
      {{b + 60, 2}, 28, 30, true, {b + 61, 0}},
      {{b, 0}, 17982, 30, true, {b + 600, 0}},  // a whole block
      {{b + 119, 28}, 4, 30, true, {b + 120, 4}},
  };
  for (const auto& c : cases) {
    const VideoFrameTime t = AddFrames(c.from, c.n, c.rate, c.drop);
    EXPECT_EQ(t, c.to) << c.from.seconds << ":" << c.from.frame << " + " << c.n << " -> " << t.seconds << ":"
                       << t.frame;
  }
}

}  // namespace
}  // namespace rc
