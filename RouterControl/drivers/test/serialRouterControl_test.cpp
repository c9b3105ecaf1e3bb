#include "RouterControl/drivers/serial/serialRouterControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/drivers/test/routerDoubles.h"

namespace rc::test {
namespace {

RCData Record(std::uint16_t level, std::uint16_t input, std::uint16_t output) {
  RCData r;
  r.SetPhysicalLevel(level), r.SetPhysicalInput(input), r.SetPhysicalOutput(output);
  return r;
}

class SerialRouterControlTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    SerialRouterDriver::CommandsAdd();
    boundary.sent.clear();  // the driver's start-up request for L4
  }
  void TearDown() override {
    ExpectAllListsHome();
    BusTest::TearDown();
  }
  RecordingBoundary boundary;
  SerialRouterControl control{boundary, 0};
};

TEST_F(SerialRouterControlTest, TakeMessageMatchesItsLayout) {
  ASSERT_EQ(control.AddTake(Record(0x0007, 0x0123, 0x0456), SerialRouterControl::REFRESH), 0);
  control.SendRemoteSwitches(SerialRouterControl::TAKE);
  const Bytes expected = {0x10, 0x00, 0x00, 0x08, 0x0C, 0x00,   // type, port, 0, 8, body length 12
                          0x01, 0x23, 0x04, 0x56, 0x00, 0x07,   // input, output, level (big-endian)
                          0xEE, 0x00, 0x00, 0x00, 0x00, 0x00};  // mode, 0, active board
  ASSERT_EQ(boundary.sent.size(), 1u);
  EXPECT_EQ(boundary.sent[0], expected);
}

TEST_F(SerialRouterControlTest, QueueRefusesThe201stRecordAndItsStoreWraps) {
  for (std::uint16_t i = 0; i < 200; ++i) ASSERT_EQ(control.AddTake(Record(4, i, 1), SerialRouterControl::TAKE), 0);
  EXPECT_EQ(control.AddTake(Record(4, 999, 1), SerialRouterControl::TAKE), -1);
  EXPECT_EQ(control.QueueFullCount(), 1);
  control.SendRemoteSwitches(SerialRouterControl::TAKE);  // mode 0: one record leaves
  ASSERT_EQ(boundary.sent.size(), 1u);
  EXPECT_EQ(boundary.At(0).input, 0);
  ASSERT_EQ(control.AddTake(Record(4, 500, 2), SerialRouterControl::TAKE), 0) << "the freed place is used again";
  control.SendRemoteSwitches(SerialRouterControl::STARTUP);  // start-up: every record leaves
  ASSERT_EQ(boundary.sent.size(), 201u);
  EXPECT_EQ(boundary.At(1).input, 1);
  EXPECT_EQ(boundary.At(199).input, 199);
  EXPECT_EQ(boundary.At(200), (RecordingBoundary::Take{4, 500, 2, 0x00}));
  EXPECT_EQ(control.HighWaterMark(), 200);
  EXPECT_EQ(control.QueueCount(), 0);
}

TEST_F(SerialRouterControlTest, StandbyBoardQueuesOnlyStartUpRequestsAndMarksThem) {
  // The board shares a frame with a partner that takes control.
  bsp::detail::hw().PowerOn({.frameFile = dir_.parent_path() / "frame"});
  bsp::FrameArbiter partner(dir_.parent_path() / "frame", 1);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlSoftActivate);
  bsp::detail::hw().PollFrame();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  EXPECT_EQ(control.AddTake(Record(4, 1, 1), SerialRouterControl::TAKE), 0);
  EXPECT_EQ(control.QueueCount(), 0) << "a take is dropped on a standby board";
  EXPECT_EQ(control.AddTake(Record(4, 0xFFFF, 0xFFFF), SerialRouterControl::STARTUP), 0);
  control.SendRemoteSwitches(SerialRouterControl::STARTUP);
  ASSERT_EQ(boundary.sent.size(), 1u);
  EXPECT_EQ(Bytes(boundary.sent[0].begin() + 14, boundary.sent[0].end()), (Bytes{0x00, 0x01, 0x00, 0x00}));
}

