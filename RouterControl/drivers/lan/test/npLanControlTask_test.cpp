#include "RouterControl/drivers/lan/npLanControlTask.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/net/tcpServer.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "formats/tnp/npProtocol.h"

namespace rc::test {
namespace {

using namespace std::string_literals;
constexpr std::uint32_t kNpRouter = 0x7F000007, kNpStandby = 0x7F000008;

// A reply frame: SOH N 0, the text, checksum and EOT.
std::string Frame(const std::string& text) {
  std::string f = "\x01N0" + text + "xx\x04";
  NpProtocol::BuildCkSum(f.data(), static_cast<int>(f.size()) - 3);
  return f;
}

class NpClientTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    startBypass = 0;
    // Logical levels 1 and 3 on physical levels 100 and 102 (level numbers 0 and 2); levels 8
    // to 39 on physical levels 100 to 131 of a second router.
    NpLanControlTask::SetRouteSource([] {
      NpLanControlTask::Routes r;
      r.controllers = 2;
      r.levels = 40;
      r.served = {{1, true, kNpRouter, kNpStandby, 100}, {3, true, kNpRouter, kNpStandby, 102}};
      for (std::uint16_t l = 8; l < 40; ++l)
        r.served.push_back({l, true, 0x7F000009, 0, static_cast<std::uint16_t>(92 + l)});
      return r;
    });
    NpLanControlTask::SetFeedback(
        {[this](const LanRouterDriverInt::StatusList& l) {
           lists_.push_back(l.count);
           statuses_.insert(statuses_.end(), l.element, l.element + l.count);
         },
         [this](std::uint16_t level) { lost_.push_back(level); },
         [this](int controller, std::string_view frame) { sent_[controller].emplace_back(frame); }});
    for (int i = 0; i < 200 && !bsp::kx7000IsActiveBoard(); ++i) Advance(std::chrono::milliseconds(50));
    ASSERT_TRUE(bsp::kx7000IsActiveBoard());
    client_ = std::make_unique<NpLanControlTask>();
    ASSERT_EQ(client_->DependInit(), 0);
    client_->SendPoll();  // the first pass finds the controllers
    ASSERT_EQ(client_->Controllers(), 2);
    ASSERT_TRUE(sent_[0].empty());
  }
  void TearDown() override {
    client_.reset();
    NpLanControlTask::SetRouteSource({});
    NpLanControlTask::SetFeedback({});
    BoardTest::TearDown();
  }
  std::vector<std::string> Sent(int controller) { return std::exchange(sent_[controller], {}); }
  // A reply handled, and its status handed on, as the task's work does.
  void Answer(int controller, const std::string& text) {
    client_->HandleBlock(controller, Frame(text));
    client_->EventWork();
  }

  std::unique_ptr<NpLanControlTask> client_;
  std::vector<std::string> sent_[2];
  std::vector<LanRouterDriverInt::StatusElement> statuses_;
  std::vector<int> lists_;
  std::vector<std::uint16_t> lost_;
};

TEST_F(NpClientTest, TakesAreGroupedByDestinationWithLevelMasks) {
  struct Case {
    std::vector<LanRouterDriverInt::TakeElement> takes;
    std::vector<std::string> frames;
  } cases[] = {
      {{{1, 100, 7, 3}, {3, 102, 7, 3}}, {"\x01N0TJ\t0003\t01\t0007\t00000005\t47\x04"s}},
      {{{1, 100, 7, 3}, {3, 102, 8, 3}}, {Frame("TJ\t0003\t02\t0007\t00000001\t0008\t00000004\t")}},
      {{{1, 100, 7, 3}, {1, 100, 7, 4}},
       {Frame("TJ\t0003\t01\t0007\t00000001\t"), Frame("TJ\t0004\t01\t0007\t00000001\t")}},
  };
  for (const Case& c : cases) {
    for (const auto& t : c.takes) EXPECT_EQ(client_->AddTake(t), 0);
    client_->SendTakes();
    EXPECT_EQ(Sent(0), c.frames);
  }
  for (std::uint16_t d = 0; d < 32; ++d) ASSERT_EQ(client_->AddTake({1, 100, 1, d}), 0);
  EXPECT_EQ(client_->AddTake({1, 100, 1, 32}), -1) << "a 33rd destination";
  EXPECT_EQ(client_->AddTake({1, 100, 2, 5}), 0) << "a known destination takes another source";
  EXPECT_EQ(client_->AddTake({5, 105, 1, 1}), -1) << "a level without a controller";
}

