// The TWG server on loopback (a free port) on board 1 of the two-router set in virtual time:
// registration, admission, split and bad frames, a panel's reconnections, and a port the TNP
// server already holds.

#include "RouterControl/protocols/twg/twgLanTask.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/net/tcpServer.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/socketQueues.h"
#include "RouterControl/protocols/twg/genericDevice.h"
#include "RouterControl/protocols/twg/twgRouter.h"
#include "formats/tnp/npProtocol.h"

namespace rc {
namespace {

std::uint32_t Address(const char* dotted) {
  return inet_addr(dotted);
}

std::string MakeFrame(const std::string& text) {
  char buffer[200] = {};
  const int n = NpProtocol::BuildCmdHeader(buffer, text.c_str(), 0);
  NpProtocol::BuildCkSum(buffer, n);
  return std::string(buffer, static_cast<std::size_t>(n + 3));
}

// A wait for what the board does moves its time on this many times at most: the bound only ends a
// wait for something that never comes (a loaded machine makes the wait longer, never fail).
constexpr int kRounds = 100000;

// The local port of `fd`.
std::uint16_t LocalPort(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// Lets the board's tasks run: a little virtual time passes, and a little real time.
void Pass() {
  static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// A controller whose takes wait until the test lets them go: a connection's task is held in the
// middle of a read's frames, its reader in use.
struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  int waiting = 0;
  bool released = false;
} hold;

struct HoldingController : GenericController {
  int GetNames() override { return 0; }
  int DoTake(int, int, int) override {
    rtos::ExternalWait outside;  // the board's other tasks run meanwhile
    std::unique_lock lock(hold.mutex);
    ++hold.waiting;
    hold.changed.notify_all();
    hold.changed.wait(lock, [] { return hold.released; });
    return 0;
  }
  int GetMatrixSize() override { return 0; }
  int GetMyName() override { return 0; }
  int GetLevelName(int) override { return 0; }
  int GetLevelNames() override { return 0; }
  int GetOutputNames() override { return 0; }
  int GetInputNames() override { return 0; }
  int GetStatus(int, int) override { return 0; }
  int ProtectDest(int, int) override { return 0; }
  int Unprotect(int, int) override { return 0; }
  int Chop(int, int, int, int) override { return 0; }
  int GetResponse(char*) override { return 0; }
  int SendMessage(BoundaryInt::BoundaryMessage*) override { return 0; }
};

class TwgServerTest : public test::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    TWGLanTask::CommandsAdd();
    savedPort = npLanPort;
    npLanPort = 0;
  }
  void TearDown() override {
    {
      std::lock_guard lock(hold.mutex);
      hold.released = true;
    }
    hold.changed.notify_all();
    for (int fd : sockets) ::close(fd);
    std::thread forget([] { TWGLanTask::Forget(); });
    for (int i = 0; i < kRounds && TWGLanTask::Instance() != nullptr; ++i) Pass();
    for (int i = 0; i < 50; ++i) Pass();
    forget.join();
    npLanPort = savedPort;
    TWGRouter::SetControllerMaker(nullptr);
    BusTest::TearDown();
  }
  // Starts the server with the set's TNP LAN panel (11, 127.0.0.6) and waits until it listens.
  TWGLanTask* Start() {
    EXPECT_EQ(TWGLanTask::TwgLanTask(11, Address("127.0.0.6")), 0);
    TWGLanTask* task = TWGLanTask::Instance();
    for (int i = 0; i < kRounds && !task->Listening(); ++i) Pass();
    EXPECT_TRUE(task->Listening());
    return task;
  }
  // A client connected from `from` to the server.
  int Connect(const char* from, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockets.push_back(fd);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = Address(from);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = Address("127.0.0.1");
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    return fd;
  }
  // What arrives until `frames` EOTs have come, moving the board's time on while it waits;
  // "closed" appended when the server closed.
  static std::string Read(int fd, int frames = 1) {
    std::string got;
    for (int round = 0; round < kRounds; ++round) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) {
        Pass();
        continue;
      }
      char buffer[512];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0)
        return got + "closed";
      got.append(buffer, static_cast<std::size_t>(n));
      if (static_cast<int>(std::count(got.begin(), got.end(), '\x04')) >= frames)
        return got;
    }
    return got;
  }
  static void Write(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::filesystem::path frame() const { return dir_.parent_path() / "frame"; }
  std::int32_t savedPort = 0;
  std::vector<int> sockets;
};

