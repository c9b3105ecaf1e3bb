#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/drivers/serial/serialChannelTask.h"
#include "RouterControl/drivers/serial/serialShell.h"
#include "RouterControl/drivers/serial/test/serialCardFixture.h"
#include "RouterControl/routing/status/refresher.h"
#include "formats/bigEndian.h"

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
    // The cards stop first: a card's interrupt, run from the emulator's task, looks up the task.
    bsp::serialCardsStop();
    SerialChannelTask::Forget();
    SerialChannelTask::SetHandlerFactory(nullptr);
    SerialCardTest::TearDown();
    Rendezvous::Forget();
  }
  // Boots emulated cards 0 and 1 (port 0 of each a router) under a running tSerial task whose
  // handler records every message it is given.
  // With `panelLine` port 2 of card 0 is an ES panel line on a pseudo-terminal.
  void Boot(bool panelLine = false) {
    settings_.protocols[0] = MakeImage("PROTOCOL", "RTR", 10);
    settings_.protocols[8] = MakeImage("PROTOCOL", "RTR", 10);
    if (panelLine)
      settings_.protocols[2] = MakeImage("PROTOCOL", "ESCP", 10);
    SerialChannelTask::SetHandlerFactory([this](BoundaryInt& boundary) -> SerialChannelTask::PortHandler {
      boundary_ = &boundary;
      ++handlersBuilt_;
      return {[this](BoundaryInt::BoundaryMessage& m) {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(&m);
                handled_.emplace_back(bytes, bytes + BoundaryInt::kHeaderBytes + m.length);
              },
              [](bool verbose) { rtos::shellPrintf("\nPort handler (verbose %d)\n", verbose ? 1 : 0); }};
    });
    std::vector<bsp::EmulatedCard> cards(2);
    cards[1].slot = 1;
    for (auto& card : cards) card.ports[0].role = bsp::EmulatedPort::Role::Router;
    if (panelLine)
      cards[0].ports[2].role = bsp::EmulatedPort::Role::Pty;
    StartEmulated(cards, false);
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
  int handlersBuilt_ = 0;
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

// The show: the task's counters, then the data channel's interface, the control channel's
// interface and the serial ports' handler, in that order with either argument; the argument
// goes on to the handler's part only.
TEST_F(DataChannelTest, TheShowPrintsEveryBlockInOrderWithEitherArgument) {
  Boot();
  for (const int verbose : {0, 1}) {
    const std::string shown = Shell("serialChannelShow " + std::to_string(verbose));
    std::size_t at = 0;
    for (const std::string& block :
         {std::string("\nSerialChannel Task -------------------------\n"), std::string("\nDpm Interface  ----"),
          std::string("\nControl Channel Interface  ----"),
          "\nPort handler (verbose " + std::to_string(verbose) + ")\n"}) {
      const auto found = shown.find(block, at);
      ASSERT_NE(found, std::string::npos) << verbose << ": " << block << " after " << at << " in\n" << shown;
      at = found + block.size();
    }
  }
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

// A router's answer to the serial router driver's start-up request (mode 0x21, input 0xFFFF,
// output 0xFFFF): one reply per output of the level, in the take message's positions
// (big-endian input, output and level at 6, 8 and 10, status at 12), carrying what the router
// holds: output 1 the input 3 taken before, the rest input 0.
TEST_F(DataChannelTest, ARouterAnswersAStartUpRequestWithEveryOutputItHolds) {
  Boot();
  auto send = [&](std::uint16_t input, std::uint16_t output, std::uint8_t mode) {
    Bytes m = Message(0x10, 8, 12);
    formats::writeBigEndian16(m.data() + 6, input);
    formats::writeBigEndian16(m.data() + 8, output);
    formats::writeBigEndian16(m.data() + 10, 4);
    m[12] = mode;
    EXPECT_EQ(boundary_->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(m.data())), 0);
  };
  send(3, 1, 0x00);
  for (int i = 0; i < 20 && handled_.empty(); ++i) rtos::VirtualClock::advance(1);
  ASSERT_EQ(handled_.size(), 1u);
  handled_.clear();
  send(0xFFFF, 0xFFFF, 0x21);
  for (int i = 0; i < 40 && handled_.size() < 16; ++i) rtos::VirtualClock::advance(1);
  ASSERT_EQ(handled_.size(), 16u);
  for (std::uint16_t o = 0; o < 16; ++o) {
    const Bytes& r = handled_[o];
    EXPECT_EQ(r[0], 0x40);
    EXPECT_EQ(r[1], 8);
    EXPECT_EQ(formats::readBigEndian16(r.data() + 6), o == 1 ? 3 : 0) << "output " << o;
    EXPECT_EQ(formats::readBigEndian16(r.data() + 8), o);
    EXPECT_EQ(formats::readBigEndian16(r.data() + 10), 4);
    EXPECT_EQ(formats::readBigEndian16(r.data() + 12), 0) << "confirmed";
  }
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

// Records what a rebuild of the serial side asks of the LAN and legacy tasks, with the
// task's swap flag and the refresher's state at that moment.
struct RecordingPartners : SerialChannelTask::ChangePartners {
  SerialChannelTask* task = nullptr;
  std::vector<std::string> calls;
  void Note(const char* what) {
    calls.push_back(std::string(what) + (task->Swapped() ? " swapped" : "") +
                    (Refresher::dontRefresh ? " refresh-off" : ""));
  }
  void StartSwap() override { Note("start"); }
  void InitConfig() override { Note("init"); }
  void StopSwap() override { Note("stop"); }
};

TEST_F(DataChannelTest, ANewSetRebuildsTheSerialSide) {
  Boot();
  RecordingPartners partners;
  partners.task = task_;
  SerialChannelTask::SetChangePartners(&partners);
  const int opens = Cards().Commands(0, CMD_OPEN_SERIAL_PORT), starts = Cards().Commands(1, CMD_START_APPLICATION);
  // The new set has another protocol on port 1 and a new application program.
  settings_.protocols[1] = MakeImage("PROTOCOL", "ESW", 12, 9);
  settings_.app = MakeImage("APP", "SERAPP2", 5000, 3);
  // The notification itself sets the swap flag and wakes the task, which may take the change at
  // once, before this thread looks again: the partners' record below ("start swapped") shows the
  // flag as the rebuild found it.
  task_->Update(nullptr);
  for (int i = 0; i < 4000 && (task_->Swapped() || task_->ControlChannel() == nullptr ||
                               !task_->ControlChannel()->ProtocolsStarted());
       ++i) {
    rtos::VirtualClock::advance(1);
  }
  SerialChannelTask::SetChangePartners(nullptr);
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"start swapped", "init swapped refresh-off", "stop refresh-off"}));
  EXPECT_FALSE(task_->Swapped());
  EXPECT_FALSE(Refresher::dontRefresh) << "the refresher runs again";
  EXPECT_EQ(handlersBuilt_, 2) << "a new arbitrator of the serial ports";
  EXPECT_EQ(task_->ImageUpdates(), 1u);
  ASSERT_NE(task_->ControlChannel(), nullptr);
  ASSERT_TRUE(task_->ControlChannel()->ProtocolsStarted());
  EXPECT_GE(Cards().Commands(0, CMD_OPEN_SERIAL_PORT), opens + 2) << "ports 0 and 1 opened again";
  EXPECT_EQ(Cards().PortLine(0, 1).protocol, "ESW");
  EXPECT_EQ(Cards().Commands(1, CMD_START_APPLICATION), starts + 2) << "every card restarted, the new program loaded";
  EXPECT_TRUE(Cards().HasFile(1, "SERAPP2"));

  // A change of the ports' settings alone: the ports are reopened in the task, not in the
  // notifying one (which would wait for the cards there).
  settings_.bauds[1] = 9600;
  task_->ControlChannel()->Update(nullptr);
  EXPECT_EQ(Cards().PortLine(0, 1).baud, 38400u) << "not yet: the task does it";
  for (int i = 0; i < 400 && Cards().PortLine(0, 1).baud != 9600; ++i) rtos::VirtualClock::advance(1);
  EXPECT_EQ(Cards().PortLine(0, 1).baud, 9600u);
  EXPECT_EQ(handlersBuilt_, 2) << "no rebuild for a port change";

  // The data channel carries on with the new handler (once every port has been reopened).
  handled_.clear();
  CardSends(0, Message(0x21, 1, 2), 8);
  for (int i = 0; i < 400 && handled_.empty(); ++i) rtos::VirtualClock::advance(1);
  EXPECT_EQ(handled_.size(), 1u);
}

