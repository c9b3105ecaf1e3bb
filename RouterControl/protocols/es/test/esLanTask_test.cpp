// ES over the LAN on board 1 of the two-router set (ES LAN devices 3 and 5), with real
// datagrams on loopback: the test is the panel, its socket bound to a port the system picks,
// and a stand-in translator per device answers a body the way a translator does, through
// the task's SendMessage.
#include "RouterControl/protocols/es/esLanTask.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/testing/loopbackPort.h"
#include "RouterControl/protocols/controlArbitrator.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records every body; answers 22 41 with 23 01 41 00 02 and anything else with no body (an
// acknowledgement), addressed by device number as the response builders do.
struct StandIn : ProtocolTranslator {
  StandIn(BoundaryInt* channel, std::uint16_t device) : channel(channel), device(device) {}
  void ParseMessage(BoundaryInt::BoundaryMessage* message) override {
    bodies.emplace_back(message->body, message->body + message->length);
    std::uint8_t reply[BoundaryInt::kHeaderBytes + 8] = {1, 0, static_cast<std::uint8_t>(device), 1, 0, 0};
    auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(reply);
    if (bodies.back() == Bytes{0x22, 0x41}) {
      const std::uint8_t body[] = {0x23, 0x01, 0x41, 0x00, 0x02};
      std::memcpy(m->body, body, sizeof body);
      m->length = sizeof body;
    }
    channel->SendMessage(m);
  }
  void SendSecurityError(SECURITY_ERROR, GenericDataType*) override {}
  void ConfigurationUpdate() override {}
  void SetEscpId(unsigned short) override {}
  void Restart() override {}
  int CpLanType() override { return 2; }
  ControlProtocol Protocol() const override { return ControlProtocol::kEsLan; }
  bool AutoUpdate(PROTOCOL_COMMAND) override { return false; }

  BoundaryInt* channel;
  std::uint16_t device;
  std::vector<Bytes> bodies;
};

struct StandInFactory : ControlArbitrator::TranslatorFactory {
  ProtocolTranslator* MakeEs(BoundaryInt* channel, std::uint16_t device, std::uint16_t, int) override {
    return made[device] = new StandIn(channel, device);
  }
  ProtocolTranslator* MakeNp(BoundaryInt*, std::uint16_t, std::uint16_t) override { return nullptr; }
  std::map<std::uint16_t, StandIn*> made;
};

// A datagram: type, destination, source, reference AA BB CC <n>, sequence, then the data.
Bytes Datagram(std::uint16_t destination, std::uint16_t source, std::uint8_t sequence, const Bytes& data,
               std::uint8_t reference = 0xDD, std::uint8_t type = 1) {
  Bytes d = {type,
             static_cast<std::uint8_t>(destination >> 8),
             static_cast<std::uint8_t>(destination),
             static_cast<std::uint8_t>(source >> 8),
             static_cast<std::uint8_t>(source),
             0xAA,
             0xBB,
             0xCC,
             reference,
             sequence,
             static_cast<std::uint8_t>(data.size())};
  d.insert(d.end(), data.begin(), data.end());
  return d;
}

class EsLanTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    // The board's address is loopback, so the group is joined there and nothing leaves.
    dir_ = std::filesystem::temp_directory_path() /
           ("rcconfig_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
           "board";
    std::filesystem::create_directories(dir_ / "ata0");
    std::filesystem::create_directories(dir_ / "ata1");
    rtos::HostOptions options;
    options.virtualTime = true;
    options.board.dir = dir_;
    options.board.bootLine = "ata(0,0)host:/ata0/KX7000.SYS e=127.0.0.1";
    options.identity.mac = {0x02, 0, 0, 0, 0, 0x01};
    rtos::Host::start(options);
    ASSERT_EQ(bsp::boardStart(options.board), 0);
    RestoreSet(test::TwoRouterText());
    BootpInfo::Instance().SetFromBootline();
    ControlArbitrator::SetTranslatorFactory(&factory);
    esLanPort = 0;
    task = new EsLanTask(false);  // a task is never destroyed: its thread lives on
    ASSERT_EQ(task->DependInit(), 0);
    ASSERT_NE(task->Port(), 0);
    EsLanTask::CommandsAdd();
    peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    peerPort = test::BindLoopback(peer);
    ASSERT_NE(peerPort, 0);
  }
  void TearDown() override {
    ::close(peer);
    ControlArbitrator::DeleteDevices(true);
    task->Forget();
    ControlArbitrator::DeleteDevices(false);
    ControlArbitrator::SetTranslatorFactory(nullptr);
    esLanPort = 420;
    RoutingTest::TearDown();
  }

  // Sends `d` to the task and has the task receive and handle it.
  void Receive(const Bytes& d) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(task->Port());
    ASSERT_EQ(::sendto(peer, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(d.size()));
    ASSERT_EQ(task->WaitForEvent(), 0);
    ASSERT_EQ(task->EventWork(), 0);
  }
  // The datagrams the task sent the panel (none within a short wait: none sent).
  std::vector<Bytes> Answers() {
    std::vector<Bytes> got;
    pollfd p{peer, POLLIN, 0};
    while (::poll(&p, 1, got.empty() ? 200 : 20) == 1) {
      Bytes b(1500);
      const ssize_t n = ::recv(peer, b.data(), b.size(), 0);
      b.resize(static_cast<std::size_t>(n));
      got.push_back(b);
    }
    return got;
  }
  StandIn& Device(std::uint16_t n) { return *factory.made.at(n); }

  StandInFactory factory;
  EsLanTask* task = nullptr;
  int peer = -1;
  std::uint16_t peerPort = 0;
};

