#include "RouterControl/core/net/tcpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RouterControl/core/net/tcpPort.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rc {
namespace {

constexpr auto kBound = std::chrono::minutes(5);  // a last guard against a hang only

// Work tasks echo every message upper-cased until their peer closes.
int EchoUpper(rtos::Arg connection, rtos::Arg, rtos::Arg server, rtos::Arg) {
  char buffer[600];
  for (;;) {
    rtos::waitReadable(static_cast<int>(connection), rtos::WAIT_FOREVER);
    const ssize_t got = ::recv(static_cast<int>(connection), buffer, sizeof buffer, 0);
    if (got <= 0) {
      break;
    }
    for (ssize_t i = 0; i < got; ++i) {
      buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[i])));
    }
    ::send(static_cast<int>(connection), buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL);
  }
  reinterpret_cast<TcpServer*>(server)->CloseConnection(static_cast<int>(connection));
  return 0;
}

class TcpServerTest : public rtos::testing::VirtualHostTest {
 protected:
  void SetUp() override {
    VirtualHostTest::SetUp();
    server_ = std::make_unique<TcpServer>(5, 0, 7);
    server_->SetWorkLimit(2);
    ASSERT_NE(server_->Port(), 0);
    rtos::taskSpawn("tTcpListen", 50, 0, 0, [this] {
      for (int connection; (connection = server_->Accept()) >= 0;) {
        server_->ProcessConnection(&EchoUpper, connection, 0, reinterpret_cast<rtos::Arg>(server_.get()), 0);
        std::lock_guard lock(mutex_);
        ++accepted_;
        changed_.notify_all();
      }
      std::lock_guard lock(mutex_);
      listening_ = false;
      changed_.notify_all();
    });
  }

  void TearDown() override {
    server_->Shutdown();
    settle();
    {
      std::unique_lock lock(mutex_);
      EXPECT_TRUE(changed_.wait_for(lock, kBound, [&] { return !listening_; }));
    }
    VirtualHostTest::TearDown();
    server_.reset();
  }

  std::unique_ptr<TcpPort> Client() {
    auto port = std::make_unique<TcpPort>("127.0.0.1");
    EXPECT_EQ(port->Connect(static_cast<short>(server_->Port())), 0);
    settle();  // the server's tasks wait in virtual time: they accept before settle returns
    return port;
  }

  void WaitAccepted(int count) {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(changed_.wait_for(lock, kBound, [&] { return accepted_ >= count; }));
  }

  // Sends `text` and collects the answer until it is as long (or the peer closed).
  static std::string Exchange(TcpPort& port, const std::string& text) {
    EXPECT_EQ(port.SendMessage(text.data(), static_cast<int>(text.size())), 0);
    settle();
    std::string answer;
    char buffer[600];
    for (int length = 1; answer.size() < text.size() && length > 0;) {
      if (port.ReceiveMessage(buffer, length) != 0) {
        break;
      }
      answer.append(buffer, static_cast<std::size_t>(length));
    }
    return answer;
  }

  std::unique_ptr<TcpServer> server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int accepted_ = 0;
  bool listening_ = true;
};

TEST_F(TcpServerTest, ServesConnectionsConcurrentlyAndRefusesBeyondTheLimit) {
  test::CapturingEventSink events;
  auto first = Client();
  auto second = Client();
  // Both are served while both stay open: each has its own work task.
  EXPECT_EQ(Exchange(*second, "two"), "TWO");
  EXPECT_EQ(Exchange(*first, "one"), "ONE");
  EXPECT_EQ(server_->WorkTasks(), 2);

  auto third = Client();
  WaitAccepted(3);
  char buffer[16];
  int length = -1;
  EXPECT_EQ(third->ReceiveMessage(buffer, length), 0);
  EXPECT_EQ(length, 0) << "a refused connection is closed at once";
  ASSERT_EQ(events.events.size(), 1u);
  EXPECT_EQ(events.events[0].Word().Number(), 29);

  // Once a peer leaves, its task ends and a new connection is served again.
  first.reset();
  settle();
  for (auto until = std::chrono::steady_clock::now() + kBound;
       server_->WorkTasks() > 1 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::yield();
  }
  auto fourth = Client();
  EXPECT_EQ(Exchange(*fourth, "four"), "FOUR");
  EXPECT_EQ(Exchange(*second, "still"), "STILL");
}

TEST(TcpServerNames, WorkTaskNamesRepeatAfterOneHundred) {
  TcpServer server(1, 0, 0);
  server.SetWorkLimit(0);  // every connection refused; the names still advance
  std::vector<std::string> names;
  for (int i = 0; i < 101; ++i) {
    server.ProcessConnection(&EchoUpper, -1, 0, 0, 0);
    names.emplace_back(server.WorkTaskName());
  }
  EXPECT_EQ(names[0], "tTcpWork0");
  EXPECT_EQ(names[99], "tTcpWork99");
  EXPECT_EQ(names[100], "tTcpWork0");
  EXPECT_EQ(server.GetAddress(42), 0u);
}

// A connection the owner refuses is reset: the peer's read fails at once. One it closes is
// ended: the peer reads the end of the stream.
TEST(TcpServerClosing, ARefusedConnectionIsResetAndAClosedOneEnded) {
  struct Case {
    const char* what;
    void (TcpServer::*close)(int);
    int error;  // the peer's read: 0 for the end of the stream
  } cases[] = {
      {"refused", &TcpServer::RefuseConnection, ECONNRESET},
      {"closed", &TcpServer::CloseConnection, 0},
  };
  TcpServer server(1, 0, 0);
  ASSERT_NE(server.Port(), 0);
  for (const Case& c : cases) {
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(server.Port());
    ASSERT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0) << c.what;
    const int connection = server.Accept();
    ASSERT_GE(connection, 0) << c.what;
    EXPECT_EQ(server.GetAddress(connection), htonl(INADDR_LOOPBACK)) << c.what;
    (server.*c.close)(connection);
    char byte;
    const ssize_t n = ::recv(peer, &byte, 1, 0);
    EXPECT_EQ(n <= 0 ? (n == 0 ? 0 : errno) : -1, c.error) << c.what;
    ::close(peer);
  }
}

// A server on a port that another one listens on prints the failing call with its port on the
// console (standard error), never on the shell's output, and keeps its error, which its owner
// names with the remedy.
TEST(TcpServerStart, APortInUseLeavesTheServerWithoutASocketAndKeepsTheError) {
  TcpServer first(1, 0, 0);
  ASSERT_NE(first.Port(), 0);
  EXPECT_EQ(first.StartError(), 0);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  TcpServer second(1, first.Port(), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(second.Port(), 0);
  EXPECT_EQ(second.StartError(), EADDRINUSE);
  EXPECT_NE(err.find("bind TCP port " + std::to_string(first.Port()) + ": Address already in use\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(out, "");
}

TEST(TcpServerLimit, NewServersTakeTheSettingWithASensibleDefault) {
  EXPECT_EQ(tcpWorkTaskLimit, kDefaultTcpWorkTaskLimit);
  EXPECT_GT(kDefaultTcpWorkTaskLimit, 1);
  tcpWorkTaskLimit = 3;
  TcpServer server(1, 0, 0);
  tcpWorkTaskLimit = kDefaultTcpWorkTaskLimit;
  EXPECT_EQ(server.WorkLimit(), 3);
}

}  // namespace
}  // namespace rc
