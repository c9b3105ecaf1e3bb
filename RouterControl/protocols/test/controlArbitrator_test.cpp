#include "RouterControl/protocols/controlArbitrator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/drivers/serial/serialRouterControl.h"
#include "RouterControl/protocols/test/recordingTranslator.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

struct NoChannel : BoundaryInt {
  int SendMessage(BoundaryMessage*) override { return 0; }
};

// The three arbitrators of board 1 of the two-router set, built with recording translators.
class ArbitratorTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    RestoreSet(test::TwoRouterText());
    ControlArbitrator::SetTranslatorFactory(&factory);
    serial = std::make_unique<ControlArbitrator>(&channel, ControlArbitrator::SERIAL);
    esLan = std::make_unique<ControlArbitrator>(&channel, ControlArbitrator::ES_LAN);
    npLan = std::make_unique<ControlArbitrator>(&channel, ControlArbitrator::NP_LAN);
  }
  void TearDown() override {
    ControlArbitrator::DeleteDevices(false);
    npLan.reset();
    esLan.reset();
    ControlArbitrator::DeleteDevices(true);
    serial.reset();  // takes the serial and ES LAN translators with it
    for (int i = ControlArbitrator::kNpLanFirst; i < ControlArbitrator::MAX_NUMBER_OF_DEVICES; ++i) {
      delete ControlArbitrator::SetTranslator(i, nullptr);
    }
    ControlArbitrator::DeleteDevices(false);
    ControlArbitrator::SetTranslatorFactory(nullptr);
    RoutingTest::TearDown();
  }
  static test::RecordingTranslator* At(int index) {
    return static_cast<test::RecordingTranslator*>(ControlArbitrator::GetTranslator(index));
  }
  // A message of `body` bytes; `claimed` overrides the length field.
  static std::vector<std::uint8_t> Message(std::uint8_t type, std::uint8_t port, std::uint8_t device,
                                           std::vector<std::uint8_t> body, int claimed = -1) {
    std::vector<std::uint8_t> bytes = {type, port, device, 1, 0, 0};
    const std::uint16_t length = static_cast<std::uint16_t>(claimed < 0 ? body.size() : claimed);
    std::memcpy(&bytes[4], &length, 2);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }
  int Route(ControlArbitrator& arbitrator, std::vector<std::uint8_t> bytes) {
    return arbitrator.ProcessMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data()), bytes.size());
  }

  test::RecordingFactory factory;
  NoChannel channel;
  std::unique_ptr<ControlArbitrator> serial, esLan, npLan;
};

TEST_F(ArbitratorTest, EachChannelBuildsTheTranslatorsOfItsConfiguredDevices) {
  struct Case {
    int entry;
    std::uint16_t device, panel;
    int type;
  };
  // Port 1 an ES switch port (panel 8); ESCP port 2 addresses 1 and 4 (panels 9 and 4); ES LAN
  // devices 3 and 5 (panels 3 and 10); the first TNP LAN panel (11).
  const Case cases[] = {{1, 1, 8, 0}, {2 * 16 + 16 + 0, 2, 9, 3}, {2 * 16 + 16 + 3, 2, 4, 3},
                        {272 + 2, 3, 3, 2}, {272 + 4, 5, 10, 2}, {347, 0, 11, 100}};
  int built = 0;
  for (int i = 0; i < ControlArbitrator::MAX_NUMBER_OF_DEVICES; ++i) built += At(i) != nullptr;
  EXPECT_EQ(built, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_NE(At(c.entry), nullptr);
    EXPECT_EQ(At(c.entry)->device, c.device);
    EXPECT_EQ(At(c.entry)->panel, c.panel);
    EXPECT_EQ(At(c.entry)->type, c.type);
  }
}