TEST_F(EsLanTest, DatagramsAreAnsweredByTheSystemLayerOrDeliveredToTheirDevice) {
  struct Case {
    const char* what;
    Bytes datagram;
    std::vector<Bytes> answers;
    std::size_t bodiesOf3;  // what device 3's translator holds afterwards
  };
  const Case cases[] = {
      {"a read of device 3: the reply carries the request's reference and sequence number",
       Datagram(3, 3, 7, {0x22, 0x41}),
       {Datagram(3, 3, 7, {0x23, 0x01, 0x41, 0x00, 0x02})},
       1},
      {"an acknowledgement request: header only, destination and source exchanged",
       Datagram(3, 9, 8, {0x00}),
       {Datagram(9, 3, 8, {})},
       1},
      {"two requests in one datagram are answered each",
       Datagram(3, 9, 8, {0x00, 0x00}),
       {Datagram(9, 3, 8, {}), Datagram(9, 3, 8, {})},
       1},
      {"an association for device 5 at a configured destination",
       Datagram(3, 9, 2, {0x0B, 0x00, 0x05}),
       {Datagram(9, 3, 2, {0x0C, 0x00, 0x02, 0x01, 0x00, 0x03, 0x00, 0x05, 0x02})},
       1},
      // Its device number is left unread, so its 00 asks for an acknowledgement.
      {"an association at an unconfigured destination: no association",
       Datagram(4, 9, 2, {0x0B, 0x00, 0x05}),
       {Datagram(9, 4, 2, {})},
       1},
      {"an association whose device number is cut short: nothing", Datagram(3, 9, 2, {0x0B, 0x00}), {}, 1},
      {"a body for an unconfigured destination is dropped", Datagram(4, 3, 1, {0x22, 0x41}), {}, 1},
      {"another type is dropped", Datagram(3, 3, 1, {0x22, 0x41}, 0xDD, 2), {}, 1},
      {"no data is an empty body", Datagram(3, 3, 9, {}), {Datagram(3, 3, 9, {})}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Receive(c.datagram);
    EXPECT_EQ(Answers(), c.answers);
    EXPECT_EQ(Device(3).bodies.size(), c.bodiesOf3);
  }
  EXPECT_TRUE(Device(5).bodies.empty());
  EXPECT_EQ(task->Metrics(3).received, 2u);
  EXPECT_EQ(task->Metrics(3).sent, 2u);
}

TEST_F(EsLanTest, DatagramsCutShortAreDroppedAndCountedAndNothingLearntIsLost) {
  Receive(Datagram(3, 3, 7, {0x22, 0x41}));
  Answers();
  const auto before = task->System().AssociationOf(3);
  Bytes longer = Datagram(5, 5, 1, {0x22, 0x41});
  longer[10] = 9;  // claims more data than came
  for (const Bytes& d : {Bytes{1, 0, 3, 0, 5}, longer, Datagram(5, 5, 1, {0x22, 0x41, 0x02})}) {
    Bytes cut = d;
    if (d.size() == 14)
      cut.pop_back(), cut[10] = 3;  // one byte short of its length
    Receive(cut);
  }
  EXPECT_TRUE(Answers().empty());
  EXPECT_TRUE(Device(5).bodies.empty());
  EXPECT_EQ(task->System().Count().shortDatagrams, 3u);
  EXPECT_EQ(task->System().AssociationOf(3).port, before.port);
  EXPECT_EQ(task->System().AssociationOf(5).port, 0) << "a short datagram teaches nothing";
  EXPECT_NE(test::ShellText("esLanShow 0").find("Short datagrams 3"), std::string::npos);
}

TEST_F(EsLanTest, RepliesGoWhereTheDeviceLastSentFromWithTheLastReferenceAndItsOwnSequence) {
  Receive(Datagram(3, 3, 7, {0x01}, 0x01));
  Receive(Datagram(5, 5, 40, {0x01}, 0x02));  // another device's datagram: its reference is the last
  EXPECT_EQ(Answers().size(), 2u);
  std::uint8_t reply[BoundaryInt::kHeaderBytes + 2] = {1, 0, 3, 4, 2, 0, 0x26, 0x02};
  ASSERT_EQ(task->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(reply)), 0);
  EXPECT_EQ(Answers(), std::vector<Bytes>{Datagram(3, 3, 7, {0x26, 0x02}, 0x02)});

  // Any host may clear every association: then replies wait until the device sends again.
  Receive(Datagram(3, 9, 1, {0x03}));
  const auto errors = task->Count().sendErrors;
  EXPECT_EQ(task->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(reply)), -1);
  EXPECT_EQ(task->Count().sendErrors, errors + 1);
  EXPECT_TRUE(Answers().empty());
  Receive(Datagram(3, 3, 8, {0x01}));
  Answers();
  EXPECT_EQ(task->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(reply)), 0);
  EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(EsLanTest, UnderTheSwapFlagADatagramIsCountedAndDroppedAndTheNewSetIsServedAfter) {
  Receive(Datagram(3, 3, 7, {0x22, 0x41}));
  Answers();
  task->StartSwap();
  Bytes d = Datagram(3, 3, 8, {0x22, 0x41});
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(task->Port());
  ::sendto(peer, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // The wait began before the flag: it completes, and the work drops what it received.
  task->StopSwap();
  ASSERT_EQ(task->WaitForEvent(), 0);
  task->StartSwap();
  ASSERT_EQ(task->EventWork(), 0);
  EXPECT_EQ(task->Count().dropped, 1u);
  EXPECT_EQ(Device(3).bodies.size(), 1u);
  task->InitConfigES();
  task->StopSwap();
  EXPECT_EQ(task->System().AssociationOf(3).port, 0) << "a swap forgets the associations";
  Receive(Datagram(3, 3, 9, {0x22, 0x41}));
  EXPECT_EQ(Answers().size(), 1u);
  EXPECT_EQ(Device(3).bodies.size(), 1u) << "the new set's translator";
}

TEST_F(EsLanTest, AGangMessagePresetsTheGangPanelsDestinationsAndCarriesNoGangCommand) {
  ProtocolTranslator::GangMessage gang{};
  gang.gangDestination = 5;
  gang.count = 2;
  gang.destinations[0] = 0x0001;
  gang.destinations[1] = 0x0102;
  EXPECT_EQ(task->SendGangedMessage(gang), 0);
  ASSERT_EQ(Device(5).bodies.size(), 1u);
  EXPECT_EQ(Device(5).bodies[0], (Bytes{0x60, 0x44, 0x00, 0x01, 0x60, 0x44, 0x01, 0x02, 0x02}));
  for (std::uint16_t destination : {0, 76}) {
    gang.gangDestination = destination;
    EXPECT_EQ(task->SendGangedMessage(gang), -1) << destination;
  }
}

// Device 75 is served like any other: associated, listed and counted alike.
struct Recorder : SystemLayer::Link {
  int LanSend(const std::uint8_t* d, int n) override {
    sent.emplace_back(d, d + n);
    return 0;
  }
  std::vector<Bytes> sent;
};

TEST(SystemLayer, DeviceSeventyFiveIsServedInEveryTable) {
  Recorder link;
  SystemLayer layer(link);
  layer.Configure({3, 75});
  const Bytes request = Datagram(75, 9, 1, {0x0B, 0x00, 0x4B});
  EXPECT_EQ(layer.ParseSystemLayer(request.data(), static_cast<int>(request.size()), 0x0100007F, 5000),
            SystemLayer::Verdict::kSystem);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0], Datagram(9, 75, 1, {0x0C, 0x00, 0x02, 0x01, 0x00, 0x03, 0x00, 0x4B, 0x02}));
  EXPECT_EQ(layer.AssociationOf(75).port, 5000);
  const Bytes body = Datagram(75, 75, 3, {0x22, 0x41});
  EXPECT_EQ(layer.ParseSystemLayer(body.data(), static_cast<int>(body.size()), 0x0100007F, 5001),
            SystemLayer::Verdict::kDeliver);
  EXPECT_EQ(layer.AssociationOf(75).sequence, 3);
}

}  // namespace
}  // namespace rc