TEST_F(SerialRouterControlTest, EachReplyLetsOneRecordLeaveAndShortRepliesAreDropped) {
  for (std::uint16_t i = 1; i <= 3; ++i) control.AddTake(Record(4, i, i), SerialRouterControl::TAKE);
  Feed(control, boundary, Reply(0, 4, 9, 5, 0x80, 10));
  EXPECT_EQ(control.ShortReplies(), 1);
  EXPECT_TRUE(boundary.sent.empty()) << "a dropped reply lets nothing leave";
  Feed(control, boundary, Reply(0, 4, 9, 5, 0x80));
  EXPECT_EQ(boundary.sent.size(), 1u);
  EXPECT_EQ(control.QueueCount(), 2);
  const std::string shown = ShellText("serialRouterShow 0");
  EXPECT_NE(shown.find("short replies      1"), std::string::npos) << shown;
}

// A boundary whose writes wait, as a write waits for room on the card, until the test lets
// them go; it keeps what was written.
class HeldBoundary : public BoundaryInt {
 public:
  int SendMessage(BoundaryMessage* message) override {
    std::unique_lock lock(mutex);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message);
    sent.emplace_back(bytes, bytes + kHeaderBytes + message->length);
    ++waiting;
    changed.notify_all();
    changed.wait(lock, [this] { return released; });
    --waiting;
    return 0;
  }
  void WaitForAWaitingWrite() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return waiting > 0; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Bytes> sent;
  int waiting = 0;
  bool released = false;
};

// While a write of the driver's task waits for room on the card, the serial channel task reads
// the router's reply: its status reaches the table at once, and the record the reply lets leave
// is sent by the task already writing once its write is done, in queue order.
TEST_F(SerialRouterControlTest, AReplyIsReadWhileAWriteWaits) {
  HeldBoundary held;
  SerialRouterControl port0(held, 0);
  ASSERT_EQ(port0.AddTake(Record(4, 3, 1), SerialRouterControl::TAKE), 0);
  ASSERT_EQ(port0.AddTake(Record(4, 4, 2), SerialRouterControl::TAKE), 0);
  std::thread driverTask([&] { port0.SendRemoteSwitches(SerialRouterControl::TAKE); });
  held.WaitForAWaitingWrite();

  std::mutex mutex;
  std::condition_variable done;
  bool parsed = false;
  std::thread serialTask([&] {
    Feed(port0, held, Reply(0, 4, 9, 5, 0));  // confirmed: input 5 on output 9
    std::lock_guard lock(mutex);
    parsed = true;
    done.notify_all();
  });
  {
    // The bound only ends the test when the reply waits for the write (the fault it shows).
    std::unique_lock lock(mutex);
    EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(60), [&] { return parsed; }))
        << "the reply waited for the write";
  }
  EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(4, 9)->input, 5) << "the reply's status is in the table";
  held.Release();
  serialTask.join();
  driverTask.join();
  ASSERT_EQ(held.sent.size(), 2u) << "the reply let the second record leave";
  EXPECT_EQ(held.sent[1][7], 4) << "input 4 of the second record";
  EXPECT_EQ(port0.QueueCount(), 0);
}

TEST_F(SerialRouterControlTest, PortCommandsRefusePortsWithoutControl) {
  for (const char* command : {"serialControlShow", "serialControlDebugOn", "serialControlDebugOff"}) {
    EXPECT_NE(ShellText(std::string(command) + " 16").find("value = -1"), std::string::npos) << command;
    EXPECT_NE(ShellText(std::string(command) + " 3").find("value = -1"), std::string::npos) << command;
    EXPECT_NE(ShellText(std::string(command) + " 0").find("value = 0"), std::string::npos) << command;
  }
  EXPECT_NE(ShellText("serialControlShow 0").find("Port No = 0"), std::string::npos);
}

}  // namespace
}  // namespace rc::test
