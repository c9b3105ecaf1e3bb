// A take from an ES panel on the LAN to the crosspoint, end to end: a routercontrol board on the
// two-router set runs in a network namespace that the test makes for itself (only loopback,
// with the multicast routes the board's group needs), under virtual time, with its shell on a
// Unix socket. The test speaks UDP to the board's port 420 as panel 3's device, or TNP over TCP
// to port 12345 as the TNP panel TNPDESK (its address 127.0.0.6), moves time on with
// tickAdvance and reads the simulated matrix and the logical status through the shell.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/programs/boardShell.h"
#include "tests/programs/tnpFrame.h"
#include "cli/testing/ownNetwork.h"
#include "cli/testing/programRun.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string Shell(const fs::path& socket, const std::string& line) {
  return test::BoardShell(socket, line);
}

using ::test::OwnNetwork;

// A board folder for board 1 of the two-router set at `dir`.
bool MakeBoard(const fs::path& dir) {
  const std::string made =
      std::string(SOURCE_ROOT) + "/scripts/two-router-board " + dir.string() + " " BUILD_ROOT " >/dev/null";
  return std::system(made.c_str()) == 0;
}

class Take : public ::testing::Test {
 protected:
  void SetUp() override {
    // This test process is the only user of its namespace: the board's port 420 is free.
    if (const std::string why = OwnNetwork(); !why.empty())
      GTEST_SKIP() << why;
    root = fs::path(::testing::TempDir()) / ("take_e2e_" + std::to_string(::getpid()));
    fs::remove_all(root);
    ASSERT_TRUE(MakeBoard(root / "b"));
    socket = root / "shell.sock";
    board = std::make_unique<test::Program>(std::vector<std::string>{
        test::ProgramOfTheRun(ROUTERCONTROL), "--board", (root / "b").string(), "--virtual-time", "--shell-socket",
        socket.string()});
    ASSERT_TRUE(test::WaitShell(socket, board->pid())) << "the board ended before it served its shell";
    // The board engages and opens the ES LAN port within its first ten seconds.
    const std::string advanced = Shell(socket, "tickAdvance 600");
    const std::string show = Shell(socket, "esLanShow 0");
    ASSERT_NE(show.find("Port                  420"), std::string::npos)
        << advanced << "\n" << show << "\n" << Shell(socket, "logPrint") << board->err();
    panel = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(panel, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  }
  void TearDown() override {
    if (panel >= 0)
      ::close(panel);
    board.reset();
    if (!root.empty())
      fs::remove_all(root);
  }
  // Sends `datagram` to the board's port 420 and waits until it is in the board's receive
  // queue: the next tick serves it. (Send one datagram per tick: the wait sees only that the
  // queue holds something.)
  void Send(const Bytes& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(420);
    ASSERT_EQ(::sendto(panel, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(datagram.size()));
    ASSERT_TRUE(test::WaitUdpQueued(420)) << "the board's port never received the datagram";
  }
  // The datagrams the board has sent the panel, up to and with the answer to an acknowledgement
  // request sent now (sequence 0xE0E0E0E0, answered at the next tick): what came before it is
  // everything the board had sent, with nothing left to come.
  std::vector<Bytes> RepliesSoFar() {
    Send({0x01, 0x00, 0x03, 0x00, 0x09, 0xE0, 0xE0, 0xE0, 0xE0, 0x05, 0x01, 0x00});
    Shell(socket, "tickAdvance 1");
    const Bytes last{0x01, 0x00, 0x09, 0x00, 0x03, 0xE0, 0xE0, 0xE0, 0xE0, 0x05, 0x00};
    std::vector<Bytes> got;
    pollfd p{panel, POLLIN, 0};
    // The board has sent everything by now; the bound only ends a wait for what never comes.
    while (::poll(&p, 1, 60000) == 1) {
      Bytes b(1500);
      b.resize(static_cast<std::size_t>(std::max<ssize_t>(::recv(panel, b.data(), b.size(), 0), 0)));
      if (b == last)
        return got;
      got.push_back(b);
    }
    ADD_FAILURE() << "the acknowledgement request was never answered";
    return got;
  }

  fs::path root, socket;
  std::unique_ptr<test::Program> board;
  int panel = -1;
};

TEST_F(Take, AnEsLanTakeFromAPanelIsSwitchedWithinTwoFramesAndAnswered) {
  // The frame now: the sync has run one field per tick, two fields a frame.
  std::smatch fields;
  const std::string sync = Shell(socket, "syncShow");
  ASSERT_TRUE(std::regex_search(sync, fields, std::regex(R"(Sync was present for ([0-9]+) intervals)"))) << sync;
  const unsigned long now = std::stoul(fields[1]) / 2;
  // Panel 3's device asks for input 7 on output 3 (matrix 0, level 0), sequence 7.
  Send({0x01, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x07, 0x07, 0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03});
  // Time stands still until the shell moves it: one tick (half a frame) at a time until the
  // crosspoint is made.
  static const std::regex made(R"(\n +3 +7 ([0-9]+)\n)");
  std::smatch switched;
  int ticks = 0;
  std::string matrix;
  while (ticks < 8) {
    Shell(socket, "tickAdvance 1");
    ++ticks;
    matrix = Shell(socket, "matrixShow 0,3,1");
    if (std::regex_search(matrix, switched, made))
      break;
  }
  ASSERT_FALSE(switched.empty()) << matrix;
  // Handled at the first tick (the frame's second field) and loaded at once: the bus takes it
  // at the next frame start, the second tick.
  EXPECT_EQ(ticks, 2) << "handled at the first tick, switched at the second";
  EXPECT_EQ(std::stoul(switched[1]), now + 2) << "at the start of the frame after the datagram's";
  EXPECT_EQ(RepliesSoFar(),
            std::vector<Bytes>{Bytes({0x01, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00})})
      << "one header-only acknowledgement";
  Shell(socket, "tickAdvance 30");
  const std::string status = Shell(socket, "logicalStatusShow 0,3,4,0");
  EXPECT_TRUE(std::regex_search(status, std::regex(R"(\n0x0001 0007 IN7 +0003 OUT3 +0003 DESK3)"))) << status;
}

TEST_F(Take, TheSystemLayerAnswersAndCountsWhatItDrops) {
  for (const Bytes& datagram : std::vector<Bytes>{
           {0x01, 0x00, 0x03, 0x00, 0x09, 0xAA, 0xBB, 0xCC, 0xDD, 0x05, 0x01, 0x00},              // acknowledgement request
           {0x01, 0x00, 0x03, 0x00, 0x09, 0xAA, 0xBB, 0xCC, 0xDD, 0x06, 0x03, 0x0B, 0x00, 0x05},  // associate 5
           {0x01, 0x00, 0x03, 0x00, 0x03},                                                        // cut short
       }) {
    Send(datagram);
    Shell(socket, "tickAdvance 1");
  }
  EXPECT_EQ(RepliesSoFar(), (std::vector<Bytes>{
                           {0x01, 0x00, 0x09, 0x00, 0x03, 0xAA, 0xBB, 0xCC, 0xDD, 0x05, 0x00},
                           {0x01, 0x00, 0x09, 0x00, 0x03, 0xAA, 0xBB, 0xCC, 0xDD, 0x06,
                            0x09, 0x0C, 0x00, 0x02, 0x01, 0x00, 0x03, 0x00, 0x05, 0x02},
                       }));
  const std::string show = Shell(socket, "esLanShow 0");
  EXPECT_NE(show.find("Short datagrams 1"), std::string::npos) << show;
  EXPECT_NE(show.find("\n    05 127.0.0.1"), std::string::npos) << show;
}

// A TCP connection to the board's TNP port (12345) from `from`.
int TnpConnect(std::uint32_t from) { return test::TnpConnect(12345, from); }


// The TNP panel TNPDESK switches input 7 to output 3 of L0 with a TI frame, answered by one
// ER 00; a frame written in two halves is answered once (the TI written after it is answered
// next, with nothing between); a connection from an address of no TNP panel is closed. Each
// wait moves the board's time on until what it waits for has come.
TEST_F(Take, ATnpTakeFromThePanelsAddressIsSwitchedAndAnsweredOnce) {
  const int desk = TnpConnect(0x7F000006);
  ASSERT_GE(desk, 0) << std::strerror(errno);
  const std::string ti = "\x01N0TI\t0003\t0007\t000080\x04";
  const std::string tiAnswer = "\x01N0ER\t00\tTI\tD3\x04";
  ASSERT_EQ(::write(desk, ti.data(), ti.size()), static_cast<ssize_t>(ti.size()));
  EXPECT_EQ(test::ReadUntil(socket, desk, "\x04"), tiAnswer);
  static const std::regex made(R"(\n +3 +7 [0-9]+\n)");
  std::string matrix = Shell(socket, "matrixShow 0,3,1");
  for (int round = 0; round < test::kMaxRounds && !std::regex_search(matrix, made); ++round) {
    Shell(socket, "tickAdvance 1");
    matrix = Shell(socket, "matrixShow 0,3,1");
  }
  EXPECT_TRUE(std::regex_search(matrix, made)) << matrix;
  ASSERT_EQ(::write(desk, "\x01N0BK", 5), 5);
  Shell(socket, "tickAdvance 2");
  ASSERT_EQ(::write(desk, "\tN9E\x04", 5), 5);
  ASSERT_EQ(::write(desk, ti.data(), ti.size()), static_cast<ssize_t>(ti.size()));
  const std::string answers = test::ReadUntil(socket, desk, tiAnswer);
  ASSERT_TRUE(answers.ends_with(tiAnswer)) << answers;
  const std::string answer = answers.substr(0, answers.size() - tiAnswer.size());
  EXPECT_EQ(answer.rfind("\x01N0KB\tN\t", 0), 0u) << answer;
  EXPECT_EQ(answer.find('\x01', 1), std::string::npos) << "answered once: " << answer;
  ::close(desk);
  const int stranger = TnpConnect(INADDR_LOOPBACK);
  ASSERT_GE(stranger, 0);
  EXPECT_EQ(test::ReadUntil(socket, stranger, "closed"), "closed");
  ::close(stranger);
}

// Panel 3's device speaking ES over the LAN to a board's ES port from a socket of its own.
class EsPanel {
 public:
  explicit EsPanel(std::uint16_t port) : port_(port), fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  }
  ~EsPanel() { ::close(fd_); }
  EsPanel(const EsPanel&) = delete;
  EsPanel& operator=(const EsPanel&) = delete;
  bool Ok() const { return ok_; }
  // One ES message, an acknowledgement asked.
  bool Send(const Bytes& message) const {
    Bytes d = {0x01, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x07, static_cast<std::uint8_t>(message.size())};
    d.insert(d.end(), message.begin(), message.end());
    return SendRaw(d);
  }
  // The datagrams the board sent this panel up to the answer to an acknowledgement request sent
  // now: the board answers that after what it had sent before.
  std::vector<Bytes> SoFar() const {
    const Bytes last{0x01, 0x00, 0x09, 0x00, 0x03, 0xE0, 0xE0, 0xE0, 0xE0, 0x05, 0x00};
    std::vector<Bytes> got;
    if (!SendRaw({0x01, 0x00, 0x03, 0x00, 0x09, 0xE0, 0xE0, 0xE0, 0xE0, 0x05, 0x01, 0x00}))
      return got;
    for (Bytes b; Receive(b) && b != last;) got.push_back(b);
    return got;
  }
  // The datagrams the board has sent this panel and that wait to be read, without waiting.
  std::vector<Bytes> Waiting() const {
    std::vector<Bytes> got;
    for (pollfd p{fd_, POLLIN, 0}; ::poll(&p, 1, 0) == 1; p.revents = 0) {
      Bytes b(1500);
      const ssize_t n = ::recv(fd_, b.data(), b.size(), MSG_DONTWAIT);
      if (n < 0) {
        errors_.push_back(errno);  // an ICMP error of an earlier datagram, say: no answer
        continue;
      }
      b.resize(static_cast<std::size_t>(n));
      got.push_back(b);
    }
    return got;
  }
  // Reads until a datagram holds `part`; true when one came (the bound only ends a wait for
  // what never comes).
  bool Awaits(const Bytes& part) const {
    for (Bytes b; Receive(b);) {
      if (std::search(b.begin(), b.end(), part.begin(), part.end()) != b.end())
        return true;
    }
    return false;
  }

 private:
  bool SendRaw(const Bytes& d) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port_);
    return ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(d.size());
  }
  bool Receive(Bytes& b) const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 60000) != 1)
      return false;
    b.resize(1500);
    b.resize(static_cast<std::size_t>(std::max<ssize_t>(::recv(fd_, b.data(), b.size(), 0), 0)));
    return true;
  }

  std::uint16_t port_;
  int fd_;
  bool ok_ = false;
  mutable std::vector<int> errors_;

 public:
  const std::vector<int>& Errors() const { return errors_; }
};