TEST_F(DataChannelTest, APanelOnAPseudoTerminalReachesItsPortAndHearsItsReplies) {
  Boot(true);
  const std::string line = Cards().PtyName(0, 2);
  ASSERT_FALSE(line.empty());
  const int fd = ::open(line.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // Body 22 41 from the panel at address 4, written in two pieces, then a frame with a bad checksum.
  const Bytes frame = {0x02, 0x04, 0x02, 0x22, 0x41, 0x97}, bad = {0x02, 0x04, 0x00, 0x00};
  ASSERT_EQ(::write(fd, frame.data(), 3), 3);
  rtos::VirtualClock::advance(2);
  ASSERT_EQ(::write(fd, frame.data() + 3, 3), 3);
  ASSERT_EQ(::write(fd, bad.data(), bad.size()), 4);
  for (int i = 0; i < 20 && handled_.empty(); ++i) rtos::VirtualClock::advance(1);
  ASSERT_EQ(handled_.size(), 1u);
  EXPECT_EQ(handled_[0], (Bytes{0x30, 2, 3, 1, 2, 0, 0x22, 0x41})) << "ESCP, port 2, address 4, body 22 41";
  EXPECT_EQ(Cards().PtyBadFrames(0, 2), 1u);

  // The reply of the port's translator goes to the line as one frame.
  Bytes reply = {0x10, 2, 3, 0, 5, 0, 0x23, 0x01, 0x41, 0x00, 0x02};
  EXPECT_EQ(boundary_->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(reply.data())), 0);
  Bytes heard;
  for (int i = 0; i < 20 && heard.size() < 8; ++i) {
    rtos::VirtualClock::advance(1);
    std::uint8_t buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
      heard.insert(heard.end(), buffer, buffer + n);
  }
  EXPECT_EQ(heard, (Bytes{0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94}));
  // A control panel's reply comes framed already: it goes to the line as it is.
  Bytes framed = {0x30, 2, 3, 8, 8, 0, 0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94};
  EXPECT_EQ(boundary_->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(framed.data())), 0);
  heard.clear();
  for (int i = 0; i < 20 && heard.size() < 8; ++i) {
    rtos::VirtualClock::advance(1);
    std::uint8_t buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
      heard.insert(heard.end(), buffer, buffer + n);
  }
  EXPECT_EQ(heard, Bytes(framed.begin() + 6, framed.end()));
  ::close(fd);
}

