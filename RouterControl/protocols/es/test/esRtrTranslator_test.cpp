#include "RouterControl/protocols/es/esRtrTranslator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/testing/bytes.h"
#include "RouterControl/core/storyboard/cast.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/status/routerObserver.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using PT = ProtocolTranslator;
using test::Bytes;
using test::Join;

// The panel's channel: every reply as its reply kind and body.
struct ReplyChannel : BoundaryInt {
  struct Sent {
    std::uint8_t kind;
    Bytes body;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
  int SendMessage(BoundaryMessage* m) override {
    sent.push_back({m->acknowledge, Bytes(m->body, m->body + m->length)});
    return 0;
  }
};

std::ostream& operator<<(std::ostream& out, const ReplyChannel::Sent& s) {
  out << "kind " << int(s.kind) << ":";
  for (auto b : s.body) out << ' ' << std::hex << int(b) << std::dec;
  return out;
}

Bytes Repeat(std::uint8_t b, std::size_t n) {
  return Bytes(n, b);
}

// The translator of ES LAN device 3 with the router device of panel 3 on the two-router set;
// the storyboard files the actors a body collects.
class EsTranslatorTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    ActorAccumulator::SetScheduler(&test::FiledActors::File, [](Actor*) { return 0; });
  }
  void TearDown() override {
    translators.clear();
    test::FiledActors::DeleteFiled();
    ActorAccumulator::SetScheduler(nullptr, nullptr);
    RouterObserver::Forget();
    RoutingTest::TearDown();
  }
  EsRtrTranslator& Make(es::ES_PANEL_TYPE type = es::ES_LAN_DEVICE) {
    translators.push_back(std::make_unique<EsRtrTranslator>(&channel, 3, 3, type));
    return *translators.back();
  }
  std::vector<ReplyChannel::Sent> Send(EsRtrTranslator& t, const Bytes& body, std::uint8_t acknowledge = 1) {
    channel.sent.clear();
    std::vector<std::uint8_t> bytes(BoundaryInt::kHeaderBytes + body.size() + 1);
    auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
    m->type = es::kLanChannel;
    m->index = 2;
    m->acknowledge = acknowledge;
    m->length = static_cast<std::uint16_t>(body.size());
    std::copy(body.begin(), body.end(), m->body);
    t.SetEscpId(2);
    t.ParseMessage(m);
    return channel.sent;
  }

  ReplyChannel channel;
  std::vector<std::unique_ptr<EsRtrTranslator>> translators;
};

const Bytes kAck;

