#include "RouterControl/core/net/tcpPort.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "RouterControl/core/testing/capturedOutput.h"

namespace rc {
namespace {

// A listening socket on a loopback port of the system's choosing.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd_); }
  short Port() const { return static_cast<short>(port_); }
  int Accept() const { return ::accept(fd_, nullptr, nullptr); }

 private:
  int fd_;
  std::uint16_t port_;
};

std::string ShowText(const TcpPort& port) {
  test::CapturedOutput out;
  port.Show(out.File());
  return out.Text();
}

TEST(TcpPort, SendBeforeConnectFailsAndConnectsOnlyOnceAPortIsRecorded) {
  Listener peer;
  TcpPort port("127.0.0.1");
  EXPECT_EQ(port.SendMessage("x", 1), -1);  // the unconnected socket
  EXPECT_EQ(port.SendMessage("x", 1), -1);  // no socket and no port: nothing to reconnect to
  EXPECT_NE(ShowText(port).find("sendErrors 1\n"), std::string::npos);

  ASSERT_EQ(port.Connect(peer.Port()), 0);
  const int first = peer.Accept();
  ::close(first);
  // The peer is gone: sends fail until the socket is given up, then the next send
  // makes a new socket and connects to the recorded port before sending.
  int failures = 0;
  while (port.SendMessage("abc", 3) == 0 && failures < 1000) {
    ++failures;
  }
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(port.SendMessage("abc", 3), 0);
  EXPECT_TRUE(port.Connected());
  const int second = peer.Accept();
  char got[3];
  EXPECT_EQ(::recv(second, got, sizeof got, MSG_WAITALL), 3);
  EXPECT_EQ(std::string(got, 3), "abc");
  ::close(second);
}

TEST(TcpPort, ReceiveDeliversAtMostFiveHundredBytesAsTheyCome) {
  Listener peer;
  TcpPort port("127.0.0.1");
  ASSERT_EQ(port.Connect(peer.Port()), 0);
  const int server = peer.Accept();
  const std::string frame(1200, 'f');
  ASSERT_EQ(::send(server, frame.data(), frame.size(), 0), 1200);
  char buffer[1000];
  int total = 0;
  while (total < 1200) {
    int length = -1;
    ASSERT_EQ(port.ReceiveMessage(buffer, length), 0);
    ASSERT_GT(length, 0);
    EXPECT_LE(length, TcpPort::kReceiveBytes);
    total += length;
  }
  ::close(server);
  int length = -1;
  EXPECT_EQ(port.ReceiveMessage(buffer, length), 0);
  EXPECT_EQ(length, 0) << "the peer closed";
}

TEST(TcpPort, BadAddressIsRefusedWithoutCountingAConnectError) {
  struct Case {
    const char* address;
    const char* status;
  };
  const Case cases[] = {
      {"10.0.0.256", "connectErrors 0\n"}, {"not.an.address", "connectErrors 0\n"}, {"127.0.0.1", "connectErrors 1\n"}};
  for (const auto& c : cases) {
    TcpPort port(c.address);
    port.SetConnectTimeout(true);
    EXPECT_EQ(port.Connect(1), -1) << c.address;  // nothing listens on port 1 of loopback
    EXPECT_NE(ShowText(port).find(c.status), std::string::npos) << c.address;
  }
}

TEST(TcpPort, NoDelayOptionIsShown) {
  TcpPort port("127.0.0.1");
  port.SetNoDelayOption(true);
  EXPECT_NE(ShowText(port).find("no delay option      = True"), std::string::npos);
  port.SetNoDelayOption(false);
  const std::string text = ShowText(port);
  EXPECT_NE(text.find("no delay option      = False"), std::string::npos);
  EXPECT_NE(text.find("connect status = not connected"), std::string::npos);
}

}  // namespace
}  // namespace rc