// The active board "a" and the standby "b" of one router frame, board 1 of the two-router
// set, in real time, their legacy link on loopback in the namespace. A lock the control center
// sends to the boards' request group reaches both, and so does its take: the active board
// locks or switches the output and answers; the standby answers nothing and takes the lock and
// the switch from the active board's status. A panel of each board that asked for reports of
// the output's status: the active board's hears of the switch, the standby's of nothing.
class StandbyPair : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = OwnNetwork(); !why.empty())
      GTEST_SKIP() << why;
    root = fs::path(::testing::TempDir()) / ("pair_e2e_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path frame = root / "F";
    ASSERT_EQ(std::system((std::string(SOURCE_ROOT) + "/scripts/router-frame " + frame.string()).c_str()), 0);
    ASSERT_TRUE(MakeBoard(frame / "a"));
    ASSERT_TRUE(MakeBoard(frame / "b"));
    const std::string link = "legacy-interface = lo\nlegacy-address = 127.0.0.1\nlegacy-port = 7936\n";
    std::ofstream(frame / "a" / "settings") << link;
    std::ofstream(frame / "b" / "settings") << link << "es-lan-port = 421\ntnp-port = 12346\n";
    active = Start(frame / "a", "a.sock", {});
    standby = Start(frame / "b", "b.sock", {"--standby"});
  }
  void TearDown() override {
    boards.clear();
    if (!root.empty() && !HasFailure())
      fs::remove_all(root);  // kept for its boards' logs when it failed
  }
  fs::path Start(const fs::path& dir, const char* name, std::vector<std::string> more) {
    const fs::path sock = root / name;
    std::vector<std::string> args{test::ProgramOfTheRun(ROUTERCONTROL), "--board", dir.string(), "--shell-socket",
                                  sock.string()};
    args.insert(args.end(), more.begin(), more.end());
    boards.push_back(std::make_unique<test::Program>(args));
    EXPECT_TRUE(test::WaitShell(sock, boards.back()->pid())) << "board " << dir << " ended: " << boards.back()->err();
    return sock;
  }
  // Asks `line` of the board at `sock` until its answer holds `holds` (the boards run in real
  // time: the bound only ends a wait for what never comes); the last answer.
  static std::string ShownOnce(const fs::path& sock, const std::string& line, const std::regex& holds) {
    std::string shown;
    test::WaitFor([&] { return std::regex_search(shown = Shell(sock, line), holds); }, 60000);
    return shown;
  }

  fs::path root, active, standby;
  std::vector<std::unique_ptr<test::Program>> boards;
};