TEST_F(EsTranslatorTest, BodiesAndTheirReplies) {
  struct Case {
    const char* name;
    Bytes body;
    std::vector<ReplyChannel::Sent> replies;
  };
  const Bytes polled = Join({{0x3F, 0x03, 0x01}, Repeat(0x42, 64), Repeat(0x00, 6), {0x02}});
  const Case cases[] = {
      {"matrix pointer", {0x22, 0x41}, {{8, {0x23, 0x01, 0x41, 0x00, 0x02}}}},
      {"read block", {0x22, 0x01, 0x41, 0x42, 0x02}, {{8, {0x23, 0x01, 0x41, 0x00, 0x42, 0x00, 0x02}}}},
      {"read block without its end", {0x22, 0x01, 0x41}, {{8, {0x23, 0x01, 0x41, 0x00, 0x02}}}},
      {"only skipped bytes", {0x00, 0x01, 0x20}, {{2, kAck}}},
      {"empty body", {}, {{2, kAck}}},
      {"refused keyword", {0x43}, {{4, {0x29, 0x01, 0x01, 0x43}}, {4, {0x29, 0x05, 0x01, 0x43}}}},
      {"unknown keyword", {0x41}, {{4, {0x29, 0x04, 0x01, 0x41}}, {4, {0x29, 0x05, 0x01, 0x41}}}},
      {"source pointer data", {0x60, 0x43, 0x01, 0x02, 0x22, 0x43}, {{8, {0x23, 0x01, 0x43, 0x01, 0x02, 0x02}}}},
      {"function poll", {0x3F, 0x03, 0x01, 0x42, 0x41, 0x60, 0x02}, {{8, {0x3F, 0x04, 0x01, 0x42, 0x60, 0x02}}}},
      {"field poll", {0x3F, 0x05, 0x01, 0x41, 0x5C, 0x46, 0x02}, {{8, {0x3F, 0x06, 0x01, 0x41, 0x5C, 0x02}}}},
      {"poll without its block",
       {0x3F, 0x03, 0x42},
       {{4, {0x29, 0x01, 0x03, 0x3F, 0x03, 0x42}}, {4, {0x29, 0x05, 0x03, 0x3F, 0x03, 0x42}}}},
      {"seventy polled keywords keep 64", polled, {{8, Join({{0x3F, 0x04, 0x01}, Repeat(0x42, 64), {0x02}})}}},
      {"two updates without a block", {0x3F, 0x07, 0x41, 0x42}, {{8, {0x23, 0x01, 0x41, 0x00, 0x42, 0x00, 0x02}}}},
      {"update then a bad sub-keyword",
       {0x3F, 0x07, 0x41, 0x21},
       {{4, {0x23, 0x01, 0x41, 0x00, 0x29, 0x01, 0x04, 0x3F, 0x07, 0x41, 0x21, 0x02}},
        {4, {0x29, 0x05, 0x04, 0x3F, 0x07, 0x41, 0x21}}}},
      {"unknown extended command",
       {0x3F, 0x10},
       {{4, {0x29, 0x01, 0x02, 0x3F, 0x10}}, {4, {0x29, 0x05, 0x02, 0x3F, 0x10}}}},
      {"mute of a keyword above 0x7F",
       {0x46, 0x80},
       {{4, {0x29, 0x01, 0x02, 0x46, 0x80}}, {4, {0x29, 0x05, 0x02, 0x46, 0x80}}}},
      {"take cut short", {0x42, 0x00, 0x00, 0x00}, {{4, {0x29, 0x05, 0x04, 0x42, 0x00, 0x00, 0x00}}}},
      {"preset cut short",
       {0x60, 0x44, 0x00},
       {{4, {0x29, 0x01, 0x03, 0x60, 0x44, 0x00}}, {4, {0x29, 0x05, 0x03, 0x60, 0x44, 0x00}}}},
      {"modular extension: the rest is the modular device's, acknowledged once", {0xFF, 0x50, 0x22, 0x41}, {{2, kAck}}},
      {"reset keeps the destination pointer",
       {0x60, 0x01, 0x44, 0x00, 0x05, 0x41, 0x00, 0x02, 0x21, 0x22, 0x44},
       {{8, {0x23, 0x01, 0x44, 0x00, 0x05, 0x02}}}},
      {"status read", {0x3F, 0x0A, 0x41}, {{8, {0x11, 0x01, 0x41, 0x00, 0x02}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EsRtrTranslator& t = Make();
    EXPECT_EQ(Send(t, c.body), c.replies);
    translators.clear();
  }
}

// Reads the router device answers: a read block resumes after each of them.
TEST_F(EsTranslatorTest, ReadBlocksResumeAfterTheRouterDevice) {
  EsRtrTranslator& t = Make();
  // Destination 2 on level 0 (the pointers), then the name of source 0: one message.
  auto replies = Send(t, {0x60, 0x01, 0x44, 0x00, 0x02, 0x02, 0x22, 0x01, 0x47, 0x4E, 0x02});
  ASSERT_EQ(replies.size(), 1u);
  const Bytes& body = replies[0].body;
  EXPECT_EQ(replies[0].kind, 8);
  ASSERT_GE(body.size(), 2u + 7 + 15 + 1);
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 7), (Bytes{0x23, 0x01, 0x47, 0x00, 0x00, 0x00, 0x02}));
  const std::size_t snam = body[8] == 1 ? 11 : 9;
  EXPECT_EQ(Bytes(body.begin() + snam, body.begin() + snam + 7), (Bytes{0x4E, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x08}));
  EXPECT_EQ(body.size(), snam + 15 + 1);
  EXPECT_EQ(body.back(), 0x02);
  // A resumed block that ends without its 0x02: the status first, then the code 5 message.
  replies = Send(t, {0x22, 0x01, 0x47});
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].kind, 8);
  EXPECT_EQ(replies[0].body[2], 0x47);
  EXPECT_EQ(replies[1], (ReplyChannel::Sent{4, {0x29, 0x05, 0x03, 0x22, 0x01, 0x47}}));
  // The matrix size, and every level's configuration when the level pointer says all.
  replies = Send(t, {0x60, 0x42, 0xFF, 0x22, 0x01, 0x5C, 0x4A, 0x02});
  ASSERT_EQ(replies.size(), 1u);
  const Bytes& sizes = replies[0].body;
  ASSERT_GE(sizes.size(), 11u);
  EXPECT_EQ(sizes[2], 0x5C);
  const std::size_t levels = static_cast<std::size_t>(sizes[5] << 8 | sizes[6]);
  EXPECT_EQ(sizes.size(), 2 + 9 + 12 * levels + 1);
  for (std::size_t l = 0; l < levels; ++l) EXPECT_EQ(sizes[11 + 12 * l], 0x4A);
}

