#include "RouterControl/config/net/udpPort.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>
#include <utility>

#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/net/bootpInfo.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/config/testing/netBoardFixture.h"
#include "RouterControl/core/testing/loopbackPort.h"

namespace rc {
namespace {

// A UDP socket on a free loopback port.
struct Listener {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  std::uint16_t port;
  Listener() : port(test::BindLoopback(fd)) {}
  ~Listener() { ::close(fd); }
  std::vector<std::uint8_t> Receive() {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 300000) != 1)
      return {};  // the hang guard
    std::vector<std::uint8_t> b(1500);
    b.resize(static_cast<std::size_t>(::recv(fd, b.data(), b.size(), 0)));
    return b;
  }
};

class UdpPortTest : public test::NetBoardTest {
 protected:
  // The board is 127.0.0.1 and so is its boot server; the communication and reboot ports as given.
  void Learn(std::uint16_t comm, std::uint16_t reboot) {
    char text[64];
    std::snprintf(text, sizeof text, "RC.SYS 0 CFG.DAT 0 %x %x", comm, reboot);
    const std::uint8_t server[4] = {127, 0, 0, 1};
    BootpInfo::Reset();
    ASSERT_EQ(BootpInfo::Instance().ExtractInfo(
                  test::Reply("boot/LB7", test::Vendor({test::Option(130, test::Text(text))}), server, server)),
              0);
  }
  void SetUp() override { StartBoard(); }
};

TEST_F(UdpPortTest, LogicalPortsCountFromTheStandardPorts) {
  struct Case {
    std::uint16_t comm, reboot;
    int result;
    std::vector<int> events;
  };
  const Case cases[] = {{0x1F00, 0x1E00, 0, {}}, {0x1E01, 0x1E00, -1, {63}}};
  for (const Case& c : cases) {
    Learn(c.comm, c.reboot);
    sink_.events.clear();
    UdpPort port;
    EXPECT_EQ(port.OpenRelative(1, UdpPort::REBOOT_BASE), c.result);
    EXPECT_EQ(Events(), c.events);
    if (c.result == 0) {
      EXPECT_EQ(port.Port(), 0x1E01);
      EXPECT_EQ(port.OpenAbsolute(0x1234), 0);  // already open: nothing changes
      EXPECT_EQ(port.Port(), 0x1E01);
    }
  }
}