TEST_F(NpClientTest, PollsInitialiseAControllerAndSwitchALostOneToItsStandby) {
  client_->SendPoll();
  EXPECT_EQ(Sent(0), (std::vector<std::string>{"\x01N0UB\tDJ54\x04"s, "\x01N0BK\tDA8\x04"s, "\x01N0QJE7\x04"s,
                                               "\x01N0SB\tDJ56\x04"s}));
  for (int i = 0; i < 3; ++i) {
    client_->SendPoll();
    EXPECT_EQ(Sent(0), (std::vector<std::string>{Frame("BK\tF")}));
  }
  EXPECT_TRUE(lost_.empty());
  Sent(1);
  client_->SendPoll();  // three polls unanswered
  EXPECT_EQ(lost_, (std::vector<std::uint16_t>{1, 3}));
  EXPECT_FALSE(client_->Controller(0)->useMaster);
  EXPECT_TRUE(Sent(0).empty());
  EXPECT_TRUE(Sent(1).empty()) << "the pass ends at the switch";
  client_->SendPoll();
  EXPECT_EQ(Sent(0).size(), 4u) << "initialised again";

  // KB F: restart-type bits set the restart flag; the flags are cleared but those.
  struct Case {
    const char* flags;
    std::string clear;
    bool restart;
  } cases[] = {{"0014", Frame("BK\tf\tFFFF\t"), true},
               {"0114", Frame("BK\tf\tFEFF\t"), true},
               {"0100", Frame("BK\tf\tFEFF\t"), false}};
  for (const Case& c : cases) {
    client_->Controller(0)->restart = false;
    Answer(0, "KB\tF\t"s + c.flags);
    EXPECT_EQ(Sent(0), (std::vector<std::string>{c.clear})) << c.flags;
    EXPECT_EQ(client_->Controller(0)->restart, c.restart) << c.flags;
    EXPECT_TRUE(client_->Controller(0)->active);
  }
  startBypass = 1;
  client_->SendPoll();
  startBypass = 0;
  EXPECT_TRUE(Sent(0).empty());
}

TEST_F(NpClientTest, StatusAfterTakesIsQueriedUntilTheSubscriptionIsAcknowledged) {
  Answer(0, "KB\tF\t0000");
  Sent(0);
  client_->AddTake({1, 100, 7, 3});
  client_->SendTakes();
  Sent(0);
  EXPECT_EQ(client_->QueryDue(), 12);
  Advance(std::chrono::milliseconds(250));
  client_->EventWork();
  EXPECT_EQ(Sent(0), (std::vector<std::string>{"\x01N0QJE7\x04"s}));
  EXPECT_EQ(client_->QueryDue(), 120) << "again every 120 ticks while subscribed without acknowledgement";
  Answer(0, "ER\t00\tSB\t");
  client_->QueryForStatus();
  EXPECT_EQ(client_->QueryDue(), -1);
  client_->AddTake({1, 100, 7, 3});
  client_->SendTakes();
  EXPECT_EQ(client_->QueryDue(), -1) << "no query once the subscription is acknowledged";
}

TEST_F(NpClientTest, StatusRepliesBecomeElementsPerLevelOfTheirMask) {
  Answer(0, "JQ\t0003\t02\tN\tN\t0007\t00000005\t\t\tP\tN\tFFFB\t00000002\t\t");
  ASSERT_EQ(statuses_.size(), 2u) << "level number 1 maps to no level";
  EXPECT_EQ((std::vector<std::uint16_t>{statuses_[0].physicalLevel, statuses_[0].physicalInput,
                                        statuses_[0].physicalOutput, statuses_[0].flags}),
            (std::vector<std::uint16_t>{100, 7, 3, 0}));
  EXPECT_EQ(statuses_[1].physicalLevel, 102);
  statuses_.clear();
  Answer(0, "NY\tDJ\t0004\t01\tP\tN\tFFFB\t00000001\tDESK\t\t");
  ASSERT_EQ(statuses_.size(), 1u);
  EXPECT_EQ(statuses_[0].flags, LanRouterDriverInt::NOT_CONFIRMED | LanRouterDriverInt::PROTECTED);
  const std::uint32_t errors = client_->ParseErrors();
  Answer(0, "NY\tDS\tOUT1\t01");
  Answer(0, "JQ\t0004\t01\tN\tN");  // cut short
  EXPECT_EQ(client_->ParseErrors() - errors, 2u);

  // Four NY DJ frames of two entries on 32 levels: 256 elements, handed on as 200 and 56.
  statuses_.clear();
  lists_.clear();
  std::string block;
  for (int i = 0; i < 4; ++i)
    block += Frame("NY\tDJ\t000" + std::to_string(i) + "\t02\tN\tN\t0001\tFFFFFFFF\t\t\tN\tN\t0002\tFFFFFFFF\t\t");
  client_->HandleBlock(1, block);
  client_->EventWork();
  EXPECT_EQ(lists_, (std::vector<int>{200, 56}));
}