TEST_F(EsTranslatorTest, ControlPanelAddressesGetFramedReplies) {
  EsRtrTranslator& t = Make(es::ES_CONTROL_PANEL);
  EXPECT_EQ(Send(t, {0x22, 0x41}),
            (std::vector<ReplyChannel::Sent>{{8, {0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94}}}));
  EXPECT_EQ(Send(t, {}), (std::vector<ReplyChannel::Sent>{{8, {0x02, 0x00, 0x00}}}));
  // Panels other than LAN panels skip the modular extension and read on.
  EXPECT_EQ(Send(t, {0xFF, 0x50, 0x22, 0x41}),
            (std::vector<ReplyChannel::Sent>{{8, {0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94}}}));
}

TEST_F(EsTranslatorTest, ATakeIsCollectedAndAcknowledged) {
  EsRtrTranslator& t = Make();
  EXPECT_EQ(Send(t, {0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03}), (std::vector<ReplyChannel::Sent>{{2, kAck}}));
  EXPECT_EQ(test::FiledActors::filed.size(), 1u);
  // Without an acknowledgement asked, nothing is sent.
  EXPECT_TRUE(Send(t, {0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03}, 0).empty());
}

TEST_F(EsTranslatorTest, PointerReportsFollowTheirSubscriptions) {
  EsRtrTranslator& t = Make();
  // Subscribing reports at once; a preset then reports what changed.
  EXPECT_EQ(Send(t, {0x3F, 0x07, 0x01, 0x44, 0x02}),
            (std::vector<ReplyChannel::Sent>{{8, {0x23, 0x01, 0x44, 0x00, 0x00, 0x02}}}));
  EXPECT_EQ(t.UpdateEntry(0x44), 1u);
  EXPECT_EQ(Send(t, {0x60, 0x44, 0x01, 0x02}),
            (std::vector<ReplyChannel::Sent>{{8, {0x23, 0x01, 0x44, 0x01, 0x02, 0x02}}}));
  // The last error status: a non-zero error while subscribed is reported by the next preset.
  Send(t, {0x3F, 0x07, 0x40});
  PT::COMMAND_ERROR_PARAMETERS error{0, 7, 0x0102};
  t.SetLastErrorStatus(&error);
  EXPECT_EQ(Send(t, {0x60, 0x41, 0x00}),
            (std::vector<ReplyChannel::Sent>{{8, {0x23, 0x01, 0x40, 0x02, 0x07, 0x01, 0x07, 0x02, 0x02}}}));
  // Muting one keyword ends its reports; the destination mute also clears its pointer.
  Send(t, {0x46, 0x44});
  EXPECT_EQ(t.UpdateEntry(0x44), 0u);
  EXPECT_EQ(t.GetPointers().destination, 0);
  EXPECT_EQ(Send(t, {0x60, 0x44, 0x00, 0x09}), (std::vector<ReplyChannel::Sent>{{2, kAck}}));
  EXPECT_TRUE(t.AutoUpdate(PT::STATUS_REPLY) == false);
}

