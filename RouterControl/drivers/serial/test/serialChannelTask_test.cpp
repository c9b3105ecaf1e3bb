#include <gtest/gtest.h>

#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/drivers/serial/serialChannelTask.h"
#include "RouterControl/drivers/serial/serialShell.h"
#include "RouterControl/drivers/serial/test/serialCardFixture.h"

namespace rc::test {
namespace {

// A data message: header (type, port, index, spare, u16 body length) and a body of `body` bytes.
Bytes Message(std::uint8_t type, std::uint8_t port, std::size_t body, std::uint8_t fill = 0) {
  Bytes m = {type, port, 0, 0, static_cast<std::uint8_t>(body), static_cast<std::uint8_t>(body >> 8)};
  m.insert(m.end(), body, fill);
  return m;
}

class DataChannelTest : public SerialCardTest {
 protected:
  void TearDown() override {
    SerialChannelTask::Forget();
    SerialChannelTask::SetHandlerFactory(nullptr);
    SerialCardTest::TearDown();
    Rendezvous::Forget();
  }
  // Boots emulated cards 0 and 1 (port 0 of each a router) under a running tSerial task whose
  // handler records every message it is given.
  void Boot() {
    settings_.protocols[0] = MakeImage("PROTOCOL", "RTR", 10);
    settings_.protocols[8] = MakeImage("PROTOCOL", "RTR", 10);
    SerialChannelTask::SetHandlerFactory([this](BoundaryInt& boundary) -> SerialChannelTask::MessageHandler {
      boundary_ = &boundary;
      return [this](BoundaryInt::BoundaryMessage& m) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&m);
        handled_.emplace_back(bytes, bytes + BoundaryInt::kHeaderBytes + m.length);
      };
    });
    StartCards({0, 1}, false);
    task_ = new SerialChannelTask;
    Rendezvous::Instance()->ConditionSignal(SYSTEM_ENGAGED);
    for (int i = 0; i < 2000 && (task_->ControlChannel() == nullptr || !task_->ControlChannel()->ProtocolsStarted());
         ++i) {
      rtos::VirtualClock::advance(1);
    }
    ASSERT_NE(task_->ControlChannel(), nullptr);
    ASSERT_TRUE(task_->ControlChannel()->ProtocolsStarted());
    serialCommandsAdd();
  }
  void CardSends(int slot, const Bytes& area, std::size_t count) {
    Cards().WriteRaw(slot, SERIAL_CHANNEL, area, static_cast<std::uint16_t>(count), kReasonData);
    rtos::VirtualClock::advance(1);
  }
  std::uint16_t HostAreaCount(int slot) {
    std::uint16_t count;
    std::memcpy(&count, CardWindow(slot) + dpmLayout(SERIAL_CHANNEL).out, sizeof count);
    return count;
  }

  SerialChannelTask* task_ = nullptr;
  BoundaryInt* boundary_ = nullptr;
  std::vector<Bytes> handled_;
};

TEST_F(DataChannelTest, EveryMessageOfAnAreaIsHandedOnInOrderUpToTheAreasEnd) {
  Boot();
  Bytes area = Message(0x21, 1, 12, 0xA1);
  const Bytes second = Message(0x22, 2, 20, 0xB2);
  area.insert(area.end(), second.begin(), second.end());
  CardSends(0, area, area.size());
  ASSERT_EQ(handled_.size(), 2u);
  EXPECT_EQ(handled_[0], Message(0x21, 1, 12, 0xA1));
  EXPECT_EQ(handled_[1], second);
  EXPECT_EQ(task_->MultipleMessagePackets(), 1u);
  EXPECT_EQ(task_->MessagesReceived(), 1u);

  // The second message declares 40 body bytes where the area holds 20: it is not handed on.
  Bytes cut = Message(0x21, 1, 4);
  Bytes longer = Message(0x22, 2, 40);
  cut.insert(cut.end(), longer.begin(), longer.begin() + 26);
  handled_.clear();
  CardSends(0, cut, cut.size());
  EXPECT_EQ(handled_.size(), 1u);
  EXPECT_EQ(task_->Overruns(), 1u);
  EXPECT_EQ(task_->MultipleMessagePackets(), 1u);
  EXPECT_NE(Shell("serialChannelShow 0").find("Overrun data areas        1"), std::string::npos);

  // The area was handed back each time: the card can write the next one.
  handled_.clear();
  CardSends(0, Message(0x23, 3, 2), 8);
  EXPECT_EQ(handled_.size(), 1u);
}