TEST_F(StandbyPair, TheStandbyAnswersNoRequestAndFollowsTheActiveBoardsStatus) {
  // Both boards engaged, each in its role, each having heard the other's status.
  const std::regex engaged(R"(Init Status End Messages -+ [1-9])");
  ASSERT_TRUE(std::regex_search(ShownOnce(active, "legacyShow", engaged), engaged));
  ASSERT_TRUE(std::regex_search(ShownOnce(standby, "legacyShow", engaged), engaged));
  ASSERT_NE(Shell(active, "").find("(A)"), std::string::npos) << Shell(active, "");
  ASSERT_NE(Shell(standby, "").find("(S)"), std::string::npos) << Shell(standby, "");

  test::Program probe({NETPROBE, "--port", "7936", "lock", "0x8020", "lock", "0", "3", "5", "0"});
  const test::Outcome sent = probe.Finish();
  ASSERT_EQ(sent.code, 0) << sent.err;
  // Output 3 of L0 locked by panel 5: the status word's lock bit (0x0002).
  const std::regex locked(R"(\n +3 +-?[0-9]+ +-?[0-9]+ +5 [0-9A-F]{3}[2367ABEF]\|)");
  const std::string onActive = ShownOnce(active, "statusShow 0,3,1", locked);
  EXPECT_TRUE(std::regex_search(onActive, locked)) << onActive;
  const std::string onStandby = ShownOnce(standby, "statusShow 0,3,1", locked);
  EXPECT_TRUE(std::regex_search(onStandby, locked)) << "the standby takes the active board's status:\n" << onStandby;
  // The request reached the standby's socket before the status that told it of the lock; once
  // its list is home again the standby has done all it does with it.
  const std::regex answered(R"(Security Responses Sent -+ 1\n)"), silent(R"(Security Responses Sent -+ 0\n)");
  const std::regex done(R"(Security Requests Received -+ 1\n[\s\S]*Security Lists Outstanding -+ 0\n)");
  const std::string activeShow = ShownOnce(active, "legacyShow", answered);
  EXPECT_TRUE(std::regex_search(activeShow, answered)) << activeShow;
  const std::string standbyShow = ShownOnce(standby, "legacyShow", done);
  ASSERT_TRUE(std::regex_search(standbyShow, done)) << standbyShow;
  EXPECT_TRUE(std::regex_search(standbyShow, silent)) << "the standby answers nobody:\n" << standbyShow;

  // Panel 3 of each board asks for reports of OUT4's status (destination pointer 4, then an
  // update request for the status keyword); what the boards answer at once is read away.
  EsPanel panelA(420), panelB(421);
  ASSERT_TRUE(panelA.Ok() && panelB.Ok());
  for (const EsPanel* panel : {&panelA, &panelB}) {
    ASSERT_TRUE(panel->Send({0x60, 0x44, 0x00, 0x04}));
    ASSERT_TRUE(panel->Send({0x3F, 0x07, 0x01, 0x47, 0x02}));
    panel->SoFar();
  }

  // The control center's take of IN7 to OUT4 of L0 as panel 5: the active board switches it
  // and answers; the standby takes the switch from the active board's status, answers nothing.
  test::Program take({NETPROBE, "--port", "7936", "send", "0x8020",
                      "0016000D0019805180200000310100000001000000010000000700040005" "0000"});
  ASSERT_EQ(take.Finish().code, 0);
  const std::regex carries(R"(\n +4 +7 [0-9]+\n)");
  const std::string matrix = ShownOnce(active, "matrixShow 0,4,1", carries);
  EXPECT_TRUE(std::regex_search(matrix, carries)) << matrix;
  const std::regex seven(R"(\n0x0001 0007 IN7 +0004 OUT4)");
  const std::string followed = ShownOnce(standby, "logicalStatusShow 0,4,5,0", seven);
  EXPECT_TRUE(std::regex_search(followed, seven)) << "the standby takes the switch from the status:\n" << followed;
  const std::regex switched(R"(Switch Responses Sent -+ 1\n)");
  EXPECT_TRUE(std::regex_search(ShownOnce(active, "legacyShow", switched), switched));
  const std::regex switchDone(R"(Switch Requests Received -+ 1\n[\s\S]*Switch Lists Outstanding -+ 0\n)");
  const std::string standbyAfter = ShownOnce(standby, "legacyShow", switchDone);
  ASSERT_TRUE(std::regex_search(standbyAfter, switchDone)) << standbyAfter;
  EXPECT_TRUE(std::regex_search(standbyAfter, std::regex(R"(Switch Responses Sent -+ 0\n)"))) << standbyAfter;
  // The active board's panel hears of OUT4's new status; the standby's panel hears nothing.
  EXPECT_TRUE(panelA.Awaits({0x23, 0x01, 0x47})) << "the active board reports the change";
  const std::vector<Bytes> heard = panelB.SoFar();
  EXPECT_TRUE(heard.empty()) << "the standby's panel heard " << heard.size() << " datagrams";
}