TEST_F(EsTranslatorTest, CyclesRepeatTheirItemsUntilMuted) {
  Cast urgent, routine;
  Schedule schedule;
  schedule.Engage(&urgent, &routine, 0, 48, bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
  CycleHandler::SetSchedule(&schedule);
  {
    // Every second (BCD on a LAN panel) the equipment kind and the machine state.
    EsRtrTranslator& t = Make();
    Send(t, {0x3F, 0x08, 0x00, 0x00, 0x01, 0x00, 0x01, 0x21, 0x27, 0x02});
    CycleHandler::CYCLE_PARAMETERS first = t.Cycles().Slot(0), second = t.Cycles().Slot(1);
    EXPECT_EQ(first.cycleTime, 0x00000100u);
    EXPECT_EQ(first.interfaceCode, 0x21);
    EXPECT_EQ(second.interfaceCode, 0x27);
    EXPECT_EQ(first.state, CycleHandler::SCHEDULED);
    // A due cycle adds its item; the handler's close sends it.
    channel.sent.clear();
    t.UpdateCycles(&first);
    t.CloseCycleReply();
    EXPECT_EQ(channel.sent, (std::vector<ReplyChannel::Sent>{{8, {0x23, 0x01, 0x21, 0x05, 0x02}}}));
    // A specific mute ends one cycle, the mute every one.
    Send(t, {0x46, 0x21});
    EXPECT_EQ(t.Cycles().GetCycleIfIndex(0x21), CycleHandler::kNoSlot);
    EXPECT_NE(t.Cycles().GetCycleIfIndex(0x27), CycleHandler::kNoSlot);
    Send(t, {0x3F, 0x09});
    EXPECT_EQ(t.Cycles().GetCycleIfIndex(0x27), CycleHandler::kNoSlot);
    // A binary cycle time above 60 is refused.
    EsRtrTranslator& s = Make(es::ES_SWITCH_PORT);
    const auto replies = Send(s, {0x3F, 0x08, 0x00, 0x00, 0x3D, 0x00, 0x21});
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].body[1], 5);
    EXPECT_EQ(s.Cycles().GetCycleIfIndex(0x21), CycleHandler::kNoSlot);
    translators.clear();
  }
  CycleHandler::SetSchedule(nullptr);
}

TEST_F(EsTranslatorTest, SecurityErrorsAndTheStartupReport) {
  EsRtrTranslator& t = Make(es::ES_SERIAL_PORT);
  PT::GenericDataType refused{};
  refused.router = {0, 0, 3, 7, 12};
  channel.sent.clear();
  t.SendSecurityError(0, &refused);
  t.CloseResponse();
  t.SendSecurityError(1, &refused);
  t.CloseResponse();
  const std::string text = "OUTPUT:  0012 LEVEL:  03 IS PROTECTED";
  Bytes protectedItem = {0x29, 0xFF, static_cast<std::uint8_t>(text.size())};
  protectedItem.insert(protectedItem.end(), text.begin(), text.end());
  EXPECT_EQ(channel.sent,
            (std::vector<ReplyChannel::Sent>{
                {4, protectedItem}, {8, {0x23, 0x01, 0x51, 0x00, 0x03, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x07, 0x02}}}));
  // Serial panels report their start after a configuration update; LAN panels do not.
  channel.sent.clear();
  t.ConfigurationUpdate();
  EXPECT_EQ(channel.sent, (std::vector<ReplyChannel::Sent>{{8, {0x40, 0x00}}}));
  channel.sent.clear();
  Make(es::ES_LAN_DEVICE).ConfigurationUpdate();
  EXPECT_TRUE(channel.sent.empty());
}