TEST_F(DataChannelTest, ATakeLeavesOnItsCardsWindowAndItsReplyComesBack) {
  Boot();
  ASSERT_NE(boundary_, nullptr);
  Bytes take = Message(0x10, 8, 6);  // system port 8: card 1, port 0
  take[6] = 3, take[8] = 1, take[10] = 4;
  // Card 0 interrupts while the take is on its way to card 1.
  CardSends(0, Message(0x21, 1, 2), 8);
  EXPECT_EQ(boundary_->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(take.data())), 0);
  for (int i = 0; i < 20 && handled_.size() < 2; ++i) rtos::VirtualClock::advance(1);
  ASSERT_EQ(handled_.size(), 2u);
  EXPECT_EQ(handled_[1][0], 0x40);
  EXPECT_EQ(handled_[1][1], 8) << "the reply of card 1's port";
  EXPECT_EQ(handled_[1][6], 3);

  // A port beyond the cards is refused.
  Bytes far = Message(0x10, 40, 6);
  EXPECT_EQ(boundary_->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(far.data())), -1);
}

TEST_F(DataChannelTest, WhileSwappedMessagesAreReadAndDroppedAndNothingIsSent) {
  Boot();
  task_->StartSwap();
  CardSends(0, Message(0x21, 1, 12), 18);
  EXPECT_TRUE(handled_.empty());
  EXPECT_EQ(task_->MessagesReceived(), 1u) << "read all the same";
  Bytes take = Message(0x10, 0, 6);
  EXPECT_EQ(boundary_->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(take.data())), -1);
  EXPECT_EQ(HostAreaCount(0), 0) << "nothing written";
  // The swapped task still waits for its events: time moves without it running.
  rtos::VirtualClock::advance(10);
  task_->StopSwap();
  CardSends(0, Message(0x21, 1, 12), 18);
  EXPECT_EQ(handled_.size(), 1u);
}

TEST_F(DataChannelTest, RestartBootsTheNamedCardOrEvery) {
  Boot();
  const int starts0 = Cards().Commands(0, CMD_START_APPLICATION), starts1 = Cards().Commands(1, CMD_START_APPLICATION);
  EXPECT_NE(Shell("serialChannelRestart 2").find("value = 0"), std::string::npos);
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), starts0);
  EXPECT_EQ(Cards().Commands(1, CMD_START_APPLICATION), starts1 + 1);
  Shell("serialChannelRestart 0");
  EXPECT_EQ(Cards().Commands(0, CMD_START_APPLICATION), starts0 + 1);
  EXPECT_EQ(Cards().Commands(1, CMD_START_APPLICATION), starts1 + 2);
  EXPECT_NE(Shell("tickDeltaShow").find("< average"), std::string::npos);
}

TEST(DataAreaWalk, StopsAtTheAreasEnd) {
  struct Case {
    Bytes area;
    int messages;
    bool overrun;
  } cases[] = {
      {{}, 0, false},
      {Message(1, 0, 0), 1, false},
      {{1, 0, 0, 0, 5}, 0, true},            // header cut short
      {Message(1, 0, 3), 1, false},
      {{1, 0, 0, 0, 0xFF, 0xFF, 1}, 0, true},  // 65535 declared
  };
  for (const Case& c : cases) {
    Bytes area = c.area;
    int seen = 0;
    const DataAreaWalk walk = walkDataArea(area.data(), area.size(), [&](BoundaryInt::BoundaryMessage&) { ++seen; });
    EXPECT_EQ(walk.messages, c.messages);
    EXPECT_EQ(seen, c.messages);
    EXPECT_EQ(walk.overrun, c.overrun);
  }
}

}  // namespace
}  // namespace rc::test