TEST_F(TwgServerTest, RegistrationKeepsOneEntryPerPanelAndAddress) {
  TWGLanTask* task = Start();
  struct Case {
    int panel;
    const char* address;
    int index;
  };
  const Case cases[] = {
      {4, "127.0.0.20", 1},                        // a new entry
      {5, "127.0.0.20", 1},                        // the same address takes the second panel
      {5, "127.0.0.21", 1},                        // the same panel takes the second address
      {11, "127.0.0.6", 0}, {6, "127.0.0.22", 2},  // a new entry
      {5, "127.0.0.22", 2},  // the entry of the address takes the panel; the panel's earlier entry stays
      {5, "127.0.0.23", 1},  // the panel's first entry takes a new address
  };
  for (const Case& c : cases) EXPECT_EQ(task->AddConnection(c.panel, Address(c.address)), c.index) << c.panel;
  // The address shared for a moment is in one entry only: its connections reach panel 5, the
  // panel registered there last, even after panel 5 moved on.
  EXPECT_EQ(task->GetConnectionCp(1 << 28, Address("127.0.0.22")), 5);
  EXPECT_FALSE(task->ConnectionAllowed(Address("127.0.0.21")));
  for (int p = 100; p < 113; ++p)
    EXPECT_GE(task->AddConnection(p, Address("127.0.1.1") + static_cast<std::uint32_t>(p << 24)), 0);
  EXPECT_EQ(task->AddConnection(200, Address("127.0.2.2")), -1) << "a 17th panel";
  EXPECT_FALSE(task->ConnectionAllowed(Address("127.0.0.20")));
  EXPECT_TRUE(task->ConnectionAllowed(Address("127.0.0.23")));
  const std::string shown = test::Printed([task] { task->Show(0); });
  EXPECT_NE(shown.find("TW Native Protocol Lan connections: 16"), std::string::npos) << shown;
}

TEST_F(TwgServerTest, ASplitFrameIsAnsweredOnceAndABadFrameIsDropped) {
  TWGLanTask* task = Start();
  const int fd = Connect("127.0.0.6", task->Port());
  const std::string bk = MakeFrame("BK\tT");
  // The server has read the first half before the second is written: it reached the server's
  // socket (acknowledged) and nothing is left unread there.
  Write(fd, bk.substr(0, 4));
  const std::uint16_t client = LocalPort(fd);
  for (int i = 0; i < kRounds && !(::test::TcpUnacknowledged(client, task->Port()) == 0 &&
                                   ::test::TcpUnread(task->Port(), client) == 0);
       ++i)
    Pass();
  Write(fd, bk.substr(4));
  const std::string reply = Read(fd);
  EXPECT_EQ(reply.substr(0, reply.size() - 3), std::string("\x01N0KB\tT\ttwgRouter\t"));

  // A frame with a wrong checksum, then a sound one: the sound one is answered, and its answer
  // is the next frame that comes (the split frame was answered once).
  std::string bad = MakeFrame("BK\tR");
  bad[bad.size() - 2] ^= 1;
  Write(fd, bad + MakeFrame("BK\tt"));
  const std::string next = Read(fd);
  EXPECT_EQ(next.rfind("\x01N0KB\tt\tESTWG", 0), 0u) << next;
  EXPECT_EQ(std::count(next.begin(), next.end(), '\x04'), 1) << next;
  ASSERT_NE(task->GetCtrl(0), nullptr);
  EXPECT_EQ(task->GetCtrl(0)->GetHandler()->BadFrames(), 1u);

  // A take through the server's router and its ES panel.
  Write(fd, MakeFrame("TI\t0003\t0007\t0000"));
  EXPECT_NE(Read(fd).find("ER\t00\tTI"), std::string::npos);
  const std::string twgShow = test::ShellText("twgShow 1");
  EXPECT_NE(twgShow.find("127.0.0.6:"), std::string::npos) << twgShow;
  EXPECT_NE(twgShow.find("Bad Frames Dropped    1"), std::string::npos) << twgShow;
}