TEST_F(EsTranslatorTest, SettingTheTimeSetsTheBoardClock) {
  struct Case {
    es::ES_PANEL_TYPE type;
    Bytes body;
  };
  const Case cases[] = {
      {es::ES_SERIAL_PORT, {0x60, 0x24, 0x12, 0x34, 0x56, 0x00}},
      {es::ES_SWITCH_PORT, {0x60, 0x24, 0x0C, 0x22, 0x38, 0x00}},
  };
  for (const auto& c : cases) {
    EsRtrTranslator& t = Make(c.type);
    Send(t, c.body);
    const std::tm now = LocalTime::Broken(rtos::BoardClock::seconds());
    EXPECT_EQ(now.tm_hour, 12);
    EXPECT_EQ(now.tm_min, 34);
    EXPECT_EQ(now.tm_sec, 56);
    translators.clear();
  }
  // Binary bytes above 60 and a time cut short are refused with code 5 (then the scan's 1).
  for (const Bytes& body : {Bytes{0x60, 0x24, 0x0C, 0x3D, 0x00, 0x00}, Bytes{0x60, 0x24, 0x0C, 0x22, 0x38}}) {
    EsRtrTranslator& t = Make(es::ES_SWITCH_PORT);
    const auto replies = Send(t, body);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].body[0], 0x29);
    EXPECT_EQ(replies[0].body[1], 5);
    EXPECT_EQ(replies[0].body[2 + 1 + body.size()], 0x29);
    EXPECT_EQ(replies[0].body[2 + 1 + body.size() + 1], 1);
    translators.clear();
  }
  // A time of day out of range is refused the same way and leaves the board's clock where it
  // was (it would otherwise be carried into the date): hours of 24 and 99, minutes of 60.
  const Case outOfRange[] = {
      {es::ES_SWITCH_PORT, {0x60, 0x24, 0x18, 0x00, 0x00, 0x00}},
      {es::ES_SERIAL_PORT, {0x60, 0x24, 0x99, 0x00, 0x00, 0x00}},
      {es::ES_SERIAL_PORT, {0x60, 0x24, 0x12, 0x60, 0x00, 0x00}},
  };
  for (const auto& c : outOfRange) {
    EsRtrTranslator& t = Make(c.type);
    const std::time_t before = rtos::BoardClock::seconds();
    const auto replies = Send(t, c.body);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].body[1], 5);
    EXPECT_LT(rtos::BoardClock::seconds() - before, 60) << "the clock did not move";
    translators.clear();
  }
}

// While the time keeper sets the clock from an outside source (here the timecode reader), a
// panel's time is refused with code 1 and neither the board's clock nor its clock chip moves.
TEST_F(EsTranslatorTest, SettingTheTimeIsRefusedWhileAnOutsideSourceKeepsTheTime) {
  if (bsp::syncIsInitialized() == 0)
    bsp::syncInit(bsp::SYNC_NTSC, 0, 0);
  bsp::KxHardware::Instance().SetTimecode(12, 34, 56, 15);
  bsp::KxHardware::Instance().SetTimecodeRunning(true);
  for (int field = 0; field < 4; ++field)
    static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::microseconds(bsp::syncPeriodGet()));
  ASSERT_NE(bsp::syncIsTimecodeValid(), 0);
  // The time keeper lives as long as the process, as on a board; it is handed back to the
  // clock chip below.
  static TimeKeeper* const keeper = new TimeKeeper;
  keeper->Sources().FindValidTimeSource();
  ASSERT_EQ(keeper->CurrentTimeSource(), TimeSource::TIME_CODE);
  const std::time_t before = rtos::BoardClock::seconds();
  std::tm chipBefore{};
  bsp::sysRtcGet(&chipBefore);

  EsRtrTranslator& t = Make(es::ES_SERIAL_PORT);
  const Bytes body{0x60, 0x24, 0x03, 0x04, 0x05, 0x00};
  const auto replies = Send(t, body);
  ASSERT_FALSE(replies.empty());
  EXPECT_EQ(replies[0].body[0], 0x29);
  EXPECT_EQ(replies[0].body[1], es::ERROR_REFUSED);
  EXPECT_EQ(rtos::BoardClock::seconds(), before);
  std::tm chipAfter{};
  bsp::sysRtcGet(&chipAfter);
  EXPECT_EQ(chipAfter.tm_hour, chipBefore.tm_hour);
  EXPECT_EQ(chipAfter.tm_min, chipBefore.tm_min);
  EXPECT_NE(LocalTime::Format("%H:%M:%S", rtos::BoardClock::seconds()), "03:04:05");

  bsp::KxHardware::Instance().SetTimecodeRunning(false);
  for (int field = 0; field < 8; ++field)
    static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::microseconds(bsp::syncPeriodGet()));
  keeper->Sources().FindValidTimeSource();
  EXPECT_EQ(keeper->CurrentTimeSource(), TimeSource::RTC_CHIP);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// Keeps the request of each command the translator decoded; one not decoded is refused.
