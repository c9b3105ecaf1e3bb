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

// A due time is as many frames after now as the offset holds, plus one: in drop-frame counting
// the labels a minute skips are not counted, so a deferral across a minute's start is not cut
// short by the two frames that do not exist.
TEST(VideoFrameTime, DueTimesCountTheFramesTheStandardCounts) {
  struct Case {
    std::uint32_t now, offset;
    unsigned rate;
    bool drop;
    std::uint32_t due;
  };
  const Case cases[] = {
      {0x23595929, 0x00000004, 30, false, 0x00000004},  // every field carries over midnight
      {0x12345924, 0x00000000, 25, false, 0x12350000},
      {0x00005929, 0x00000004, 30, false, 0x00010004},
      {0x00005929, 0x00000004, 30, true, 0x00010006},   // ;02 ;03 ;04 ;05 ;06 after 59;29
      {0x00005927, 0x00000004, 30, true, 0x00010004},   // ;28 ;29 ;02 ;03 ;04
      {0x00095929, 0x00000004, 30, true, 0x00100004},   // the tenth minute keeps its frames
      {0x00005910, 0x00000100, 30, true, 0x00010013},   // a second's offset is 30 frames
      {0x00010000, 0x00000000, 30, true, 0x00010003},   // a label that does not exist reads as ;02
      {0x23595929, 0x00000000, 30, true, 0x00000000},   // midnight starts a ten-minute block
      {0x10000000, 0x00000102, 0, false, 0x10000103},   // no rate counts as 30
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.now << " + " << c.offset << (c.drop ? " drop" : ""));
    EXPECT_EQ(SmpteDueTime(c.now, c.offset, c.rate, c.drop), c.due);
  }
}

}  // namespace
}  // namespace rc