// A hung active board (its process stopped whole, its watchdog's timer with it) is given up once
// its watchdog runs out: the standby takes the frame while the active board still hangs. Woken,
// the board is in reset: the ES take that waited in its socket meanwhile is neither answered nor
// carried out, and the watchdog's reset ends the board.
TEST_F(StandbyPair, AHungActiveBoardIsGivenUpAndAnswersNothingOnceItWakes) {
  const std::regex engaged(R"(Init Status End Messages -+ [1-9])");
  ASSERT_TRUE(std::regex_search(ShownOnce(active, "legacyShow", engaged), engaged));
  ASSERT_TRUE(std::regex_search(ShownOnce(standby, "legacyShow", engaged), engaged));
  ASSERT_NE(Shell(standby, "").find("(S)"), std::string::npos) << Shell(standby, "");
  EsPanel panel(420);
  ASSERT_TRUE(panel.Ok());
  panel.SoFar();  // the panel is known to the active board before it hangs
  boards[0]->Signal(SIGSTOP);
  // The take is sent once the board has stopped whole (a thread may run on a moment after the
  // signal), so that it waits in the stopped board's socket.
  const auto stopped = [pid = boards[0]->pid()] {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
  };
  ASSERT_TRUE(test::WaitFor(stopped, 60000));
  ASSERT_TRUE(panel.Send({0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03}));  // IN7 to destination 3, queued
  const std::regex took(R"(\(A\))");
  const std::string prompt = ShownOnce(standby, "", took);
  const bool given = std::regex_search(prompt, took);
  boards[0]->Signal(SIGCONT);
  EXPECT_TRUE(given) << "the standby did not take the frame from the hung board: " << prompt;
  EXPECT_EQ(boards[0]->WaitExit(), 75) << "the watchdog resets the woken board";
  const std::vector<Bytes> heard = panel.Waiting();
  std::string bytes;
  for (const Bytes& d : heard) {
    bytes += "\n ";
    for (std::uint8_t b : d) bytes += " " + std::to_string(b);
  }
  EXPECT_TRUE(heard.empty()) << "the woken board answered " << heard.size() << " datagrams:" << bytes;
  for (int error : panel.Errors()) std::printf("the panel's socket said: %s\n", std::strerror(error));
}

}  // namespace