// A table of translators standing in for the arbitrators' (entry 20 holds one).
ProtocolTranslator* tableEntries[32];
ProtocolTranslator* const kTranslator = reinterpret_cast<ProtocolTranslator*>(&tableEntries[31]);

TEST_F(DataChannelTest, AddSerialPortHandlerServesPortsZeroToSevenOnly) {
  Boot();
  std::fill(std::begin(tableEntries), std::end(tableEntries), nullptr);
  tableEntries[20] = kTranslator;
  SerialChannelTask::SetTranslatorTable(
      {[](int i) { return i >= 0 && i < 32 ? tableEntries[i] : nullptr; },
       [](int i, ProtocolTranslator* t) { return std::exchange(tableEntries[i], t); }});
  struct Case {
    const char* line;
    const char* value;
    int port;  // the entry that must now hold the translator, -1 none
  } cases[] = {
      {"addSerialPortHandler 8, 20", "value = 0 ", -1},
      {"addSerialPortHandler -1, 20", "value = 0 ", -1},
      {"addSerialPortHandler 3, 5", "value = -1 ", -1},  // no translator at entry 5
      {"addSerialPortHandler 3, 20", "value = 0 ", 3},
      {"addSerialPortHandler 3, 20", "value = 1 ", 3},  // replaces the one it had
  };
  for (const Case& c : cases) {
    EXPECT_NE(Shell(c.line).find(c.value), std::string::npos) << c.line;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(tableEntries[i], i == c.port ? kTranslator : nullptr) << c.line << " " << i;
  }
  SerialChannelTask::SetTranslatorTable({});
}

TEST(DataAreaWalk, StopsAtTheAreasEnd) {
  struct Case {
    Bytes area;
    int messages;
    bool overrun;
  } cases[] = {
      {{}, 0, false},
      {Message(1, 0, 0), 1, false},
      {{1, 0, 0, 0, 5}, 0, true},  // header cut short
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