struct RecordingDevice : ProtocolDevice {
  RecordingDevice(ProtocolTranslator& t, Response& r) {
    translator = &t;
    response = &r;
  }
  PT::Outcome DoCommand(const PT::Request& request, BoundaryInt::BoundaryMessage*) override {
    if (request.command == PT::COMMAND_ERROR) {
      response->Close();
      return {};
    }
    const int result = request.decoded ? 0 : -1;
    seen.push_back({request.command, result, request.arguments});
    PT::Outcome outcome;
    outcome.failed = result != 0;
    return outcome;
  }
  void FinishMessage(const BoundaryInt::BoundaryMessage*, Acknowledge) override { response->Close(); }
  void SwitchNotification(RouterStatusList&) override {}

  struct Seen {
    PT::PROTOCOL_COMMAND command;
    int result;
    PT::GenericDataType data;
  };
  std::vector<Seen> seen;
};

TEST(EsParameters, EachCommandReadsItsFieldsFromTheBodyOrThePointers) {
  ReplyChannel channel;
  RecordingDevice* device = nullptr;
  EsRtrTranslator::SetDeviceMaker([&](EsRtrTranslator& t, Response& r, std::uint16_t, std::uint16_t) {
    auto d = std::make_unique<RecordingDevice>(t, r);
    device = d.get();
    return d;
  });
  using Check = std::function<void(const PT::GenericDataType&)>;
  struct Case {
    const char* name;
    Bytes body;
    PT::PROTOCOL_COMMAND command;
    int result;
    Check check;
  };
  auto router = [](std::uint16_t m, std::uint16_t l, std::uint16_t s, std::uint16_t d) -> Check {
    return [=](const PT::GenericDataType& g) {
      EXPECT_EQ(g.router.matrix, m);
      EXPECT_EQ(g.router.level, l);
      EXPECT_EQ(g.router.source, s);
      EXPECT_EQ(g.router.destination, d);
    };
  };
  auto words = [](std::uint16_t a, std::uint16_t b, std::uint16_t c) -> Check {
    return [=](const PT::GenericDataType& g) {
      EXPECT_EQ(g.index.first, a);
      EXPECT_EQ(g.index.second, b);
      EXPECT_EQ(g.index.third, c);
    };
  };
  const Check none = [](const PT::GenericDataType&) {};
  const Case cases[] = {
      {"take", {0x42, 0x00, 0x01, 0x00, 0x07, 0x00, 0x03}, PT::CONNECT, 0, router(0, 1, 7, 3)},
      {"protect every level", {0x7B, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x05}, PT::PROTECT, 0, router(0, 0xFF, 0, 5)},
      {"event",
       {0x27, 0x09, 0x24, 0x10, 0x20, 0x30, 0x05},
       PT::DEFINE_EVENT,
       0,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.event.event, 9);
         EXPECT_EQ(g.event.argument, 0x10203005u);
       }},
      {"event without its time mark", {0x27, 0x09, 0x23, 0x10, 0x20, 0x30, 0x05}, PT::DEFINE_EVENT, -1, none},
      {"clear event",
       {0x28, 0x07},
       PT::CLEAR_EVENT,
       0,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.event.event, 7); }},
      {"sequence", {0x62, 0x01, 0x02}, PT::SEQUENCE_CONNECT, 0, words(0x0102, 0, 0)},
      {"sequence cut short", {0x62, 0x01}, PT::SEQUENCE_CONNECT, -1, none},
      {"audio mode take",
       {0x7E, 0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x07, 0x00, 0x03},
       PT::CONNECT_WITH_AUDIO_MODE,
       0,
       [](const PT::GenericDataType& g) {
         const auto& a = g.audioMode;
         EXPECT_EQ(a.audioMode, 3u);
         EXPECT_EQ(a.leftLevel, 1);
         EXPECT_EQ(a.rightLevel, 2);
         EXPECT_EQ(a.source, 7);
         EXPECT_EQ(a.destination, 3);
       }},
      {"audio mode above 4",
       {0x7E, 0x05, 0x00, 0x01, 0x00, 0x02, 0x00, 0x07, 0x00, 0x03},
       PT::CONNECT_WITH_AUDIO_MODE,
       -1,
       none},
      {"category elements", {0xFF, 0x55, 0x00, 0x04}, PT::CATEGORY_INPUT_ELEMENT_REQUEST, 0, words(4, 0, 0)},
      {"override take", {0xFF, 0x5B, 0x00, 0x02, 0x00, 0x09}, PT::OVERRIDE_CONNECT, 0, words(2, 9, 0)},
      {"password",
       {0xFF, 0x5C, 0x03, 0x06, 'A', 'B', 'C', 'D', 'E', 'F'},
       PT::SET_PASSWORD_LEVEL,
       0,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.password.level, 3);
         EXPECT_EQ(g.password.length, 6);
         EXPECT_STREQ(g.password.password, "ABCDEF");
       }},
      {"password of another length",
       {0xFF, 0x5C, 0x03, 0x05, 'A', 'B', 'C', 'D', 'E'},
       PT::SET_PASSWORD_LEVEL,
       -1,
       none},
      {"path command", {0xFF, 0x65, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01}, PT::PATH_MANAGE_COMMAND, 0, words(1, 2, 1)},
      {"gang",
       {0xFF, 0x6A, 0x02, 0x00, 0x02, 0x00, 0x05, 0x00, 0x06},
       PT::GANG_COMMAND,
       0,
       [](const PT::GenericDataType& g) {
         EXPECT_EQ(g.gang.commandType, 2u);
         EXPECT_EQ(g.gang.count, 2);
         EXPECT_EQ(g.gang.destinations[0], 5);
         EXPECT_EQ(g.gang.destinations[1], 6);
       }},
      {"gang of 20 words", {0xFF, 0x6A, 0x02, 0x00, 0x14}, PT::GANG_COMMAND, -1, none},
      {"gang words cut short", {0xFF, 0x6A, 0x02, 0x00, 0x02, 0x00, 0x05}, PT::GANG_COMMAND, -1, none},
      {"paced category", {0xFF, 0x6C, 0x00, 0x01, 0x00, 0x1C}, PT::CATEGORY_INPUT_PACED_REQUEST, 0, words(1, 28, 0)},
      {"expansion button",
       {0xFF, 0x6E, 0x00, 0x05},
       PT::EXPANSION_BUTTON_REQUEST,
       0,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.expansion.index, 5); }},
      {"switch and breakaway",
       {0xFF, 0x6F, 0x00, 0x05},
       PT::SWITCH_BREAKAWAY_REQUEST,
       0,
       [](const PT::GenericDataType& g) { EXPECT_EQ(g.breakaway.destination, 5); }},
      {"lock and protect status at the pointers",
       {0x60, 0x01, 0x42, 0x02, 0x43, 0x00, 0x07, 0x44, 0x00, 0x03, 0x02, 0xFF, 0x68},
       PT::STATUS_LOCK_PROTECT_REQUEST,
       0,
       router(0, 2, 7, 3)},
      {"sequence name at its pointer",
       {0x60, 0x45, 0x00, 0x04, 0x22, 0x61},
       PT::SEQUENCE_NAME_REQUEST,
       0,
       words(4, 0, 0)},
      {"path status update", {0x3F, 0x07, 0x64, 0x00, 0x02}, PT::PATH_STATUS_REQUEST, 0, words(2, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EsRtrTranslator t(&channel, 3, 3, es::ES_SERIAL_PORT);
    ASSERT_NE(device, nullptr);
    std::vector<std::uint8_t> bytes(BoundaryInt::kHeaderBytes + c.body.size() + 1);
    auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
    m->type = es::kLanChannel;
    m->acknowledge = 1;
    m->length = static_cast<std::uint16_t>(c.body.size());
    std::copy(c.body.begin(), c.body.end(), m->body);
    t.ParseMessage(m);
    ASSERT_EQ(device->seen.size(), 1u);
    EXPECT_EQ(device->seen[0].command, c.command);
    EXPECT_EQ(device->seen[0].result, c.result);
    if (c.result == 0)
      c.check(device->seen[0].data);
    device = nullptr;
  }
  EsRtrTranslator::SetDeviceMaker({});
}

}  // namespace
}  // namespace rc