// A TCP socket bound to a free port of the loopback address, not listening yet (-1 when none
// could be made); `port` is set to its port.
int BoundLoopbackSocket(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    if (fd >= 0)
      ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// Connect's answer once the connect is no longer under way, looked at as the connection task
// does, a tick apart.
int ConnectAnswer(NpRLanCtrl& connection) {
  int answer;
  while ((answer = connection.Connect()) == NpRLanCtrl::kConnecting)
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 60));
  return answer;
}

// The connection to a controller: a frame written in two pieces comes out whole once.
TEST(NpRLanCtrl, FramesSplitOverReadsAreReassembled) {
  std::uint16_t port = 0;
  const int server = BoundLoopbackSocket(port);
  ASSERT_GE(server, 0);
  ASSERT_EQ(::listen(server, 1), 0);
  NpRLanCtrl connection(0, INADDR_LOOPBACK, 0, port);
  EXPECT_EQ(connection.SendMessage("x"), -1) << "not connected";
  ASSERT_EQ(ConnectAnswer(connection), 0);
  const int peer = ::accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  const std::string kb = Frame("KB\tF\t0000"), bad = "\x01N0KB\tF00\x04"s;
  std::string frames, all;
  // What was written is all in the connection's socket once none of it is left unacknowledged
  // (a closed end has nothing left): the connection's reads then take it in.
  const auto read = [&] {
    for (int unsent = 1; ::ioctl(peer, SIOCOUTQ, &unsent) == 0 && unsent > 0;) std::this_thread::yield();
    for (int i = 0; i < 4; ++i) {
      if (connection.Receive(rtos::NO_WAIT, frames) == 0)
        all += frames;
    }
  };
  ASSERT_EQ(::write(peer, kb.data(), 6), 6);
  read();
  EXPECT_TRUE(all.empty());
  const std::string rest = kb.substr(6) + bad + kb;
  ASSERT_EQ(::write(peer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  read();
  EXPECT_EQ(all, kb + kb);
  EXPECT_EQ(connection.BadFrames(), 1u);
  EXPECT_EQ(connection.SendMessage(kb), 0);
  char got[64] = {};
  EXPECT_EQ(::read(peer, got, sizeof got), static_cast<ssize_t>(kb.size()));
  ::close(peer);
  read();
  EXPECT_FALSE(connection.Connected()) << "the controller closed";
  ::close(server);
}

// A connection's outcome at the controller's address: refused, ended or reset unread, each a
// wait error and no connection kept; answered, a frame read. A frame sent on a connection goes
// out whole.
TEST(NpRLanCtrl, EachOutcomeOfAConnectionIsCountedAsTheControllerLeftIt) {
  enum Peer { kNothingListens, kEnds, kResets, kAnswers };
  struct Case {
    const char* what;
    Peer peer;
    int connect;  // Connect's result
    int receive;  // Receive's result, when connected
    std::uint32_t waitErrors;
  } cases[] = {
      {"nothing listens", kNothingListens, -1, 0, 1},
      {"ended unread", kEnds, 0, -1, 1},
      {"reset unread", kResets, 0, -1, 1},
      {"answered", kAnswers, 0, 0, 0},
  };
  const std::string kb = Frame("KB\tF\t0000"), bk = Frame("BK\tF");
  for (const Case& c : cases) {
    std::uint16_t port = 0;
    const int server = BoundLoopbackSocket(port);
    ASSERT_GE(server, 0);
    if (c.peer != kNothingListens) {
      ASSERT_EQ(::listen(server, 1), 0);
    }
    NpRLanCtrl connection(0, INADDR_LOOPBACK, 0, port);
    EXPECT_EQ(ConnectAnswer(connection), c.connect) << c.what;
    if (c.connect == 0) {
      const int peer = ::accept(server, nullptr, nullptr);
      ASSERT_GE(peer, 0) << c.what;
      if (c.peer == kResets) {
        const linger reset{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      }
      if (c.peer == kAnswers) {
        ASSERT_EQ(::write(peer, kb.data(), kb.size()), static_cast<ssize_t>(kb.size()));
      } else {
        ::close(peer);
      }
      std::string frames;
      EXPECT_EQ(connection.Receive(600, frames), c.receive) << c.what;  // a bound only
      EXPECT_EQ(frames, c.peer == kAnswers ? kb : "") << c.what;
      EXPECT_EQ(connection.Connected(), c.peer == kAnswers) << c.what;
      if (c.peer == kAnswers) {
        EXPECT_EQ(connection.SendMessage(bk), 0) << c.what;
        char got[64] = {};
        EXPECT_EQ(::read(peer, got, sizeof got), static_cast<ssize_t>(bk.size())) << c.what;
        ::close(peer);
      }
    }
    EXPECT_EQ(connection.WaitErrors(), c.waitErrors) << c.what;
    ::close(server);
  }
}

// On one machine every loopback address is this host: a controller at one on the port this
// board's own server listens on is the board itself, whose server would turn its own client away
// (no panel of its own) every time. The connect is not made and counts as refused; once the
// server has gone, another program listening on that port is a controller like any other.
TEST(NpRLanCtrl, AControllerAtThisBoardsOwnServerIsRefusedWithoutAConnect) {
  std::uint16_t port = 0;
  {
    TcpServer own(1, 0, 0);
    port = own.Port();
    ASSERT_NE(port, 0);
    NpRLanCtrl connection(0, 0x7F000005, 0, port);
    EXPECT_EQ(connection.Connect(), -1) << "answered at once, not under way";
    EXPECT_EQ(connection.WaitErrors(), 1u);
    EXPECT_FALSE(connection.Connected());
  }
  const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(other, 0);
  const int reuse = 1;
  ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
  ASSERT_EQ(::listen(other, 1), 0);
  NpRLanCtrl connection(0, 0x7F000005, 0, port);
  EXPECT_EQ(ConnectAnswer(connection), 0);
  EXPECT_TRUE(connection.Connected());
  EXPECT_EQ(connection.WaitErrors(), 0u);
  ::close(other);
}

}  // namespace
// A controller whose listener takes no more connections (another program holding the port and
// accepting nothing): the connect is under way at every look, each look answers at once, and the
// look a second of ticks after it began gives it up as a wait error. A connect that waited for
// its answer held the board, and its clock, for the whole second.
TEST(NpRLanCtrl, AConnectLeftUnansweredIsGivenUpAfterASecondOfLooksWithoutWaiting) {
  std::uint16_t port = 0;
  const int server = BoundLoopbackSocket(port);
  ASSERT_GE(server, 0);
  ASSERT_EQ(::listen(server, 0), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  // Clients of its own until one is left unanswered: the listener's queue is full.
  std::vector<int> fillers;
  bool full = false;
  while (!full && fillers.size() < 8) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    fillers.push_back(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
      continue;
    ASSERT_EQ(errno, EINPROGRESS);
    pollfd p{fd, POLLOUT, 0};
    full = ::poll(&p, 1, 200) == 0;
  }
  ASSERT_TRUE(full) << "the listener kept taking connections";
  NpRLanCtrl connection(0, INADDR_LOOPBACK, 0, port);
  int looks = 1;
  int answer;
  while ((answer = connection.Connect()) == NpRLanCtrl::kConnecting && looks < 1000) ++looks;
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(looks, rtos::sysClkRateGet()) << "a second of looks, a tick apart";
  EXPECT_FALSE(connection.Connected());
  EXPECT_EQ(connection.WaitErrors(), 1u);
  for (int fd : fillers) ::close(fd);
  ::close(server);
}

}  // namespace rc::test
