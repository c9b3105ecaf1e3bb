#include "RouterControl/core/time/timeKeeper.h"

#include <gtest/gtest.h>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/infinitePort.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/testing/boardTest.h"

namespace rc::test {
namespace {

// 2027-01-15 12:00:00 UTC.
constexpr std::uint32_t kNoon = 1'800'014'400;
constexpr std::uint32_t kDay = 86'400;

class TimeKeeperClockTest : public BoardTest {
 protected:
  void Configure(rtos::HostOptions& options) override {
    options.virtualEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(kNoon));
  }
};

TEST_F(TimeKeeperClockTest, SmpteTimeIsTheVideoClocksLocalTimeOfDayInBcd) {
  const VideoFrameTime now = videoTimeNow();
  ASSERT_EQ(now.seconds, kNoon);
  const std::uint32_t frame = now.frame / 10 << 4 | now.frame % 10;
  EXPECT_EQ(TimeKeeper::SmpteTime(), 0x12000000u | frame);
  ASSERT_TRUE(LocalTime::SetZone("EST::300"));
  EXPECT_EQ(TimeKeeper::SmpteTime(), 0x07000000u | frame);
}

TEST_F(TimeKeeperClockTest, TimeOfDayNextOccursTodayOrTomorrow) {
  struct Case {
    std::uint32_t smpte;
    VideoFrameTime expected;
  };
  const Case cases[] = {
      {0x23595900, {kNoon + 43'199, 0}},                 // still to come: today
      {0x01000000, {kNoon - 11 * 3600 + kDay, 0}},        // passed: tomorrow
      {0xC0808080 | 0x12300012, {kNoon + 1800, 12}},     // bits outside the fields are ignored
      {0x11595929, {kNoon - 1 + kDay, 29}},              // a second ago: tomorrow
  };
  for (const Case& c : cases) {
    VideoFrameTime result;
    TimeKeeper::MakeVideoFrameTime(result, c.smpte);
    EXPECT_EQ(result, c.expected) << std::hex << c.smpte;
  }
}

TEST_F(TimeKeeperClockTest, DropFrameTimecodeSkipsTheFramesThatDoNotExist) {
  hw().SetTimecode(0x12, 0, 0, 0, true);
  hw().SetTimecodeRunning(true);
  Fields(4);
  ASSERT_TRUE(bsp::syncIsSmpteDropFrame());
  struct Case {
    std::uint32_t smpte;
    std::uint32_t frame;
  };
  const Case cases[] = {
      {0x00010000, 2}, {0x00010001, 3}, {0x00010002, 2}, {0x00100000, 0}, {0x00010100, 0},
  };
  for (const Case& c : cases) {
    VideoFrameTime result;
    TimeKeeper::MakeVideoFrameTime(result, c.smpte);
    EXPECT_EQ(result.frame, c.frame) << std::hex << c.smpte;
  }
}

TEST_F(TimeKeeperClockTest, FileDateIsThePosixClocksLocalTime) {
  ASSERT_TRUE(LocalTime::SetZone("EST::300"));
  DOS_DATE_TIME when;
  TimeKeeper::ProvideDosFsDateTime(&when);
  EXPECT_EQ(when.year, 2027);
  EXPECT_EQ(when.month, 1);
  EXPECT_EQ(when.day, 15);
  EXPECT_EQ(when.hour, 7);
  EXPECT_EQ(when.minute, 0);
  EXPECT_EQ(when.second, 0);
}

// An actor scheduled for a time of day.
class AtTimeActor : public Actor {
 public:
  explicit AtTimeActor(unsigned long timeOfDay) : Actor(timeOfDay) {}
  void Action() override {}
  std::uint32_t ExecutionCost() const override { return 0; }
  const PortCapacity* PortImpact() const override { return &port_; }

 private:
  InfinitePort port_;
};

TEST_F(TimeKeeperClockTest, ActorForATimeOfDayIsDeferredToItsNextOccurrence) {
  Fields(8);
  const VideoFrameTime created = videoTimeNow();
  const AtTimeActor later(0x23595910);
  EXPECT_EQ(later.RequiredQoS(), Actor::DEFERRED);
  EXPECT_EQ(later.DeferredTime(), (VideoFrameTime{kNoon + 43'199, 10}));
  EXPECT_EQ(later.CreationTime(), created);
  EXPECT_FALSE(later.IsReusable());
  const AtTimeActor tomorrow(0x01000000);
  EXPECT_EQ(tomorrow.DeferredTime(), (VideoFrameTime{kNoon - 11 * 3600 + kDay, 0}));
}

}  // namespace
}  // namespace rc::test