// A panel reconnects while its connection's task is in the middle of a read's frames: the new
// connection waits until that task has left the channel, then takes it whole, and is answered;
// a connection replaced while it waits ends without touching the channel.
TEST_F(TwgServerTest, AReconnectingPanelTakesTheChannelOnlyOnceTheOlderConnectionLeftIt) {
  TWGRouter::SetControllerMaker(
      [](TWGRouter&, int) -> std::unique_ptr<GenericController> { return std::make_unique<HoldingController>(); });
  {
    std::lock_guard lock(hold.mutex);
    hold.waiting = 0;
    hold.released = false;
  }
  TWGLanTask* task = Start();
  const int first = Connect("127.0.0.6", task->Port());
  // A take, held in its controller, and behind it in the same read a request the reader keeps.
  Write(first, MakeFrame("TI\t0003\t0007\t0000") + MakeFrame("BK\tT"));
  const auto held = [] {
    std::lock_guard lock(hold.mutex);
    return hold.waiting == 1;
  };
  for (int i = 0; i < kRounds && !held(); ++i) Pass();
  ASSERT_TRUE(held());
  // Two more connections from the panel's address: each shuts the one before it down.
  const int second = Connect("127.0.0.6", task->Port());
  EXPECT_EQ(Read(first), "closed");
  const int third = Connect("127.0.0.6", task->Port());
  EXPECT_EQ(Read(second), "closed") << "a connection replaced while it waited ends";
  // Time for the newer connections' tasks to reach the channel, were they not to wait.
  for (int i = 0; i < 50; ++i) Pass();
  {
    std::lock_guard lock(hold.mutex);
    hold.released = true;
  }
  hold.changed.notify_all();
  Write(third, MakeFrame("BK\tT"));
  const std::string reply = Read(third);
  EXPECT_EQ(reply.substr(0, reply.size() - 3), std::string("\x01N0KB\tT\ttwgRouter\t"));
  EXPECT_EQ(task->GetCtrl(0)->GetHandler()->BadFrames(), 0u);
}

TEST_F(TwgServerTest, UnregisteredAddressesAndAStandbyBoardAreRefused) {
  TWGLanTask* task = Start();
  const int stranger = Connect("127.0.0.9", task->Port());
  EXPECT_EQ(Read(stranger), "closed");

  bsp::detail::hw().PowerOn({.frameFile = frame()});
  bsp::FrameArbiter partner(frame(), 1);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable);
  partner.WriteControl(bsp::FrameArbiter::kCtlEnable | bsp::FrameArbiter::kCtlSoftActivate);
  bsp::detail::hw().PollFrame();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  const int panel = Connect("127.0.0.6", task->Port());
  EXPECT_EQ(Read(panel), "closed") << "the standby board refuses its panels";
}

TEST_F(TwgServerTest, APortTheTnpServerHoldsEndsTheTwgServer) {
  TcpServer tnp(4, 0, 0);
  ASSERT_NE(tnp.Port(), 0);
  npLanPort = tnp.Port();
  EXPECT_EQ(TWGLanTask::TwgLanTask(11, Address("127.0.0.6")), 0) << "the table is still edited";
  for (int i = 0; i < 20; ++i) Pass();
  EXPECT_FALSE(TWGLanTask::Instance()->Listening());
  EXPECT_EQ(TWGLanTask::Instance()->Port(), 0);
}

}  // namespace
}  // namespace rc
