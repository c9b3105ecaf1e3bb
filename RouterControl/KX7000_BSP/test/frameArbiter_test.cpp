#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/test/boardProcess.h"

namespace bsp::test {
namespace {

TEST(FrameArbiter, BoardsShareTheFrameBySlot) {
  auto frame = testDir() / "frame";
  FrameArbiter master(frame, 0);
  auto second = std::make_unique<FrameArbiter>(frame, 0);
  EXPECT_EQ(second->Slot(), 1) << "a taken slot sends the board to the other one";
  EXPECT_THROW(FrameArbiter(frame, 1), std::runtime_error);

  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kTakeControl);
  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kActive);
  auto view = second->WriteControl(FrameArbiter::kCtlEnable);
  EXPECT_EQ(view.state, FrameArbiter::kIdle);
  EXPECT_TRUE(view.remoteActive);

  // The slave asks; the master lets go by clearing take control; the slave gets the frame.
  second->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlSoftActivate);
  EXPECT_EQ(master.Poll().state, FrameArbiter::kRelinquish);
  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
  EXPECT_EQ(second->Poll().state, FrameArbiter::kTakeControl);
  EXPECT_EQ(second->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive);
  EXPECT_EQ(FrameArbiter::Peek(frame, 1), FrameArbiter::kActive);

  second.reset();  // the active board goes away
  EXPECT_EQ(FrameArbiter::Peek(frame, 1), FrameArbiter::kIdle);
  EXPECT_EQ(master.Poll().state, FrameArbiter::kTakeControl);
}

TEST(BoardPair, KillingTheActiveBoardHandsControlToTheStandby) {
  auto dir = testDir();
  ASSERT_TRUE(markFrame(dir));
  auto frame = dir / "frame";
  BoardProcess first(dir / "b1", false);
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(frame, 0) == FrameArbiter::kActive; }));
  BoardProcess second(dir / "b2", true);
  std::string shown = second.Shell("fpnlStatusShow");
  EXPECT_NE(shown.find("IDLE State ACT 0, RLQ 0, R_A 32, SLV 16"), std::string::npos) << shown;

  first.Kill();
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(frame, 1) == FrameArbiter::kActive; }));
  // The board's own view follows the frame's at its next poll.
  EXPECT_TRUE(waitFor([&] {
    shown = second.Shell("frontPanelShow");
    return shown.find("SLAVE, ACTIVE") != std::string::npos;
  })) << shown;
}

}  // namespace
}  // namespace bsp::test
