// What a board that is not its frame's active one answers, protocol by protocol, through the
// real translators behind the arbitrators of board 1 of the two-router set: it answers no
// request it does not carry out.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/testing/bytes.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/protocols/es/esRtrTranslator.h"
#include "RouterControl/protocols/panels/cellCp.h"
#include "RouterControl/protocols/tnp/npRtrTranslator.h"
#include "RouterControl/protocols/tnp/test/panelBlocks.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/actors/standbyRule.h"
#include "RouterControl/routing/status/routerObserver.h"
#include "RouterControl/routing/test/routingFixture.h"

// A namespace of its own: the test sources of the folder are compiled as one.
namespace rc::standby_answers {
namespace {

using test::Bytes;
using test::Join;

// Every reply a channel's translators send.
struct Replies : BoundaryInt {
  std::vector<Bytes> sent;
  int SendMessage(BoundaryMessage* m) override {
    sent.emplace_back(m->body, m->body + m->length);
    return 0;
  }
};

// The translators the board builds.
struct RealTranslators : ControlArbitrator::TranslatorFactory {
  ProtocolTranslator* MakeEs(BoundaryInt* channel, std::uint16_t device, std::uint16_t panel, int type) override {
    return new EsRtrTranslator(channel, device, panel, static_cast<es::ES_PANEL_TYPE>(type));
  }
  ProtocolTranslator* MakeNp(BoundaryInt* channel, std::uint16_t index, std::uint16_t panel) override {
    return new NpRtrTranslator(channel, index, panel);
  }
};

class StandbyTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    ActorAccumulator::SetScheduler(&test::FiledActors::File, [](Actor*) { return 0; });
    ControlArbitrator::SetTranslatorFactory(&factory);
    // Each TNP panel drives the routing engine through its own router device, as on a board.
    NpRtrTranslator::SetDeviceMaker([](NpRtrTranslator& translator, Response& response, std::uint16_t index,
                                       std::uint16_t panel) -> std::unique_ptr<ProtocolDevice> {
      return std::make_unique<RouterDevice>(&translator, &response, index, panel);
    });
    serial = std::make_unique<ControlArbitrator>(&channel, ControlArbitrator::SERIAL);
    esLan = std::make_unique<ControlArbitrator>(&channel, ControlArbitrator::ES_LAN);
    npLan = std::make_unique<ControlArbitrator>(&channel, ControlArbitrator::NP_LAN);
  }
  void TearDown() override {
    ControlArbitrator::DeleteDevices(false);
    npLan.reset();
    esLan.reset();
    ControlArbitrator::DeleteDevices(true);
    serial.reset();
    for (int i = ControlArbitrator::kNpLanFirst; i < ControlArbitrator::MAX_NUMBER_OF_DEVICES; ++i)
      delete ControlArbitrator::SetTranslator(i, nullptr);
    ControlArbitrator::DeleteDevices(false);
    ControlArbitrator::SetTranslatorFactory(nullptr);
    NpRtrTranslator::SetDeviceMaker({});
    CellCp::Forget();
    test::FiledActors::DeleteFiled();
    ActorAccumulator::SetScheduler(nullptr, nullptr);
    RouterObserver::Forget();
    RoutingTest::TearDown();
  }
  static void BeActive(bool active) {
    if (active)
      bsp::kx7000SoftActivate();
    else
      bsp::kx7000Reboot();  // gives the frame up, as a board's stop does
    ASSERT_EQ(bsp::kx7000IsActiveBoard(), active);
  }
  // The replies to one message of `type` for `port` and `device`, and the actors it filed.
  struct Answer {
    std::size_t replies, filed;
  };
  Answer Route(std::uint8_t type, std::uint8_t port, std::uint8_t device, const Bytes& body) {
    channel.sent.clear();
    const std::size_t filed = test::FiledActors::filed.size();
    Bytes bytes(BoundaryInt::kHeaderBytes + body.size());
    auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(bytes.data());
    *m = {type, port, device, 1, static_cast<std::uint16_t>(body.size()), {}};
    std::copy(body.begin(), body.end(), bytes.begin() + BoundaryInt::kHeaderBytes);
    ControlArbitrator& arbitrator = type == BoundaryInt::kEsLan ? *esLan : type == BoundaryInt::kNpLan ? *npLan : *serial;
    arbitrator.ProcessMessage(m, bytes.size());
    return {channel.sent.size(), test::FiledActors::filed.size() - filed};
  }

  RealTranslators factory;
  Replies channel;
  std::unique_ptr<ControlArbitrator> serial, esLan, npLan;
};