// A port another program holds: the console says so plainly with the port's number, and the
// event of a port that cannot be bound is logged as ever.
TEST_F(UdpPortTest, APortHeldByAnotherProgramIsSaidPlainlyAndLogged) {
  Listener other;
  Learn(0x1F00, 0x1E00);
  sink_.events.clear();
  ::testing::internal::CaptureStderr();
  UdpPort port;
  EXPECT_EQ(port.OpenAbsolute(other.port), -1);
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find("UDP port " + std::to_string(other.port) +
                         " is held by another program on this machine; this board cannot use it until that "
                         "program ends\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(Events(), std::vector<int>{64});
  // The port of ES over the LAN held: the board's setting that moves it is named too.
  const std::int32_t kept = esLanPort;
  esLanPort = other.port;
  ::testing::internal::CaptureStderr();
  UdpPort esPort;
  EXPECT_EQ(esPort.OpenAbsolute(other.port), -1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  esLanPort = kept;
  EXPECT_NE(said.find("until that program ends (or the board's es-lan-port setting moves it)\n"), std::string::npos)
      << said;
}

TEST_F(UdpPortTest, LegacyMessagesGoInTheLanEnvelopeToTheCommunicationPort) {
  Listener server;
  Learn(server.port, 0x1E00);
  UdpPort port;
  ASSERT_EQ(port.OpenAbsolute(0), 0);
  const std::uint8_t body[3] = {0xAA, 0xBB, 0xCC};
  // Right after opening, 0xFFFF is the boot server.
  ASSERT_EQ(port.LegacySend(body, sizeof body, 0x0102, 0x0304, 0xFFFF), 0);
  // Body length, the two codes, this board as source, the destination; then the body.
  const auto board = static_cast<std::uint16_t>(getMyBoardNo());
  EXPECT_EQ(server.Receive(),
            (std::vector<std::uint8_t>{0x00, 0x03, 0x01, 0x02, 0x03, 0x04, static_cast<std::uint8_t>(board >> 8),
                                       static_cast<std::uint8_t>(board), 0xFF, 0xFF, 0xAA, 0xBB, 0xCC}));
}

// Two links placed on loopback, each at an address of its own, share one port without root
// and without a route: both hear a group datagram, only the addressed one a datagram to its
// address, and each sends from its own address.
TEST_F(UdpPortTest, LinksPlacedOnLoopbackShareTheirPortAndTheirGroups) {
  Learn(0x1F00, 0x1E00);
  Listener probe;  // a port number free on loopback
  const std::uint16_t number = probe.port;
  ::close(probe.fd);
  probe.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  UdpPort ports[2];
  for (int i = 0; i < 2; ++i) {
    LegacyLink link;
    link.interface = "lo";
    link.address.s_addr = htonl(0x7F000001 + i);
    link.port = number;
    ports[i].SetLink(link);
    EXPECT_EQ(ports[i].LinkPort(), number);
    ASSERT_EQ(ports[i].OpenAbsolute(ports[i].LinkPort()), 0);
    ASSERT_EQ(ports[i].JoinLegacyMulticastGroup(0x8006), 0);
  }
  sockaddr_in second{};
  second.sin_family = AF_INET;
  second.sin_addr.s_addr = htonl(0x7F000002);
  second.sin_port = htons(number);
  const std::uint8_t unicast[] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 'U'};
  ASSERT_EQ(::sendto(probe.fd, unicast, sizeof unicast, 0, reinterpret_cast<sockaddr*>(&second), sizeof second),
            static_cast<ssize_t>(sizeof unicast));
  const std::uint8_t group[] = {'G'};
  ASSERT_EQ(ports[1].LegacySend(group, sizeof group, 1, 2, 0x8006), 0);
  const auto receive = [](UdpPort& port) {
    UdpPort::lan_recv_msg message{};
    EXPECT_EQ(port.LegacyReceive(&message), 0);
    return std::make_pair(static_cast<char>(message.body[0]), std::string(inet_ntoa(port.GetLastSrcAddr().sin_addr)));
  };
  std::set<std::pair<char, std::string>> secondHeard = {receive(ports[1]), receive(ports[1])};
  EXPECT_EQ(secondHeard, (std::set<std::pair<char, std::string>>{{'U', "127.0.0.1"}, {'G', "127.0.0.2"}}));
  EXPECT_EQ(receive(ports[0]), std::make_pair('G', std::string("127.0.0.2"))) << "the group, not the other's datagram";
  EXPECT_TRUE(Events().empty());
}

TEST_F(UdpPortTest, LogicalAddressesBecomeGroupsAndPeers) {
  Learn(0x1F00, 0x1E00);
  UdpPort port;
  struct Case {
    std::uint16_t logical;
    const char* ip;
  };
  const Case cases[] = {{0x8001, "225.0.0.1"}, {0x8100, "225.0.1.0"}, {0x8800, "225.0.8.0"}};
  for (const Case& c : cases) {
    sockaddr_in a{};
    EXPECT_EQ(port.ConvertLogicalToIpAddress(c.logical, a), 1);
    EXPECT_STREQ(inet_ntoa(a.sin_addr), c.ip);
  }
  ip_mreq request{};
  EXPECT_EQ(port.ConvertLogicalToMulticastAddress(0x87FF, request), 0);
  EXPECT_STREQ(inet_ntoa(request.imr_multiaddr), "225.0.7.255");
  EXPECT_EQ(port.ConvertLogicalToMulticastAddress(0x8800, request), -1);
  EXPECT_EQ(Events(), std::vector<int>{70});
}

TEST_F(UdpPortTest, ANonBlockingPortWithNothingWaitingFailsSilently) {
  Learn(0x1F00, 0x1E00);
  UdpPort port;
  ASSERT_EQ(port.OpenAbsolute(0), 0);
  ASSERT_EQ(port.SetNonBlocking(), 0);
  char buffer[16];
  EXPECT_EQ(port.GenericReceive(buffer, sizeof buffer, 0), -1);
  EXPECT_TRUE(Events().empty());
}

TEST_F(UdpPortTest, GenericSendAnswersTheLastPeerOrANamedHost) {
  Learn(0x1F00, 0x1E00);
  Listener peer;
  UdpPort port;
  ASSERT_EQ(port.OpenAbsolute(0), 0);
  ASSERT_EQ(port.GenericSend("hi", 2, "127.0.0.1", peer.port, 0), 0);
  EXPECT_EQ(peer.Receive().size(), 2u);
  EXPECT_EQ(port.GenericSend("hi", 2, "noSuchHost", peer.port, 0), -1);
  EXPECT_EQ(Events(), std::vector<int>{68});
}

}  // namespace
}  // namespace rc