TEST_F(ArbitratorTest, MessagesReachTheirEntryOrAreCountedAndDropped) {
  struct Case {
    std::uint8_t type, port, device;
    int entry;  // -1: no translator reads it
    std::uint32_t badDevice, badOffset;
  };
  const Case cases[] = {
      {0x02, 0, 5, -1, 1, 0},          // no TNP panel 5: entry 352 is empty
      {0x02, 0, 0, 347, 0, 0},         // the first TNP panel
      {0x30, 2, 3, 51, 0, 0},          // ESCP port 2, address 4
      {0x01, 0, 2, 274, 0, 0},         // ES LAN device 3
      {0x10, 1, 0, 1, 0, 0},           // the ES switch port
      {0x10, 3, 0, -1, 1, 0},          // a port without a panel
      {0x40, 16, 0, -1, 0, 0},         // a router-control port above 15: ignored, uncounted
      {0x30, 15, 200, -1, 0, 1},       // beyond the table
      {0x02, 0, 200, -1, 0, 1},
      {0x05, 1, 0, -1, 0, 1},          // a type no channel has: not taken for the port's ES
      {0x00, 1, 0, -1, 0, 1},
      {0x30, 2, 16, -1, 0, 1},         // an ESCP address beyond 16 names no other port's panel
      {0x01, 0, 80, -1, 0, 1},         // an ES LAN device beyond 75 names no TNP panel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " port " << int(c.port) << " device " << int(c.device));
    ControlArbitrator& arbitrator = c.type == 0x01 ? *esLan : c.type == 0x02 ? *npLan : *serial;
    const int at = c.port;  // the entry a message once reached whatever its type
    const int unknownBefore = At(at) == nullptr ? 0 : At(at)->messages;
    const std::uint32_t badDevice = arbitrator.BadDeviceMessages();
    const std::uint32_t badOffset = arbitrator.BadOffsetMessages();
    const int before = c.entry < 0 ? 0 : At(c.entry)->messages;
    EXPECT_EQ(Route(arbitrator, Message(c.type, c.port, c.device, {0x22, 0x41})), c.entry < 0 ? -1 : 0);
    EXPECT_EQ(arbitrator.BadDeviceMessages() - badDevice, c.badDevice);
    EXPECT_EQ(arbitrator.BadOffsetMessages() - badOffset, c.badOffset);
    if (c.entry >= 0) {
      EXPECT_EQ(At(c.entry)->messages, before + 1);
      EXPECT_EQ(At(c.entry)->escpId, c.device);
    } else if (At(at) != nullptr) {
      EXPECT_EQ(At(at)->messages, unknownBefore) << "read by the translator of serial port " << at;
    }
  }
}

TEST_F(ArbitratorTest, ARouterPortHasItsSerialRouterControl) {
  SerialRouterControl* control = SerialRouterControl::ForPort(0);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(SerialRouterControl::ForPort(1), nullptr) << "an ES port has none";
  // A reply too short for the router protocol reaches the control, which drops and counts it.
  EXPECT_EQ(Route(*serial, Message(0x40, 0, 0, {1, 2})), 0);
  EXPECT_EQ(control->ShortReplies(), 1);
  // A whole status reply goes on to the serial router driver, which may queue takes on the
  // same port while it handles it (it once waited on the port's own lock for ever).
  EXPECT_EQ(Route(*serial, Message(0x40, 0, 0, {0, 1, 0, 2, 0, 4, 0, 0})), 0);
  EXPECT_EQ(control->ShortReplies(), 1);
  EXPECT_EQ(Route(*serial, Message(0x40, 1, 0, {1, 2})), -1);
  EXPECT_EQ(serial->BadDeviceMessages() + serial->BadOffsetMessages(), 0u);
}

TEST_F(ArbitratorTest, ABodyLongerThanTheBytesGivenIsRefusedUnread) {
  // Three body bytes where the length claims ten; then an area with a good message before it.
  EXPECT_EQ(Route(*esLan, Message(0x01, 0, 2, {1, 2, 3}, 10)), -1);
  EXPECT_EQ(At(274)->messages, 0);
  EXPECT_EQ(esLan->BadOffsetMessages(), 1u);
  std::vector<std::uint8_t> area = Message(0x30, 2, 3, {7});
  std::vector<std::uint8_t> cut = Message(0x30, 2, 0, {1, 2}, 9);
  area.insert(area.end(), cut.begin(), cut.end());
  EXPECT_EQ(serial->ProcessArea(area.data(), area.size()), 1);
  EXPECT_EQ(At(51)->messages, 1);
  EXPECT_EQ(At(48)->messages, 0);
}

TEST_F(ArbitratorTest, OneSwapReconfiguresEachTranslatorOfTheRangeOnce) {
  serial->Update(nullptr);
  serial->Update(nullptr);  // two images changed in one swap
  serial->Action(nullptr);
  serial->Action(nullptr);  // the second image's change: nothing left to do
  EXPECT_EQ(At(1)->updates, 1);
  EXPECT_EQ(At(51)->updates, 1);
  EXPECT_EQ(At(274)->updates, 0) << "the LAN entries belong to the LAN arbitrators";
  esLan->Update(nullptr);
  esLan->Action(nullptr);
  EXPECT_EQ(At(274)->updates, 1);
  EXPECT_EQ(At(347)->updates, 1);
}

TEST_F(ArbitratorTest, RestartsReachEveryEntryOrOnlyTheTnpPanelNamed) {
  auto* last = new test::RecordingTranslator(15, 0, 100);
  EXPECT_EQ(ControlArbitrator::SetTranslator(362, last), nullptr);
  EXPECT_EQ(ControlArbitrator::SetTranslator(363, last), nullptr);  // outside: refused
  ControlArbitrator::RestartDevice(1, 15);
  EXPECT_EQ(last->restarts, 0);
  ControlArbitrator::RestartDevice(2, 15);
  EXPECT_EQ(last->restarts, 1);
  EXPECT_EQ(At(347)->restarts, 0);
  ControlArbitrator::Restart();
  EXPECT_EQ(last->restarts, 2);
  EXPECT_EQ(At(1)->restarts, 1);
  EXPECT_EQ(At(274)->restarts, 1);
}

}  // namespace
}  // namespace rc
