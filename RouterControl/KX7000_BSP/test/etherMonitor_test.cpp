#include "RouterControl/KX7000_BSP/board/etherMonitor.h"

#include <gtest/gtest.h>

#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/KX7000_BSP/test/boardFixture.h"

namespace bsp::test {
namespace {

class EtherMonitorTest : public BoardFixture {
 protected:
  void Configure(rtos::HostOptions& options) override { options.board.bootLine = "gei(0,0)host:vxWorks h=127.0.0.1"; }
  void SetUp() override {
    BoardFixture::SetUp();
    etherLinkSourceSet([this] { return link_; });
    hw().SetTimecodeRunning(true);  // keeps the timecode code off the display
    kx7000DiagDisplayInit();        // starts the monitor
  }
  void TearDown() override {
    etherLinkSourceSet(nullptr);
    BoardFixture::TearDown();
  }
  void Rounds(int n) { Advance(std::chrono::milliseconds(5000 * n + 10)); }
  bool link_ = true;
};

TEST_F(EtherMonitorTest, TwoDeadRoundsAreForgiven) {
  Rounds(1);
  link_ = false;
  Rounds(2);
  link_ = true;
  Rounds(1);
  EXPECT_EQ(Count(5), 0);
  EXPECT_EQ(etherMonitorState().invalidCount, 0);
  EXPECT_EQ(etherMonitorState().linkLost, 1);
}

TEST_F(EtherMonitorTest, DeadLinkReportedOnceWithItsTrueDuration) {
  Rounds(1);
  link_ = false;
  Rounds(5);
  ASSERT_EQ(Count(5), 1);
  for (const auto& e : events()) {
    if (e.number == 5) {
      EXPECT_NE(e.text.find("Ethernet interface gei0 inactive for 15 seconds."), std::string::npos) << e.text;
    }
  }
  EXPECT_EQ(hw().DisplayCode(), 5);
  EXPECT_EQ(kx7000RedundancyState(), kRedundancyIdle) << "the master in control gives it up";
  link_ = true;
  Rounds(1);
  EXPECT_EQ(Count(10), 1);
  EXPECT_TRUE(hw().DisplayBlank());
}

TEST_F(EtherMonitorTest, StandbyBoardDoesNotAbdicate) {
  FrameArbiter partner(dir_ / "frame", 1);
  partner.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlSoftActivate);
  hw().PollFrame();
  partner.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
  Fields(1);
  ASSERT_TRUE(kx7000IsRemoteActive());
  link_ = false;
  Rounds(4);
  EXPECT_EQ(Count(5), 1);
  EXPECT_EQ(partner.Poll().state, FrameArbiter::kActive);
}

}  // namespace
}  // namespace bsp::test