// ES bodies: a take of source 7 to destination 3 (matrix 0, level 0); the same take after the
// panel excluded it (the active board refuses it); a panel reset; a lock of destination 3; a
// salvo of sequence 0.
const Bytes kTake = {0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03};
const Bytes kRefusedTake = Join({{0x4A, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03}, kTake});
const Bytes kReset = {0x21};
const Bytes kLock = {0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
const Bytes kSalvo = {0x62, 0x00, 0x00};
const Bytes kMatrixPointer = {0x22, 0x41};  // a query: answered by the standby too

Bytes TnpBody(const std::string& command) {
  const std::string block = test::Framed(command);
  return Bytes(block.begin(), block.end());
}

TEST_F(StandbyTest, TheStandbyAnswersNoRequestItDoesNotCarryOut) {
  struct Way {
    const char* name;
    std::uint8_t type, port, device;
  };
  // ES on the switch port 1, the ESCP panel at address 1 of port 2, ES LAN device 3, TNP panel 0.
  const Way ways[] = {{"ES serial", BoundaryInt::kSerialPort, 1, 0},
                      {"ES control panel", BoundaryInt::kEscp, 2, 0},
                      {"ES LAN", BoundaryInt::kEsLan, 0, 2},
                      {"TNP", BoundaryInt::kNpLan, 0, 0}};
  struct Request {
    const char* name;
    Bytes es, tnp;  // empty: the protocol has no such request
    bool change;
  };
  const Request requests[] = {
      {"take", kTake, TnpBody("TI\t3\t7\t0"), true},
      {"take the active board refuses", kRefusedTake, {}, true},
      {"panel reset", kReset, {}, true},
      {"lock", kLock, {}, true},
      {"salvo", kSalvo, TnpBody("TS\t0"), true},
      {"query", kMatrixPointer, TnpBody("QN\tS"), false},
  };
  for (const Way& way : ways) {
    const bool tnp = way.type == BoundaryInt::kNpLan;
    for (const Request& request : requests) {
      const Bytes& body = tnp ? request.tnp : request.es;
      if (body.empty())
        continue;
      SCOPED_TRACE(std::string(way.name) + ", " + request.name);
      BeActive(true);
      const Answer active = Route(way.type, way.port, way.device, body);
      EXPECT_GE(active.replies, 1u) << "the active board answers every request";
      BeActive(false);
      const Answer standby = Route(way.type, way.port, way.device, body);
      EXPECT_EQ(standby.filed, 0u) << "the standby carries out no change";
      // A query is answered where the protocol's standby answers queries; nothing else is.
      const bool answers = !request.change && !tnp;
      EXPECT_EQ(standby.replies, answers ? active.replies : 0u);
    }
  }
  EXPECT_GT(npLan->StandbyDroppedMessages(), 0u) << "the standby reads no TNP message";
  EXPECT_EQ(serial->StandbyDroppedMessages() + esLan->StandbyDroppedMessages(), 0u)
      << "ES messages reach their translators, which judge each command";
}

// The cell panel refuses its take on the standby, saying why; no protocol's standby carries out
// a change, and those that take no connection answer nothing at all.
TEST_F(StandbyTest, EveryProtocolsStandbyLeavesChangesUndone) {
  BeActive(false);
  EXPECT_EQ(CellCp::Instance().Take(1, 2), -1);
  EXPECT_EQ(CellCp::Instance().LastError(), kStandbyRefusal);
  EXPECT_TRUE(test::FiledActors::filed.empty());
  for (int p = 0; p < static_cast<int>(ControlProtocol::kCount); ++p) {
    const auto protocol = static_cast<ControlProtocol>(p);
    SCOPED_TRACE(ProtocolName(protocol));
    EXPECT_NE(StandbyStepFor(protocol, true, false), StandbyStep::kCarryOut);
    EXPECT_EQ(StandbyStepFor(protocol, true, true), StandbyStep::kCarryOut);
    EXPECT_EQ(StandbyStepFor(protocol, false, true), StandbyStep::kCarryOut);
    if (!StandbyTakesConnections(protocol)) {
      EXPECT_EQ(StandbyStepFor(protocol, false, false), StandbyStep::kDrop);
    }
  }
  EXPECT_FALSE(StandbyTakesConnections(ControlProtocol::kTnp));
  EXPECT_FALSE(StandbyTakesConnections(ControlProtocol::kTwg));
  EXPECT_EQ(StandbyStepFor(ControlProtocol::kLegacyLink, false, false), StandbyStep::kDrop);
  EXPECT_EQ(StandbyStepFor(ControlProtocol::kEsLan, false, false), StandbyStep::kCarryOut)
      << "the ES LAN router client polls the standby's board state";
}

}  // namespace
}  // namespace rc::standby_answers
