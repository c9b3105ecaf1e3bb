// A pair and another frame: board 1 of the two-router set as the pair of frame F ("a" the
// master, active; "b" started --standby) and board 2 alone in frame G ("c"), where board 2's
// L2 follows board 1's L0, all under virtual time with their legacy link on loopback. A take
// on L0 that board 1 carries out switches L0 and L1 in frame F and goes to board 2 as a peer
// switch for L2. The standby carries out nothing: whatever protocol or panel asks it, it
// switches no crosspoint in either frame, sends no peer switch and acknowledges nothing; a take
// both boards of the pair hear switches the other frame once. Nor does the standby make a lock,
// protect, unlock, unprotect or salvo asked of it: its table follows the active board's.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/testing/ownNetwork.h"
#include "formats/lanAddress.h"
#include "cli/testing/programRun.h"
#include "tests/programs/boardShell.h"
#include "tests/programs/tnpFrame.h"
#include "suite/servers/MatrixStatusServer/StatusTable.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::TnpFrame;

constexpr std::uint8_t kDevice = 3;  // DESK3, board 1's ES panel on the LAN

// A number the board's show prints after `label` and its rule of dashes; -1 when absent.
long Counter(const std::string& show, const std::string& label) {
  std::smatch m;
  return std::regex_search(show, m, std::regex(label + R"( -+ ([0-9]+))")) ? std::stol(m[1]) : -1;
}

// The rows of a board's record of switches (matrixLog), each "frame output level input".
std::size_t Switches(const std::string& log) {
  static const std::regex row(R"(\n[0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9A-F]{4}(?=\n| ))");
  return static_cast<std::size_t>(std::distance(std::sregex_iterator(log.begin(), log.end(), row), {}));
}

// An ES body to board 1's device `device` in one LAN datagram.
Bytes EsDatagram(const Bytes& body, std::uint8_t device = kDevice) {
  Bytes d = {0x01, 0x00, device, 0x00, device, 0x00, 0x00, 0x00, 0x00, 0x07, static_cast<std::uint8_t>(body.size())};
  d.insert(d.end(), body.begin(), body.end());
  return d;
}
const Bytes kTake = {0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03};   // L0: IN7 to OUT3
const Bytes kTake5 = {0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x05};  // L0: IN7 to OUT5
const Bytes kTake6 = {0x42, 0x00, 0x00, 0x00, 0x08, 0x00, 0x06};  // L0: IN8 to OUT6 (L0 gives an input one output)
const Bytes kAskMatrix = {0x22, 0x41};                            // read the matrix pointer
const Bytes kMatrixIs = {0x23, 0x01, 0x41, 0x00, 0x02};           // its answer

class StandbyTakes : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("standby_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    program_ = test::KeepProgram(ROUTERCONTROL, root_);  // one program for every board's lives
    ASSERT_FALSE(program_.empty()) << "the board program could not be kept for the case";
    // The PC programs the test runs (netprobe) read the settings of an installation of the
    // test's own, not whatever the machine's holds (a multicast interface of another network).
    ::setenv("CORVANE_ROOT", (root_ / "pc").c_str(), 1);
    // The two-router set with board 2's L2 following board 1's L0; board 2 needs a line of
    // serial ports of its own to start.
    const fs::path set = root_ / "set.txt";
    {
      std::ifstream in(std::string(SOURCE_ROOT) + "/examples/two-router/facility.txt");
      std::ofstream out(set);
      for (std::string line; std::getline(in, line);) {
        if (line.starts_with("level switcher=PEER name=VIDEO board=2 "))
          line += " follow=0";
        // The panels' key of L2 carries the switch flag: a take of every level asks L2 too.
        if (line.starts_with("level-set name=KEYS "))
          line.replace(line.find("PEER:2,"), 7, "PEER:2:S,");
        // The panels may switch L4, the level of the router on serial port 0, too.
        if (serialKey_ && line.starts_with("level-set name=KEYS "))
          line.replace(line.find("SER:4,"), 6, "SER:4:S,");
        // OUT3 asks password level 1 of a take (DESK3 holds 90).
        if (guardedOut3_ && line.starts_with("output name=OUT3 "))
          line += " password=1";
        if (salvos_ && (line.starts_with("panel number=3 ") || line.starts_with("panel number=4 ") ||
                        line.starts_with("panel number=11 ")))
          line += " sequences=SALVOS";
        out << line << "\n";
      }
      if (salvos_)
        out << kSalvos;
      out << "serial board=2 port=1 protocol=, baud=38400 program=ESSW\n";
      if (thirdEs_)
        out << "panel number=16 name=ESLAN6 board=1 model=61167 id=6 input=INS output=OUTS levels=KEYS\n";
      if (otherFramePanel_)
        out << "panel number=15 name=ESLANC board=2 model=61167 id=" << int{kOtherFrameDevice}
            << " input=INS output=OUTS levels=KEYS\n";
    }
    link_ = test::FreeLoopbackPort(SOCK_DGRAM);
    // a and b are the pair of the router frame F; c's folder G is no frame: c runs alone.
    ASSERT_EQ(std::system((std::string(SOURCE_ROOT) + "/scripts/router-frame " + (root_ / "F").string()).c_str()), 0);
    const fs::path dirs[3] = {root_ / "F" / "a", root_ / "F" / "b", root_ / "G" / "c"};
    for (int i = 0; i < 3; ++i) {
      dirs_[i] = dirs[i];
      const std::string made =
          std::string(SOURCE_ROOT) + "/scripts/two-router-board " + dirs_[i].string() + " " BUILD_ROOT " >/dev/null";
      ASSERT_EQ(std::system(made.c_str()), 0);
      const std::string built =
          std::string(CFGBUILD) + " " + set.string() + " " + (dirs_[i] / "ata0/CONFIG.DAT").string() + " >/dev/null";
      ASSERT_EQ(std::system(built.c_str()), 0);
      const int board = i < 2 ? 1 : 2;
      if (board == 2)
        fs::remove(dirs_[i] / "serial-cards");  // the cards as the board's own defaults make them
      es_[i] = test::FreeLoopbackPort(SOCK_DGRAM);
      tnp_[i] = test::FreeLoopbackPort(SOCK_STREAM);
      std::ofstream(dirs_[i] / "settings")
          << "mac = 02:00:00:00:00:0" << board << "\nlegacy-interface = lo\nlegacy-address = 127.0.0." << board
          << "\nlegacy-port = " << link_ << "\nes-lan-port = " << es_[i] << "\ntnp-port = " << tnp_[i] << "\n";
      if (twg_)
        std::ofstream(dirs_[i] / "settings", std::ios::app) << "tnp-server = off\n";
      sockets_[i] = root_ / (std::string(1, static_cast<char>('a' + i)) + ".sock");
    }
    panel_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(panel_, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    Start(0);
    Start(2);
    Advance(600);  // a and c engage within ten seconds, a active
    Start(1);
    Advance(600);
    for (int round = 0; round < 10; ++round) Advance(60);  // hallos, the start-up sweeps
    if (twg_) {
      // The TWG server serves the TNP panels on the TNP port.
      for (int i = 0; i < 2; ++i) {
        const std::string started = Shell(i, "twgLanTaskStart");
        ASSERT_NE(started.find("value = 0 "), std::string::npos) << started;
      }
      Advance(30);
    }
    ASSERT_NE(Shell(0, "frontPanelShow").find(", ACTIVE"), std::string::npos) << Shell(0, "frontPanelShow");
    ASSERT_EQ(Shell(1, "frontPanelShow").find(", ACTIVE"), std::string::npos) << Shell(1, "frontPanelShow");
  }
  void TearDown() override {
    if (panel_ >= 0)
      ::close(panel_);
    for (auto& board : boards_) board.reset();
    if (!root_.empty() && !HasFailure())
      fs::remove_all(root_);  // kept for the boards' logs when it failed
  }

  void Start(int i) {
    std::vector<std::string> args{program_.string(), "--board",        dirs_[i].string(),
                                  "--virtual-time",  "--shell-socket", sockets_[i].string()};
    if (i == 1)
      args.push_back("--standby");
    boards_[i] = std::make_unique<test::Program>(args);
    ASSERT_TRUE(test::WaitShell(sockets_[i], boards_[i]->pid())) << "board " << i << " ended at start";
  }
  std::string Shell(int i, const std::string& line) const { return test::BoardShell(sockets_[i], line); }
  // The standby in step: it has taken the active board's table whole and follows it.
  void AwaitInStep() {
    bool inStep = false;
    for (int round = 0; round < test::kMaxRounds / 30 && !inStep; ++round) {
      const std::string shown = Shell(1, "partnerTableShow");
      inStep = shown.find("idle") != std::string::npos &&
               shown.find("Tables taken whole from the partner 0") == std::string::npos;
      if (!inStep)
        Advance(30);
    }
    ASSERT_TRUE(inStep) << Shell(1, "partnerTableShow");
  }
  // Both frames' time moves on (frame F's at its live board, which moves its partner too).
  void Advance(int ticks) {
    Shell(frameF_, "tickAdvance " + std::to_string(ticks));
    Shell(2, "tickAdvance " + std::to_string(ticks));
  }
  // Kills board `i` of frame F at once (SIGKILL), as a crash would; frame F's time moves on at
  // the other from then on.
  void Kill(int i) {
    ::kill(boards_[i]->pid(), SIGKILL);
    boards_[i]->WaitExit();
    boards_[i].reset();
    frameF_ = i ^ 1;
  }

  // Moves frame F's time on at the standby a tick at a time until it shows itself active, the
  // frame handed to it at its partner's death; false when it was not within a second of board
  // time. The standby takes the frame at the first field after the death, but "tickAdvance 1"
  // moves it one tick on from the tick it finished last: a tick it had begun before the kill
  // (moved on for a shell command of the killed board's, whose answer left during it) counts,
  // and in that one the partner was still alive.
  bool AwaitTakeover() {
    for (int tick = 0; tick < 60; ++tick) {
      Advance(1);
      if (Shell(1, "frontPanelShow").find(", ACTIVE") != std::string::npos)
        return true;
    }
    return false;
  }

  // Board `i`'s serial line of port 2, raw, once its card serves DESK4's queries there; -1 when
  // it never did.
  int OpenPanelLine(int i) {
    int line = -1;
    for (int round = 0; round < test::kMaxRounds && line < 0; ++round) {
      line = ::open((dirs_[i] / "port2").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (line < 0)
        Shell(i, "tickAdvance 1");
    }
    if (line < 0)
      return -1;
    termios mode{};
    ::tcgetattr(line, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(line, TCSANOW, &mode);
    bool serving = false;
    for (int round = 0; round < test::kMaxRounds / 30 && !serving; ++round)
      serving = Exchange(i, line, kAskMatrixOnLine, kMatrixIsOnLine, 30) == kMatrixIsOnLine;
    if (!serving) {
      ::close(line);
      return -1;
    }
    return line;
  }
  // What board `i`'s line brings back once `bytes` are written, read until it ends with `until`
  // or `ticks` of the frame's time passed.
  Bytes Exchange(int i, int line, const Bytes& bytes, const Bytes& until, int ticks) {
    Bytes heard;
    if (::write(line, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      return heard;
    const auto done = [&] {
      return heard.size() >= until.size() && std::equal(until.begin(), until.end(), heard.end() - until.size());
    };
    for (int round = 0; round < ticks && !done(); ++round) {
      Shell(i, "tickAdvance 1");
      pollfd p{line, POLLIN, 0};
      while (::poll(&p, 1, 50) == 1) {
        std::uint8_t chunk[64];
        const ssize_t n = ::read(line, chunk, sizeof chunk);
        if (n <= 0)
          break;
        heard.insert(heard.end(), chunk, chunk + n);
      }
    }
    return heard;
  }
  // DESK4 at address 4 on the line of port 2: its take of IN7 to OUT3 of L0, its queries of the
  // matrix and the level pointer with their answers, and the acknowledgement of a message.
  static inline const Bytes kTakeOnLine = {0x02, 0x04, 0x09, 0x01, 0x42, 0x00, 0x00,
                                           0x00, 0x07, 0x00, 0x03, 0x02, 0xA4};
  static inline const Bytes kAskMatrixOnLine = {0x02, 0x04, 0x02, 0x22, 0x41, 0x97};
  static inline const Bytes kMatrixIsOnLine = {0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94};
  static inline const Bytes kAskLevelOnLine = {0x02, 0x04, 0x02, 0x22, 0x42, 0x96};
  static inline const Bytes kLevelIsOnLine = {0x02, 0x05, 0x23, 0x01, 0x42, 0x00, 0x02, 0x93};
  static inline const Bytes kAcknowledgedOnLine = {0x02, 0x00, 0x00};

  // What the frames hold now: every board's switches, the standby's peer switches and the
  // other frame's switch requests.
  struct Seen {
    std::size_t switches[3];
    long peerSwitchesByActive, peerSwitchesByStandby, requestsOfOtherFrame;
  };
  Seen Now() const {
    Seen s{};
    for (int i = 0; i < 3; ++i) s.switches[i] = Switches(Shell(i, "matrixLog 100000"));
    s.peerSwitchesByActive = Counter(Shell(0, "legacyShow"), "Peer Switches Sent");
    s.peerSwitchesByStandby = Counter(Shell(1, "legacyShow"), "Peer Switches Sent");
    s.requestsOfOtherFrame = Counter(Shell(2, "legacyShow"), "Switch Requests Received");
    return s;
  }

  // Sends an ES body to board `i`'s port.
  void SendEs(int i, const Bytes& body, std::uint8_t device = kDevice) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(es_[i]);
    const Bytes d = EsDatagram(body, device);
    ASSERT_EQ(::sendto(panel_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(d.size()));
    ASSERT_TRUE(test::WaitUdpQueued(es_[i]));
  }
  // The data of every ES datagram board `i` sent the panel until the answer to the matrix
  // pointer query, the query's answer included (frame F's time moving on while it waits);
  // the other boards' datagrams are passed over.
  std::vector<Bytes> EsRepliesUntilMatrix(int i) {
    std::vector<Bytes> replies;
    for (int round = 0; round < test::kMaxRounds; ++round) {
      Shell(i, "tickAdvance 1");
      pollfd p{panel_, POLLIN, 0};
      while (::poll(&p, 1, 50) == 1) {
        std::uint8_t d[1500];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(panel_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 11 || ntohs(from.sin_port) != es_[i])
          continue;  // another board's
        replies.emplace_back(d + 11, d + n);
        if (replies.back() == kMatrixIs)
          return replies;
      }
    }
    ADD_FAILURE() << "board " << i << " never answered the matrix pointer query";
    return replies;
  }

  // Connects to board `i`'s TNP port as TNPDESK and sends `frame`: the board closes the
  // connection without an answer.
  void ExpectTnpClosedUnanswered(int i, const std::string& frame) {
    const int fd = test::TnpConnect(tnp_[i]);  // as TNPDESK
    if (fd < 0)
      return;  // refused: nothing answered either
    (void)!::write(fd, frame.data(), frame.size());
    EXPECT_EQ(test::ReadUntil(sockets_[i], fd, "closed"), "closed");
    ::close(fd);
  }
  // Sends an ES body to board `i`'s port and then the matrix pointer query: the query's answer
  // is the only datagram the board sends back (an acknowledgement is one with no data).
  void ExpectEsQueryAnsweredAlone(int i, const Bytes& body) {
    SendEs(i, body);
    SendEs(i, kAskMatrix);
    const std::vector<Bytes> replies = EsRepliesUntilMatrix(i);
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.size(), 1u) << "board " << i << " answered the request";
  }
  // What frame F's L0 and board 2's L2 carry on outputs 0 to 7 (the frame of each switch, which
  // the active board's refresh renews, left out).
  std::string Crosspoints() const {
    static const std::regex frame(R"((\n +[0-9]+ +[0-9]+) [0-9]+(?=\n))");
    return std::regex_replace(Shell(0, "matrixShow 0,0,8") + Shell(2, "matrixShow 2,0,8"), frame, "$1");
  }
  // The control center's switch request of `input` to `output` of L0 (panel 5) to the request
  // group, which both boards of the pair hear (only in a network namespace of the test's own).
  void LegacyTake(int input, int output) {
    char hex[8];
    std::string body;
    const auto word = [&](int w) {
      std::snprintf(hex, sizeof hex, "%04X", w & 0xFFFF);
      body += hex;
    };
    for (int w : {1 * 14 + 8, 13, 25, kPcGroup, 0x8020}) word(w);
    body += "00003101";
    for (int w : {0, 1, /* the entry: */ 0, 1, 0, input, output, 5, 0}) word(w);
    test::Program probe({NETPROBE, "--port", std::to_string(link_), "send", "0x8020", body});
    const auto probed = probe.Finish();
    ASSERT_EQ(probed.code, 0) << probed.err;
  }
  static constexpr int kPcGroup = 0x8051;  // the PC's group, where the boards answer the control center
  // The input board 2's L2, the follower of L0, carries on `output` (-1: none known).
  int FollowerOf(int output) const {
    const std::string o = std::to_string(output);
    std::smatch m;
    const std::string shown = Shell(2, "matrixShow 2," + o + ",1");
    return std::regex_search(shown, m, std::regex("\n +" + o + " +([0-9]+) [0-9]+\n")) ? std::stoi(m[1]) : -1;
  }
  // The input board `i`'s table gives `output` of L0 (-1: none taken).
  int TableOfOut(int i, int output) const {
    const std::string o = std::to_string(output);
    const std::string row = Shell(i, "statusShow 0," + o + ",1");
    std::smatch m;
    return std::regex_search(row, m, std::regex("\n +" + o + " +([0-9]+) +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\\|"))
               ? std::stoi(m[1])
               : -1;
  }
  // Board 0 locks OUT1, which carries no take, by ES; 60 ticks after the lock is in its table,
  // board 0 is killed.
  void LockOut1AndKillBoard0() {
    SendEs(0, {0x44, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    for (int round = 0; round < test::kMaxRounds && Locks(0).empty(); ++round) Advance(1);
    ASSERT_EQ(Locks(0), "out 1 locked by 3\n");
    Advance(60);
    Kill(0);
  }
  // The lock and protect marks of L0's outputs 0 to 7 in board `i`'s table, with the panel that
  // holds each.
  std::string Locks(int i) const {
    static const std::regex physical(R"(\n +([0-9]+) +(-?[0-9]+) +([0-9]+) +([0-9]+) ([0-9A-F]{4})\|)");
    const std::string rows = Shell(i, "statusShow 0,0,8");
    std::string locks;
    for (std::sregex_iterator m(rows.begin(), rows.end(), physical), end; m != end; ++m) {
      const unsigned word = std::stoul((*m)[5], nullptr, 16);
      if ((word & 0x0006) != 0)
        locks += "out " + (*m)[1].str() + ((word & 0x0002) != 0 ? " locked" : "") +
                 ((word & 0x0004) != 0 ? " protected" : "") + " by " + (*m)[4].str() + "\n";
    }
    return locks;
  }

  // Writes DESK4's `request` (a whole frame) and then its level pointer query to board `i`'s
  // serial line of port 2: the query's answer comes alone, nothing for the request before it.
  void ExpectSerialQueryAnsweredAlone(int i, const Bytes& request) {
    const int line = OpenPanelLine(i);
    ASSERT_GE(line, 0) << "board " << i << "'s port 2 never answered the query";
    // What comes before the level query's answer, but for late answers of the matrix query,
    // would be the request's.
    Bytes both = request;
    both.insert(both.end(), kAskLevelOnLine.begin(), kAskLevelOnLine.end());
    Bytes heard = Exchange(i, line, both, kLevelIsOnLine, test::kMaxRounds);
    ::close(line);
    while (heard.size() > kLevelIsOnLine.size() &&
           std::equal(kMatrixIsOnLine.begin(), kMatrixIsOnLine.end(), heard.begin()))
      heard.erase(heard.begin(), heard.begin() + static_cast<long>(kMatrixIsOnLine.size()));
    EXPECT_EQ(heard, kLevelIsOnLine) << "the query's answer alone (an acknowledgement is 02 00 00)";
  }

  // After a take of `input` to `output` of L0 that both boards of the pair heard: frame F's
  // active board switched it, board 2 its follower, and board 2 counts one request from the
  // pair more than `before` (and `heardItself` of the asker's own); the standby sent it nothing
  // and switched nothing.
  void SwitchedOnceBy(const Seen& before, int output, int input, int heardItself = 0) {
    const std::regex carries("\n +" + std::to_string(output) + " +" + std::to_string(input) + " [0-9]+\n");
    std::string l2;
    for (int round = 0; round < test::kMaxRounds && !std::regex_search(l2, carries); ++round) {
      Advance(1);
      l2 = Shell(2, "matrixShow 2," + std::to_string(output) + ",1");
    }
    EXPECT_TRUE(std::regex_search(l2, carries)) << "board 2 switched the follower:\n" << l2;
    Advance(120);  // time for a second request, had one been sent
    const Seen after = Now();
    EXPECT_EQ(after.requestsOfOtherFrame, before.requestsOfOtherFrame + heardItself + 1)
        << "board 2's requests for one take";
    EXPECT_EQ(after.peerSwitchesByActive, before.peerSwitchesByActive + 1) << "the active board's peer switches";
    EXPECT_EQ(after.peerSwitchesByStandby, 0) << "the standby sent peer switches";
    EXPECT_EQ(after.switches[1], before.switches[1]) << "the standby switched";
    const std::string l0 = Shell(0, "matrixShow 0," + std::to_string(output) + ",1");
    EXPECT_TRUE(std::regex_search(l0, carries)) << "the active board switched L0:\n" << l0;
  }

  // A request to the standby by one protocol, and what the standby answers it.
  struct Ask {
    const char* name;
    std::function<void()> ask;
  };
  // The active board locks OUT5 and protects OUT6 for DESK3, and the standby follows both into
  // its table. Then each of `asks` is put to the standby: neither board's locks and protects
  // change, no crosspoint moves, and the standby switches nothing and sends no peer switch.
  void ExpectTheStandbyChangesNoLock(const std::vector<Ask>& asks) {
    // The standby follows a lock or protect of an output that carries a take (the status it
    // hears of an output without one says nothing): IN7 goes to OUT5 and IN8 to OUT6 first.
    const std::regex taken(R"(\n +5 +7 .*\n +6 +8 )");
    SendEs(0, kTake5);
    SendEs(0, kTake6);
    for (int round = 0; round < test::kMaxRounds && !std::regex_search(Shell(1, "statusShow 0,5,2"), taken); ++round)
      Advance(1);
    ASSERT_TRUE(std::regex_search(Shell(1, "statusShow 0,5,2"), taken)) << "the standby follows the takes";
    SendEs(0, {0x44, 0x00, 0x00, 0x00, 0x07, 0x00, 0x05});
    SendEs(0, {0x7B, 0x00, 0x00, 0x00, 0x07, 0x00, 0x06});
    const std::string held = "out 5 locked by 3\nout 6 protected by 3\n";
    for (int round = 0; round < test::kMaxRounds && Locks(1) != held; ++round) Advance(1);
    ASSERT_EQ(Locks(0), held) << "the active board's locks";
    ASSERT_EQ(Locks(1), held) << "the standby follows the active board's locks";
    const Seen before = Now();
    const std::string crosspoints = Crosspoints();
    for (const Ask& a : asks) {
      SCOPED_TRACE(a.name);
      a.ask();
      if (HasFatalFailure())
        return;
      Advance(60);
      EXPECT_EQ(Locks(0), held) << "the active board's locks changed";
      EXPECT_EQ(Locks(1), held) << "the standby's locks changed";
      // The active board refreshes what its crosspoints carry: they are compared, not counted.
      EXPECT_EQ(Crosspoints(), crosspoints) << "a crosspoint moved";
      const Seen after = Now();
      EXPECT_EQ(after.switches[1], before.switches[1]) << "the standby switched";
      EXPECT_EQ(after.peerSwitchesByStandby, 0) << "the standby sent peer switches";
    }
  }

  bool twg_ = false;  // the boards serve their TNP panels with the TWG server
  // DESK3 (ES on the LAN), DESK4 (ES on the serial line) and TNPDESK have the salvos kSalvos.
  bool salvos_ = false;
  bool thirdEs_ = false;  // board 1 serves a third ES panel on the LAN, ESLAN6 (device 6)
  static constexpr const char* kSalvos =
      "sequence list=SALVOS form=wide name=EVENING takes=7>3@0,8>4@0,6>5@0\n"
      "sequence list=SALVOS form=wide name=MORNING takes=2>3@0,3>4@0,4>5@0\n"
      "sequence list=SALVOS form=wide name=NIGHT takes=11>3@0,12>4@0,15>5@0\n";
  // The panels' key of L4 carries the switch flag.
  bool serialKey_ = false;
  // Board 2 has an ES panel on the LAN of its own, ESLANC (device kOtherFrameDevice).
  bool otherFramePanel_ = false;
  // OUT3 asks a password level of the takes on it.
  bool guardedOut3_ = false;
  static constexpr std::uint8_t kOtherFrameDevice = 9;
  fs::path root_, program_, dirs_[3], sockets_[3];
  std::uint16_t link_ = 0, es_[3] = {}, tnp_[3] = {};
  int panel_ = -1;
  int frameF_ = 0;  // the board of frame F whose shell moves the frame's time
  std::unique_ptr<test::Program> boards_[3];
};

// The same inside a network namespace of the test's own, where the legacy link's groups reach
// the boards from another program; skipped where none can be made.
class StandbyTakesOwnNetwork : public StandbyTakes {
 public:
  void SetUp() override {
    if (const std::string why = test::OwnNetwork(); !why.empty())
      GTEST_SKIP() << why;
    StandbyTakes::SetUp();
  }
};

// How the standby is asked for the take, and what it answers.
struct Way {
  const char* name;
  std::function<void(StandbyTakes&)> ask;
};

const Way kWays[] = {
    {"an ES panel on the LAN: no acknowledgement, the query after it answered",
     [](StandbyTakes& t) {
       t.SendEs(1, kTake);
       t.SendEs(1, kAskMatrix);
       const std::vector<Bytes> replies = t.EsRepliesUntilMatrix(1);
       ASSERT_FALSE(replies.empty());
       EXPECT_EQ(replies.size(), 1u) << "the standby answered the take (an acknowledgement is a datagram with no data)";
     }},
    {"a TNP panel on the LAN: the connection is closed unanswered",
     [](StandbyTakes& t) { t.ExpectTnpClosedUnanswered(1, TnpFrame("TS\tEVE")); }},
    {"an ES control panel on the serial line of port 2: no acknowledgement, the query after it answered",
     [](StandbyTakes& t) {
       // DESK4 at address 4: its take of IN7 to OUT3 of L0.
       t.ExpectSerialQueryAnsweredAlone(1,
                                        {0x02, 0x04, 0x09, 0x01, 0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03, 0x02, 0xA4});
     }},
    {"the cell panel: refused",
     [](StandbyTakes& t) {
       const std::string answer = t.Shell(1, "cellTake 7,3");
       EXPECT_NE(answer.find("value = -1 "), std::string::npos) << answer;
     }},
};

}  // namespace

// The standby asked for a take on L0, whose follower L2 lives on board 2, by each way in turn:
// no crosspoint of either frame moves, the standby sends no peer switch and board 2 hears no
// request. Then the same take by ES both boards of the pair hear: frame F switches it, and
// board 2 counts exactly one request for its follower.
TEST_F(StandbyTakes, TheStandbySwitchesNothingAnywhereAndATakeThePairHearsTwiceSwitchesOnce) {
  const Seen before = Now();
  ASSERT_EQ(before.peerSwitchesByStandby, 0);
  ASSERT_GE(before.requestsOfOtherFrame, 0);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    way.ask(*this);
    if (HasFatalFailure())
      return;
    Advance(60);
    const Seen after = Now();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(after.switches[i], before.switches[i]) << "board "
                                                       << "abc"[i] << " switched";
    EXPECT_EQ(after.peerSwitchesByStandby, 0) << "the standby sent peer switches";
    EXPECT_EQ(after.requestsOfOtherFrame, before.requestsOfOtherFrame) << "board 2 was asked to switch";
  }

  // Both boards of the pair hear the take; the active one answers it.
  SendEs(0, kTake);
  SendEs(1, kTake);
  SendEs(1, kAskMatrix);
  EXPECT_EQ(EsRepliesUntilMatrix(1).size(), 1u) << "the standby answered the take";
  SwitchedOnceBy(before, 3, 7);
}

// The standby is asked by ES on the LAN, by an ES panel on its serial line and by TNP on the LAN
// to lock, protect, unlock, unprotect, release everything a panel holds (a panel reset) or run a
// salvo, while the active board holds DESK3's lock and protect: nothing changes on either board,
// and the standby acknowledges none of it.
TEST_F(StandbyTakes, TheStandbyChangesNoLockNorProtectAndAcknowledgesNone) {
  ExpectTheStandbyChangesNoLock({
      {"an ES lock of OUT3 on the LAN",
       [&] {
         ExpectEsQueryAnsweredAlone(1, {0x44, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03});
       }},
      {"an ES protect of OUT4 on the LAN",
       [&] {
         ExpectEsQueryAnsweredAlone(1, {0x7B, 0x00, 0x00, 0x00, 0x07, 0x00, 0x04});
       }},
      {"an ES unlock of OUT5 on the LAN",
       [&] {
         ExpectEsQueryAnsweredAlone(1, {0x45, 0x00, 0x00, 0x00, 0x07, 0x00, 0x05});
       }},
      {"an ES unprotect of OUT6 on the LAN",
       [&] {
         ExpectEsQueryAnsweredAlone(1, {0x7C, 0x00, 0x00, 0x00, 0x07, 0x00, 0x06});
       }},
      {"an ES panel reset on the LAN, which releases the panel's lock and protect",
       [&] { ExpectEsQueryAnsweredAlone(1, {0x21}); }},
      {"an ES salvo on the LAN",
       [&] {
         ExpectEsQueryAnsweredAlone(1, {0x62, 0x00, 0x00});
       }},
      {"an ES lock of OUT3 by the panel on the serial line",
       [&] {
         ExpectSerialQueryAnsweredAlone(1,
                                        {0x02, 0x04, 0x09, 0x01, 0x44, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03, 0x02, 0xA2});
       }},
      {"a TNP protect of OUT3 on the LAN: the connection is closed unanswered",
       [&] { ExpectTnpClosedUnanswered(1, TnpFrame("PI\t3\t1")); }},
  });
}

// The same pair serving its TNP panels with the TWG server: a TWG protect or unprotect sent to
// the standby is closed unanswered and changes nothing.
class StandbyTakesTwg : public StandbyTakes {
 public:
  StandbyTakesTwg() { twg_ = true; }
};

TEST_F(StandbyTakesTwg, TheStandbyChangesNoProtectAndAnswersNone) {
  ExpectTheStandbyChangesNoLock({
      {"a TWG protect of OUT3: the connection is closed unanswered",
       [&] { ExpectTnpClosedUnanswered(1, TnpFrame("PR\tOUT3\t1")); }},
      {"a TWG unprotect of OUT6: the connection is closed unanswered",
       [&] { ExpectTnpClosedUnanswered(1, TnpFrame("UP\tOUT6\t1")); }},
  });
}

// A take of every level (ES level 0xFF) of IN7 to OUT3 on the active board: frame F switches L0
// and L1 once each and board 2 its L2, which follows L0 and is also asked for itself, once; the
// pair sends board 2 one request for it.
TEST_F(StandbyTakes, ATakeOfEveryLevelSwitchesEachLevelOfEachFrameOnce) {
  const Seen before = Now();
  SendEs(0, {0x42, 0x00, 0xFF, 0x00, 0x07, 0x00, 0x03});
  const auto rows = [](const std::string& log, int level) {
    const std::regex row("\n[0-9]+ " + std::to_string(level) + " 3 7 ");
    return std::distance(std::sregex_iterator(log.begin(), log.end(), row), {});
  };
  const auto switched = [&] {
    const std::string a = Shell(0, "matrixLog 100000");
    return rows(a, 0) > 0 && rows(a, 1) > 0 && rows(Shell(2, "matrixLog 100000"), 2) > 0;
  };
  for (int round = 0; round < test::kMaxRounds && !switched(); ++round) Advance(1);
  Advance(30);  // a second switch of a level would come within these frames
  const std::string a = Shell(0, "matrixLog 100000"), c = Shell(2, "matrixLog 100000");
  EXPECT_EQ(rows(a, 0), 1) << a;
  EXPECT_EQ(rows(a, 1), 1) << a;
  EXPECT_EQ(rows(c, 2), 1) << c;
  SwitchedOnceBy(before, 3, 7);
}

// The control center's list of one take (panel 5, a switch request of the legacy link to the
// request group, which both boards of the pair hear): the active board switches it and the
// standby follows it into its table, and board 2 counts exactly one request from the pair for
// its follower.
// Only inside a network namespace of the test's own, where the group reaches the boards.
TEST_F(StandbyTakesOwnNetwork, AListOfTakesThePairHearsSwitchesTheOtherFrameOnce) {
  const Seen before = Now();
  ASSERT_EQ(before.peerSwitchesByStandby, 0);
  char hex[8];
  std::string body;
  const auto word = [&](int w) {
    std::snprintf(hex, sizeof hex, "%04X", w & 0xFFFF);
    body += hex;
  };
  for (int w : {1 * 14 + 8, 13, 25, 0x8051, 0x8020}) word(w);
  body += "00003101";
  for (int w : {0, 1, /* the entry: */ 0, 1, 0, 8, 4, 5, 0}) word(w);
  test::Program probe({NETPROBE, "--port", std::to_string(link_), "send", "0x8020", body});
  const auto probed = probe.Finish();
  ASSERT_EQ(probed.code, 0) << probed.err;
  SwitchedOnceBy(before, 4, 8, 1);  // board 2 hears the group's request too (none of its levels)
}

namespace {

// The active board of frame F killed `ticks` after it answered a take on L0 (IN7 to OUT3), by
// an ES panel on the LAN or on the serial line of port 2, or the TNP panel: the standby takes the frame over with
// the take in its table, drives no other input onto L0 or L1's OUT3 (its refresh drives the
// take again), and board 2's follower L2 carries the same input, switched to it and never back.
// A board answers a take when it files it, and sends it on to its routers and its partner when
// the storyboard runs it, at the frame's next tick: killed in the tick of the answer (`held`
// false; the line's acknowledgement even leaves the card a field early) the take may be in
// neither frame - dropped whole, never half carried out: the standby's table and the follower
// agree on what OUT3 carries.
struct KilledAfterAnswer {
  const char* way;
  int ticks;
  bool held;
};
void PrintTo(const KilledAfterAnswer& c, std::ostream* out) {
  *out << c.way << "KilledAfter" << c.ticks;
}

class StandbyTakesKilled : public StandbyTakes, public ::testing::WithParamInterface<KilledAfterAnswer> {
 public:
  // Moves frame F's time on a tick at a time until board `i` acknowledged a datagram to the
  // panel (one without data).
  bool AwaitEsAcknowledgement(int i) {
    for (int round = 0; round < test::kMaxRounds; ++round) {
      Shell(i, "tickAdvance 1");
      pollfd p{panel_, POLLIN, 0};
      while (::poll(&p, 1, 0) == 1) {
        std::uint8_t d[1500];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(panel_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n == 11 && ntohs(from.sin_port) == es_[i])
          return true;
      }
    }
    return false;
  }
  // Every (level, input) board `i`'s record of switches holds for output `output`.
  std::vector<std::pair<int, int>> SwitchesOf(int i, int output) const {
    std::vector<std::pair<int, int>> found;
    const std::string log = Shell(i, "matrixLog 100000");
    static const std::regex row(R"(\n([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9A-F]{4})(?=\n| ))");
    for (std::sregex_iterator m(log.begin(), log.end(), row), end; m != end; ++m) {
      if (std::stoi((*m)[3]) == output)
        found.emplace_back(std::stoi((*m)[2]), std::stoi((*m)[4]));
    }
    return found;
  }
};

TEST_P(StandbyTakesKilled, TheStandbyAndTheOtherFrameHoldTheAnsweredTake) {
  const KilledAfterAnswer c = GetParam();
  // The standby in step first: it has taken the active board's table whole and follows it.
  AwaitInStep();
  if (HasFatalFailure())
    return;
  if (std::string(c.way) == "EsSerial") {
    const int line = OpenPanelLine(0);
    ASSERT_GE(line, 0) << "the active board's port 2 never answered the query";
    const Bytes heard = Exchange(0, line, kTakeOnLine, kAcknowledgedOnLine, test::kMaxRounds);
    ::close(line);
    ASSERT_TRUE(heard.size() >= 3 && std::equal(heard.end() - 3, heard.end(), kAcknowledgedOnLine.begin()))
        << "the take was never acknowledged on the line";
  } else if (std::string(c.way) == "Tnp") {
    // TNPDESK's TI of IN7 to OUT3, answered ER 00.
    const int fd = test::TnpConnect(tnp_[0]);  // as TNPDESK
    ASSERT_GE(fd, 0);
    const std::string ti = TnpFrame("TI\t0003\t0007\t0000"), answer = TnpFrame("ER\t00\tTI\t");
    ASSERT_EQ(::write(fd, ti.data(), ti.size()), static_cast<ssize_t>(ti.size()));
    const std::string heard = test::ReadUntil(sockets_[0], fd, answer);
    ::close(fd);
    ASSERT_NE(heard.find(answer), std::string::npos) << "the TI was answered " << heard;
  } else {
    SendEs(0, kTake);
    ASSERT_TRUE(AwaitEsAcknowledgement(0)) << "the active board never acknowledged the take";
  }
  if (c.ticks > 0)
    Advance(c.ticks);
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
  Advance(120);
  // The input the new active board's table gives OUT3 of L0 (-1: none taken), and the one
  // board 2 last switched its follower to (-1: never switched).
  const std::string row = Shell(1, "statusShow 0,3,1");
  std::smatch m;
  const int table = std::regex_search(row, m, std::regex("\n +3 +([0-9]+) +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\\|"))
                        ? std::stoi(m[1])
                        : -1;
  const std::vector<std::pair<int, int>> follower = SwitchesOf(2, 3);
  const int followed = follower.empty() ? -1 : follower.back().second;
  EXPECT_EQ(table, followed) << "the new active board's table and board 2's follower:\n" << row;
  if (c.held) {
    EXPECT_EQ(table, 7) << "the new active board's table for OUT3 of L0:\n" << row;
  }
  for (const auto& [level, input] : SwitchesOf(1, 3)) {
    if ((level == 0 || level == 1) && input != table)
      ADD_FAILURE() << "the new active board switched L" << level << " OUT3 to input " << input;
  }
  for (const auto& [level, input] : follower) EXPECT_EQ(input, 7) << "board 2 switched L" << level << " OUT3";
}

std::vector<KilledAfterAnswer> AllKilledAfterAnswers() {
  std::vector<KilledAfterAnswer> all;
  for (const char* way : {"EsLan", "Tnp", "EsSerial"}) {
    for (int ticks : {0, 1, 2, 5, 40}) all.push_back({way, ticks, ticks > 0});
  }
  return all;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frames, StandbyTakesKilled, ::testing::ValuesIn(AllKilledAfterAnswers()),
                         ::testing::PrintToStringParamName());

namespace {

// A take of frame F's L0 alone that a panel of board 2 asks (board 2's L2 follows it there):
// board 2 sends it to frame F as a peer switch, which both boards of the pair hear. The active
// board carries it out and its standby follows; killed `ticks` after the active board's table
// holds it, the standby takes the frame with the take, drives nothing back and board 2's
// follower keeps it.
class StandbyTakesFromOtherFrame : public StandbyTakes, public ::testing::WithParamInterface<int> {
 public:
  StandbyTakesFromOtherFrame() { otherFramePanel_ = true; }
  // Frame F's time moves on until both boards of the pair give OUT3 of L0 `input`.
  bool BothHold(int input) {
    for (int round = 0; round < test::kMaxRounds / 30; ++round) {
      if (TableOfOut(0, 3) == input && TableOfOut(1, 3) == input)
        return true;
      Advance(1);
    }
    return false;
  }
};

TEST_P(StandbyTakesFromOtherFrame, TheStandbyTakesTheFrameWithTheTake) {
  AwaitInStep();
  if (HasFatalFailure())
    return;
  // IN5 to OUT3 by DESK3 on the active board first: the output carries a take before.
  SendEs(0, {0x42, 0x00, 0x00, 0x00, 0x05, 0x00, 0x03});
  ASSERT_TRUE(BothHold(5)) << Shell(0, "statusShow 0,3,1") << Shell(1, "statusShow 0,3,1");
  Advance(60);
  // IN7 to OUT3 on L0 alone by ESLANC, board 2's panel.
  SendEs(2, kTake, kOtherFrameDevice);
  ASSERT_TRUE(BothHold(7)) << Shell(0, "statusShow 0,3,1") << Shell(1, "statusShow 0,3,1");
  Advance(GetParam());
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
  Advance(120);
  EXPECT_EQ(TableOfOut(1, 3), 7) << "the new active board's table for OUT3 of L0:\n"
                               << Shell(1, "statusShow 0,3,1") << Shell(1, "partnerTableShow");
  const std::regex row(R"(\n([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9A-F]{4})(?=\n| ))");
  const std::string log = Shell(1, "matrixLog 100000");
  for (std::sregex_iterator m(log.begin(), log.end(), row), end; m != end; ++m) {
    if (std::stoi((*m)[3]) == 3 && std::stoi((*m)[2]) <= 1) {
      EXPECT_EQ(std::stoi((*m)[4]), 7) << "the new active board switched L" << (*m)[2] << " OUT3";
    }
  }
  const std::string followed = Shell(2, "matrixShow 2,3,1");
  EXPECT_TRUE(std::regex_search(followed, std::regex("\n +3 +7 [0-9]+\n"))) << "board 2's follower:\n" << followed;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frames, StandbyTakesFromOtherFrame, ::testing::Values(0, 1, 2, 5, 40, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "KilledAfter" + std::to_string(info.param);
                         });

namespace {

// A take on L0 (IN7 to OUT3) that the active board kept, on its disk and on the standby, and
// then lost the board before its peer switch for board 2's follower L2 left (the board's drivers
// for other boards' takes held back, as they are while a take is kept): the standby, handed the
// frame, asks board 2 for the follower's take, once, however long ago the take was, and with
// the password OUT3 asks (board 2 refuses a follow switch below it). Had the peer switch left
// and board 2 carried it, the new active board asks nothing again.
struct Loss {
  const char* name;
  bool peerSwitchSent;  // the active board's peer switch left before the loss
  int ticksBefore;      // from the standby's note of the take to the loss
  bool guarded = false;  // OUT3 asks password level 1
};
void PrintTo(const Loss& c, std::ostream* out) {
  *out << c.name;
}

class FollowerOwed : public StandbyTakes, public ::testing::WithParamInterface<Loss> {
 public:
  FollowerOwed() { guardedOut3_ = GetParam().guarded; }
  // The input board 2's L2 carries on OUT3 (-1: none known).
  int FollowerOfOut3() const {
    std::smatch m;
    const std::string shown = Shell(2, "matrixShow 2,3,1");
    return std::regex_search(shown, m, std::regex("\n +3 +([0-9]+) [0-9]+\n")) ? std::stoi(m[1]) : -1;
  }
};

TEST_P(FollowerOwed, TheNewActiveBoardAsksTheOtherFrameForAFollowerTakeItNeverHeardCarried) {
  const Loss c = GetParam();
  // The follower's take is owed at the takeover: never sent.
  const bool owed = !c.peerSwitchSent;
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const Seen before = Now();
  ASSERT_NE(FollowerOfOut3(), 7);
  if (!c.peerSwitchSent) {
    Shell(0, "bypassPeer = 1");
    Shell(0, "bypassLegacy = 1");
  }
  SendEs(0, kTake);
  for (int round = 0; round < test::kMaxRounds && TableOfOut(1, 3) != 7; ++round) Advance(1);
  ASSERT_EQ(TableOfOut(1, 3), 7) << "the standby holds the take";
  if (c.peerSwitchSent) {
    for (int round = 0; round < test::kMaxRounds && FollowerOfOut3() != 7; ++round) Advance(1);
    ASSERT_EQ(FollowerOfOut3(), 7) << "board 2 switched the follower";
  }
  Advance(c.ticksBefore);  // board 2's report of its follower reaches the standby meanwhile
  EXPECT_EQ(Now().requestsOfOtherFrame, before.requestsOfOtherFrame + (c.peerSwitchSent ? 1 : 0));
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
  for (int round = 0; round < test::kMaxRounds / 30 && FollowerOfOut3() != 7; ++round) Advance(30);
  Advance(120);  // time for a second request, had one been sent
  const Seen after = Now();
  EXPECT_EQ(FollowerOfOut3() == 7, owed || c.peerSwitchSent) << "board 2's follower:\n" << Shell(2, "matrixShow 2,3,1");
  EXPECT_EQ(after.requestsOfOtherFrame, before.requestsOfOtherFrame + (owed || c.peerSwitchSent ? 1 : 0))
      << "board 2's requests for the take";
  EXPECT_EQ(after.peerSwitchesByStandby, owed ? 1 : 0) << "the new active board's peer switches";
  EXPECT_EQ(TableOfOut(1, 3), 7);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frames, FollowerOwed,
                         ::testing::Values(Loss{"LostBeforeItsPeerSwitch", false, 30},
                                           Loss{"SentBeforeTheLoss", true, 30},
                                           Loss{"LostBeforeItsPeerSwitchLongAgo", false, 900},
                                           Loss{"LostBeforeItsPeerSwitchOnAGuardedOutput", false, 30, true},
                                           Loss{"SentBeforeTheLossOnAGuardedOutput", true, 30, true}),
                         ::testing::PrintToStringParamName());

namespace {

// The control center's takes on L0 over the legacy link, which both boards of the pair hear: the
// standby files each in its own table as a standby's, so its partner's record of the take,
// coming after, is no take new to it. First IN4 and then IN5 to OUT3, which board 2's follower
// carries; then IN7, which the active board keeps and is lost before its peer switch for the
// follower leaves. Handed the frame, the standby asks board 2 for IN7: the follower's report of
// IN5 was of a take the pair made, no change on its own frame. A take of L2 alone on board 2's
// own panel after IN7 (a breakaway) stays. Only inside a network namespace of the test's own.
struct BothHeard {
  const char* name;
  bool breakaway;  // board 2's own panel switches the follower after IN7
};
void PrintTo(const BothHeard& c, std::ostream* out) {
  *out << c.name;
}

class FollowerOfATakeBothHeard : public StandbyTakes, public ::testing::WithParamInterface<BothHeard> {
 public:
  FollowerOfATakeBothHeard() { otherFramePanel_ = true; }
  void SetUp() override {
    if (const std::string why = test::OwnNetwork(); !why.empty())
      GTEST_SKIP() << why;
    StandbyTakes::SetUp();
  }
  int FollowerOfOut3() const { return FollowerOf(3); }
  // Time moves on until `held` holds and returns true, or the rounds run out.
  bool AdvanceUntil(const std::function<bool()>& held) {
    for (int round = 0; round < test::kMaxRounds; ++round) {
      if (held())
        return true;
      Advance(1);
    }
    return held();
  }
};

TEST_P(FollowerOfATakeBothHeard, TheNewActiveBoardAsksForTheLastTakeUnlessTheFollowerBrokeAwayAfter) {
  const BothHeard c = GetParam();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  // IN4 first: the standby has heard the follower carry something before IN5.
  for (const int input : {4, 5}) {
    LegacyTake(input, 3);
    ASSERT_TRUE(AdvanceUntil([&] { return TableOfOut(1, 3) == input && FollowerOfOut3() == input; }))
        << Shell(1, "statusShow 0,3,1") << Shell(2, "matrixShow 2,3,1");
    Advance(30);  // board 2's report of its follower reaches the standby
  }
  Shell(0, "bypassPeer = 1");
  Shell(0, "bypassLegacy = 1");
  LegacyTake(7, 3);
  ASSERT_TRUE(AdvanceUntil([&] { return TableOfOut(0, 3) == 7 && TableOfOut(1, 3) == 7; }))
      << Shell(0, "statusShow 0,3,1") << Shell(1, "statusShow 0,3,1");
  if (c.breakaway) {
    SendEs(2, {0x42, 0x00, 0x02, 0x00, 0x09, 0x00, 0x03}, kOtherFrameDevice);  // L2 alone: IN9 to OUT3
    ASSERT_TRUE(AdvanceUntil([&] { return FollowerOfOut3() == 9; })) << Shell(2, "matrixShow 2,3,1");
  }
  Advance(30);  // board 2's report reaches the standby
  const int before = FollowerOfOut3();
  ASSERT_EQ(before, c.breakaway ? 9 : 5) << "the active board's peer switch for IN7 never left";
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
  for (int round = 0; round < test::kMaxRounds / 30 && FollowerOfOut3() == before; ++round) Advance(30);
  Advance(120);
  EXPECT_EQ(TableOfOut(1, 3), 7);
  EXPECT_EQ(FollowerOfOut3(), c.breakaway ? 9 : 7) << "board 2's follower:\n" << Shell(2, "matrixShow 2,3,1");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frames, FollowerOfATakeBothHeard,
                         ::testing::Values(BothHeard{"Owed", false}, BothHeard{"BrokenAwayAfter", true}),
                         ::testing::PrintToStringParamName());

namespace {

// A split made while the pair was one board: the active board alone took IN7 to OUT3 (guarded)
// without its follower's switch leaving; the standby started later took its table whole, and
// heard board 2's follower carry something else. Handed the frame, it asks board 2 for the
// follower's take: no split outlives a failover.
class SplitBeforeTheStandby : public FollowerOwed {};

TEST_P(SplitBeforeTheStandby, IsMendedByTheNextNewActiveBoard) {
  AwaitInStep();
  if (HasFatalFailure())
    return;
  Kill(1);
  Shell(0, "bypassPeer = 1");
  Shell(0, "bypassLegacy = 1");
  SendEs(0, kTake);
  for (int round = 0; round < test::kMaxRounds && TableOfOut(0, 3) != 7; ++round) Advance(1);
  ASSERT_EQ(TableOfOut(0, 3), 7);
  Advance(60);
  Shell(0, "bypassPeer = 0");
  Shell(0, "bypassLegacy = 0");
  ASSERT_NE(FollowerOfOut3(), 7) << "the frames are split";
  Start(1);
  Advance(600);
  AwaitInStep();
  if (HasFatalFailure())
    return;
  ASSERT_EQ(TableOfOut(1, 3), 7) << "the standby took the table whole";
  const Seen before = Now();
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << Shell(1, "frontPanelShow");
  for (int round = 0; round < test::kMaxRounds / 30 && FollowerOfOut3() != 7; ++round) Advance(30);
  Advance(120);
  EXPECT_EQ(FollowerOfOut3(), 7) << "board 2's follower:\n" << Shell(2, "matrixShow 2,3,1");
  EXPECT_EQ(Now().requestsOfOtherFrame, before.requestsOfOtherFrame + 1) << "asked once";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frames, SplitBeforeTheStandby, ::testing::Values(Loss{"Guarded", false, 0, true}),
                         ::testing::PrintToStringParamName());

namespace {

// The new active board's crosspoints carry its whole table within two frames (four fields, a
// tick each) of taking the frame: IN7 on OUT3 and IN8 on OUT6 of L0 and of its follower L1,
// however soon after the takes the active board was killed, and also when the takes asked a
// serial router too (whose driver holds the periodic refresh back for a while after a take).
struct Drive {
  const char* name;
  bool serial;  // the takes switch L4 on the router of serial port 0 too
  int ticksBefore;
};
void PrintTo(const Drive& c, std::ostream* out) {
  *out << c.name;
}

class TakeoverDrive : public StandbyTakes, public ::testing::WithParamInterface<Drive> {
 public:
  TakeoverDrive() { serialKey_ = GetParam().serial; }
  // Whether board `i`'s crosspoints of `level` carry IN7 on OUT3 and IN8 on OUT6.
  bool Carries(int i, int level) const {
    const std::string shown = Shell(i, "matrixShow " + std::to_string(level) + ",0,8");
    return std::regex_search(shown, std::regex("\n +3 +7 [0-9]+\n")) &&
           std::regex_search(shown, std::regex("\n +6 +8 [0-9]+\n"));
  }
};

TEST_P(TakeoverDrive, TheNewActiveBoardsCrosspointsCarryItsTableWithinTwoFrames) {
  const Drive c = GetParam();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  SendEs(0, kTake);
  SendEs(0, kTake6);
  // The standby's table holds both takes.
  const auto held = [&] {
    const std::string rows = Shell(1, "statusShow 0,0,8");
    return TableOfOut(1, 3) == 7 &&
           std::regex_search(rows, std::regex("\n +6 +8 +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\\|"));
  };
  for (int round = 0; round < test::kMaxRounds && !(Carries(0, 0) && held()); ++round) Advance(1);
  ASSERT_TRUE(Carries(0, 0)) << Shell(0, "matrixShow 0,0,8");
  ASSERT_TRUE(held()) << Shell(1, "statusShow 0,0,8");
  ASSERT_FALSE(Carries(1, 0)) << "the standby loads nothing";
  Advance(c.ticksBefore);
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << Shell(1, "frontPanelShow");
  int fields = 0;
  for (; fields < 600 && !(Carries(1, 0) && Carries(1, 1)); ++fields) Advance(1);
  EXPECT_LE(fields, 4) << "fields after the takeover until the crosspoints carried the table:\n"
                       << Shell(1, "matrixShow 0,0,8") << Shell(1, "matrixShow 1,0,8") << Shell(1, "refreshShow 0");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frames, TakeoverDrive,
                         ::testing::Values(Drive{"KilledAfter2", false, 2}, Drive{"KilledAfter30", false, 30},
                                           Drive{"KilledAfter100", false, 100},
                                           Drive{"WithASerialRouterKilledAfter2", true, 2},
                                           Drive{"WithASerialRouterKilledAfter30", true, 30}),
                         ::testing::PrintToStringParamName());

namespace {

// What L0 of frame F carries once the takes in `takes` ran in their order: L0 gives an input
// one output, so a take of an input that is on another output puts the safe input there.
std::map<int, int> AfterTakes(std::map<int, int> carried, const std::vector<std::pair<int, int>>& takes) {
  for (const auto& [input, output] : takes) {
    for (auto& [o, i] : carried) {
      if (i == input && o != output && input != 0)
        i = 0;
    }
    carried[output] = input;
  }
  return carried;
}

// A change the active board answered in a busy frame, by way of one protocol, and the board
// killed `ticks` after its last answer.
struct BusyChange {
  const char* name;
  int ticks;
};
void PrintTo(const BusyChange& c, std::ostream* out) {
  *out << c.name << "KilledAfter" << c.ticks;
}

class AnsweredChangesKilled : public StandbyTakes, public ::testing::WithParamInterface<BusyChange> {
 public:
  // Sends ES bodies to the active board without moving its time, each datagram its own message.
  void SendAll(const std::vector<Bytes>& bodies) {
    // What the boards sent the panel before is no answer to these.
    std::uint8_t d[1500];
    for (pollfd p{panel_, POLLIN, 0}; ::poll(&p, 1, 0) == 1;) (void)::recv(panel_, d, sizeof d, 0);
    for (const Bytes& body : bodies) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      to.sin_port = htons(es_[0]);
      const Bytes d = EsDatagram(body);
      ASSERT_EQ(::sendto(panel_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                static_cast<ssize_t>(d.size()));
    }
    ASSERT_TRUE(test::WaitUdpQueued(es_[0]));
  }
  // Moves frame F's time on a tick at a time until the active board acknowledged `acks` ES
  // datagrams and answered `tnpAnswers` TNP takes on `tnp`; false when it never did.
  bool AwaitAnswers(int acks, int tnp, int tnpAnswers) {
    int acked = 0;
    std::string heard;
    const std::string answer = TnpFrame("ER\t00\tTI\t");
    const auto answered = [&] {
      int n = 0;
      for (std::size_t at = heard.find(answer); at != std::string::npos; at = heard.find(answer, at + 1)) ++n;
      return n;
    };
    for (int round = 0; round < test::kMaxRounds; ++round) {
      pollfd p{panel_, POLLIN, 0};
      while (::poll(&p, 1, 0) == 1) {
        std::uint8_t d[1500];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(panel_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n == 11 && ntohs(from.sin_port) == es_[0])
          ++acked;
      }
      if (tnp >= 0) {
        pollfd t{tnp, POLLIN, 0};
        while (::poll(&t, 1, 20) == 1) {
          char chunk[512];
          const ssize_t n = ::read(tnp, chunk, sizeof chunk);
          if (n <= 0)
            break;
          heard.append(chunk, static_cast<std::size_t>(n));
        }
      }
      if (acked >= acks && answered() >= tnpAnswers)
        return true;
      Shell(0, "tickAdvance 1");
    }
    ADD_FAILURE() << acked << " of " << acks << " ES acknowledgements, TNP heard: " << heard;
    return false;
  }
  // The inputs board `i`'s table gives L0's outputs 0 to 15 (taken outputs only).
  std::map<int, int> TableOfL0(int i) const {
    std::map<int, int> carried;
    const std::string rows = Shell(i, "statusShow 0,0,16");
    static const std::regex row(R"(\n +([0-9]+) +(-?[0-9]+) +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\|)");
    for (std::sregex_iterator m(rows.begin(), rows.end(), row), end; m != end; ++m)
      carried[std::stoi((*m)[1])] = std::stoi((*m)[2]);
    return carried;
  }
  static std::string Show(const std::map<int, int>& carried) {
    std::string s;
    for (const auto& [o, i] : carried) s += "OUT" + std::to_string(o) + "=IN" + std::to_string(i) + " ";
    return s;
  }
  // Kills the active board `ticks` after its last answer; the standby takes the frame.
  void KillAndTakeOver(int ticks) {
    if (ticks > 0)
      Advance(ticks);
    Kill(0);
    ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
    Advance(120);
  }
};

// A burst of 45 ES takes on L0 (three datagrams of 15, more than one frame carries) and, filed
// behind them in the busy frame, the takes of one other way of asking, all answered: five TNP
// takes; a TWG take (the boards serving their TNP panels with the TWG server); the control
// center's switch request over the legacy link, answered to the PC's group (only in a network
// namespace of the test's own); a cell panel's take and a web panel's switch, each answered
// when its shell call returns. The board killed 0 to 80 ticks after the last answer, the new
// active board holds every one of them and drives none back.
class BurstKilled : public AnsweredChangesKilled {
 public:
  BurstKilled() { twg_ = Way() == "Twg"; }
  void SetUp() override {
    if (Way() == "Legacy") {
      if (const std::string why = test::OwnNetwork(); !why.empty())
        GTEST_SKIP() << why;
    }
    AnsweredChangesKilled::SetUp();
  }
  void TearDown() override {
    if (pcGroup_ >= 0)
      ::close(pcGroup_);
    AnsweredChangesKilled::TearDown();
  }
  // The way of asking behind the ES burst: the row's name after "EsBurstAnd".
  std::string Way() const { return std::string(GetParam().name).substr(std::strlen("EsBurstAnd")); }

  // Joins the PC's group on the legacy link's port, where the boards answer the control center.
  void ListenAsThePc() {
    pcGroup_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(pcGroup_, 0);
    const int on = 1;
    ::setsockopt(pcGroup_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(pcGroup_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(link_);
    ASSERT_EQ(::bind(pcGroup_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ip_mreq group{};
    group.imr_multiaddr.s_addr = htonl(formats::groupAddressToIp(kPcGroup));
    group.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::setsockopt(pcGroup_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group), 0);
  }
  // True once the active board's switch response to the PC's group arrived (envelope, then a
  // body of flag 0x80 and kind '1').
  bool PcAnswered() {
    std::uint8_t d[1500];
    for (pollfd p{pcGroup_, POLLIN, 0}; ::poll(&p, 1, 0) == 1;) {
      const ssize_t n = ::recv(pcGroup_, d, sizeof d, 0);
      if (n >= 14 && (d[8] << 8 | d[9]) == kPcGroup && d[10] == 0x80 && d[12] == '1')
        return true;
    }
    return false;
  }

  // A shell session of board `i` that suspended its legacy task and stays open (its end
  // resumes the task); its socket.
  int SuspendedLegacyTask(int i) {
    const int fd = test::OpenBoardShell(sockets_[i], "ts \"tLegacy\"");
    EXPECT_GE(fd, 0);
    std::string said;
    char chunk[512];
    for (pollfd p{fd, POLLIN, 0}; said.find("value = ") == std::string::npos && ::poll(&p, 1, 300000) == 1;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n <= 0)
        break;
      said.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_NE(said.find("value = 0 "), std::string::npos) << said;
    return fd;
  }

  int pcGroup_ = -1;
};
class LocksKilled : public AnsweredChangesKilled {};

TEST_P(BurstKilled, TakesOfABurstAreAllOnThePartner) {
  const BusyChange c = GetParam();
  const std::string way = Way();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const std::map<int, int> before = TableOfL0(0);
  std::vector<std::pair<int, int>> takes;
  // TNP's five takes follow 45 ES takes in three datagrams; any other way's take follows a
  // burst that spends more than two frames' budgets (40 datagrams of 36 takes, each datagram
  // its own list).
  const bool tnpWay = way == "Tnp";
  const int perDatagram = tnpWay ? 15 : 36, burst = tnpWay ? 45 : 40 * 36;
  std::vector<Bytes> bodies(static_cast<std::size_t>(burst / perDatagram));
  for (int t = 0; t < burst; ++t) {
    // Each output between its own input and the safe input, which L0 gives any number of outputs.
    const int output = t % 8, input = (t / 8) % 2 == 0 ? 1 + output : 0;
    takes.emplace_back(input, output);
    const Bytes take = {0x42, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(input), 0x00,
                        static_cast<std::uint8_t>(output)};
    Bytes& body = bodies[static_cast<std::size_t>(t / perDatagram)];
    body.insert(body.end(), take.begin(), take.end());
  }
  // TNPDESK's connection, to the TNP server or the TWG server.
  const int tnp = tnpWay || way == "Twg" ? test::TnpConnect(tnp_[0]) : -1;
  if (tnpWay || way == "Twg") {
    ASSERT_GE(tnp, 0);
  }
  if (way == "Legacy") {
    ListenAsThePc();
    if (HasFatalFailure())
      return;
  }
  SendAll(bodies);
  // TNP's takes of IN11 to OUT8 and on are sent at once, and the board is killed after the last
  // answer of all. Any other way's take of IN12 to OUT9 is sent once the burst is filed (a tick
  // later, the later lists moved to the next frames), and the board killed after that way's
  // own answer, which leaves only once the takes filed before it are kept.
  bool answered = false;
  if (tnpWay) {
    for (int t = 0; t < 5; ++t) {
      char ti[40];
      std::snprintf(ti, sizeof ti, "TI\t%04X\t%04X\t0000", 8 + t, 11 + t);
      const std::string frame = TnpFrame(ti);
      ASSERT_EQ(::write(tnp, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
      takes.emplace_back(11 + t, 8 + t);
    }
    answered = AwaitAnswers(static_cast<int>(bodies.size()), tnp, 5);
  } else {
    Shell(0, "tickAdvance 1");
    takes.emplace_back(12, 9);
  }
  if (way == "Twg") {
    const std::string frame = TnpFrame("TI\t0009\t000C");
    ASSERT_EQ(::write(tnp, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    answered = AwaitAnswers(0, tnp, 1);
  } else if (way == "Legacy") {
    LegacyTake(12, 9);
    // The PC's answer, the frame's time moving on a tick at a time until it came.
    for (int round = 0; round < test::kMaxRounds && !answered; ++round) {
      Shell(0, "tickAdvance 1");
      answered = PcAnswered();
    }
    EXPECT_TRUE(answered) << "the active board never answered the control center's take";
  } else if (way == "Cell") {
    // The shell call returns once the take is answered, the frame's time moving on meanwhile.
    const std::string answer = Shell(0, "cellTake 12,9");
    answered = answer.find("value = 0 ") != std::string::npos;
    EXPECT_TRUE(answered) << answer;
  } else if (way == "Web") {
    const std::string ip = "\"198.51.100.7\"";
    answered = true;
    for (const std::string& call : {"webLogin \"CP01\",\"WPNL01\"," + ip, "webSetTake " + ip + ",0,12,9",
                                    "webSetTakeCount " + ip + ",1", "webSwitch " + ip}) {
      const std::string answer = Shell(0, call);
      answered = answered && answer.find("value = 0 ") != std::string::npos;
      EXPECT_NE(answer.find("value = 0 "), std::string::npos) << call << ": " << answer;
    }
  }
  if (tnp >= 0)
    ::close(tnp);
  ASSERT_TRUE(answered);
  // TNP's takes all follow the ES burst's; the big burst's later lists may be refused, moved
  // past what the storyboard allows: killed 80 ticks after the answer, the new active board
  // holds what the active board's table held then.
  std::map<int, int> expected = AfterTakes(before, takes);
  if (c.ticks >= 80) {
    Advance(c.ticks);
    if (tnpWay) {
      EXPECT_EQ(Show(TableOfL0(0)), Show(expected)) << "the active board's table of L0";
    } else {
      expected = TableOfL0(0);
    }
  }
  KillAndTakeOver(c.ticks >= 80 ? 0 : c.ticks);
  // The active board's last status messages were sent before its answers; on a loaded machine
  // the kernel may hand them to the partner a little later, which reads them as its time moves.
  const auto has = [](const std::map<int, int>& table, int output, int input) {
    const auto at = table.find(output);
    return at != table.end() && at->second == input;
  };
  const bool whole = tnpWay || c.ticks >= 80;
  for (int round = 0; round < 600 && (whole ? TableOfL0(1) != expected : !has(TableOfL0(1), 9, 12)); ++round)
    Advance(1);
  const std::map<int, int> held = TableOfL0(1);
  if (whole) {
    EXPECT_EQ(Show(held), Show(expected)) << "the new active board's table of L0";
  } else {
    // The way's own take, answered once kept, is there whatever of the burst was.
    EXPECT_TRUE(has(held, 9, 12)) << "the new active board's table of L0: " << Show(held);
  }
  // The new active board drives what its table holds onto its crosspoints as its time moves on.
  const auto carried = [&](const std::string& crosspoints) {
    for (const auto& [output, input] : held) {
      const std::regex carries("\n +" + std::to_string(output) + " +" + std::to_string(input) + " [0-9]+\n");
      if (!std::regex_search(crosspoints, carries))
        return false;
    }
    return true;
  };
  std::string crosspoints = Shell(1, "matrixShow 0,0,16");
  for (int round = 0; round < 600 && !carried(crosspoints); ++round) {
    Advance(1);
    crosspoints = Shell(1, "matrixShow 0,0,16");
  }
  for (const auto& [output, input] : held) {
    const std::regex carries("\n +" + std::to_string(output) + " +" + std::to_string(input) + " [0-9]+\n");
    EXPECT_TRUE(std::regex_search(crosspoints, carries)) << "OUT" << output << " of L0:\n" << crosspoints;
  }
}

// Locks and protects, of outputs with and without a take, in one ES datagram, answered: killed
// 0 to 80 ticks after the acknowledgement the new active board holds them all; their unlock and
// unprotect likewise, in one datagram: the new active board holds none of them.
TEST_P(LocksKilled, LocksAndProtectsAreOnThePartner) {
  const BusyChange c = GetParam();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  // IN7 to OUT5 and IN8 to OUT6 first; OUT1 and OUT2 carry no take.
  SendEs(0, kTake5);
  SendEs(0, kTake6);
  for (int round = 0; round < test::kMaxRounds && TableOfL0(1).size() < 2; ++round) Advance(1);
  ASSERT_EQ(Show(TableOfL0(1)), "OUT5=IN7 OUT6=IN8 ");
  const Bytes locks = {0x44, 0x00, 0x00, 0x00, 0x07, 0x00, 0x05, 0x7B, 0x00, 0x00, 0x00, 0x08, 0x00, 0x06,
                       0x44, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x7B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02};
  const std::string held = "out 1 locked by 3\nout 2 protected by 3\nout 5 locked by 3\nout 6 protected by 3\n";
  const bool unlocking = std::string(c.name) == "EsUnlocks";
  if (unlocking) {
    SendEs(0, locks);
    for (int round = 0; round < test::kMaxRounds && Locks(1) != held; ++round) Advance(1);
    ASSERT_EQ(Locks(1), held) << "the standby holds the locks first";
    Advance(60);
  }
  SendAll({unlocking ? Bytes{0x45, 0x00, 0x00, 0x00, 0x07, 0x00, 0x05, 0x7C, 0x00, 0x00, 0x00, 0x08, 0x00, 0x06,
                             0x45, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x7C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02}
                     : locks});
  ASSERT_TRUE(AwaitAnswers(1, -1, 0));
  ASSERT_EQ(Locks(0), unlocking ? "" : held) << "the active board's locks";
  KillAndTakeOver(c.ticks);
  EXPECT_EQ(Locks(1), unlocking ? "" : held) << "the new active board's locks";
}

// A burst of 45 ES takes of OUT3 of L4 (three datagrams of 15), whose router on serial port 0
// answers one record at a time, two fields after it came: the answers to the burst's earlier
// takes, which name the inputs OUT3 passed through, come for frames after the last take was
// answered. Killed 0 to 80 ticks after that answer, the active board leaves its partner the
// last take, never an input the router passed through on its way; started again, it claims the
// frame for nothing (both boards had every take) and takes the new active board's table.
class SerialBurstKilled : public AnsweredChangesKilled {
 public:
  SerialBurstKilled() { serialKey_ = true; }
  // The replies of its routers board `i`'s serial driver has read.
  int RepliesRead(int i) const {
    std::smatch m;
    const std::string show = Shell(i, "serialRouterShow 0");
    return std::regex_search(show, m, std::regex(R"(replies read +([0-9]+))")) ? std::stoi(m[1]) : -1;
  }
  // The input board `i`'s table gives OUT3 of L4, with a take; -1 without.
  int TableOfL4Out3(int i) const {
    const std::string row = Shell(i, "statusShow 4,3,1");
    std::smatch m;
    return std::regex_search(row, m, std::regex(R"(\n +3 +(-?[0-9]+) +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\|)"))
               ? std::stoi(m[1])
               : -1;
  }
};

TEST_P(SerialBurstKilled, TheLastTakeOfABurstOnASerialRouterIsOnThePartnerAndClaimsNothing) {
  const BusyChange c = GetParam();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  // Each board has a router of its own here, which answers the board's start-up request with
  // what it carries (nothing, on the standby's) when its card's thread comes to it: the standby's
  // answers are read first, so that none comes to it once it holds the frame.
  for (int round = 0; round < test::kMaxRounds && RepliesRead(1) <= 0; ++round) Advance(1);
  ASSERT_GT(RepliesRead(1), 0) << "the standby's router answered its start-up request";
  Advance(10);
  std::vector<Bytes> bodies(3);
  int last = -1;
  for (int t = 0; t < 45; ++t) {
    last = t % 2 == 0 ? 5 : 9;  // IN5 last
    const Bytes take = {0x42, 0x00, 0x04, 0x00, static_cast<std::uint8_t>(last), 0x00, 0x03};
    Bytes& body = bodies[static_cast<std::size_t>(t / 15)];
    body.insert(body.end(), take.begin(), take.end());
  }
  SendAll(bodies);
  ASSERT_TRUE(AwaitAnswers(static_cast<int>(bodies.size()), -1, 0));
  ASSERT_EQ(TableOfL4Out3(0), last) << "the active board's table holds the last take";
  // The partner's table, read as the router's answers come in until the kill.
  std::vector<int> seen;
  for (int tick = 0; tick < c.ticks; ++tick) {
    Advance(1);
    seen.push_back(TableOfL4Out3(1));
  }
  KillAndTakeOver(0);
  std::string stale;
  for (std::size_t at = 0; at < seen.size(); ++at) {
    if (seen[at] != last)
      stale += " IN" + std::to_string(seen[at]) + " at tick " + std::to_string(at + 1);
  }
  EXPECT_EQ(stale, "") << "the standby's OUT3 of L4 after the answer of IN" << last;
  EXPECT_EQ(TableOfL4Out3(1), last) << "the new active board's OUT3 of L4";
  Start(0);
  const auto active = [&](int i) { return Shell(i, "frontPanelShow").find(", ACTIVE") != std::string::npos; };
  bool settled = false;
  for (int round = 0; round < test::kMaxRounds / 30 && !settled; ++round) {
    Advance(30);
    settled = Shell(0, "partnerTableShow").find("Follows the active board's status: yes") != std::string::npos ||
              active(0);
  }
  ASSERT_TRUE(settled) << Shell(0, "partnerTableShow");
  Advance(120);
  EXPECT_TRUE(active(1)) << "the new active board keeps the frame";
  EXPECT_FALSE(active(0)) << Shell(0, "logPrint");
  EXPECT_EQ(Shell(0, "logPrint").find("holds a later"), std::string::npos) << Shell(0, "logPrint");
  // (Its own router, which the lab gives each board, reports what it carries to it later: the
  // output's entry is that router's then.)
  EXPECT_NE(Shell(0, "partnerTableShow").find("Tables taken whole from the partner 1"), std::string::npos)
      << Shell(0, "partnerTableShow");
}

// A board that claimed the frame back for its later lock (its partner away at the lock) is
// asked for a protect as soon as it holds the frame, and killed 0 to 9 ticks after the
// acknowledgement, while the partner that gave the frame up may still be taking its table: the
// partner, handed the frame again, holds the protect and the lock.
class ClaimedFrameKilled : public AnsweredChangesKilled {};

TEST_P(ClaimedFrameKilled, AProtectAnsweredRightAfterAClaimIsOnThePartner) {
  const BusyChange c = GetParam();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const auto active = [&](int i) { return Shell(i, "frontPanelShow").find(", ACTIVE") != std::string::npos; };
  Kill(1);
  frameF_ = 0;
  LockOut1AndKillBoard0();
  if (HasFatalFailure())
    return;
  Start(1);
  frameF_ = 1;
  for (int round = 0; round < test::kMaxRounds && !active(1); ++round) Advance(1);
  ASSERT_TRUE(active(1)) << "b took the frame alone";
  Advance(120);
  Start(0);
  for (int round = 0; round < test::kMaxRounds && !active(0); ++round) Advance(1);
  ASSERT_TRUE(active(0)) << "a claimed the frame for its later lock";
  SendAll({{0x7B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02}});  // protect OUT2
  ASSERT_TRUE(AwaitAnswers(1, -1, 0));
  ASSERT_EQ(Locks(0), "out 1 locked by 3\nout 2 protected by 3\n");
  if (c.ticks > 0)
    Advance(c.ticks);
  const std::string before = Shell(1, "partnerTableShow");  // what b had taken when a died
  Kill(0);
  frameF_ = 1;
  for (int round = 0; round < test::kMaxRounds && !active(1); ++round) Advance(1);
  ASSERT_TRUE(active(1)) << "b took the frame again";
  Advance(60);
  EXPECT_EQ(Locks(1), "out 1 locked by 3\nout 2 protected by 3\n") << before << Shell(1, "logPrint");
}

std::vector<BusyChange> AllBusyChanges(std::initializer_list<const char*> names, std::initializer_list<int> kills) {
  std::vector<BusyChange> all;
  for (const char* name : names) {
    for (int ticks : kills) all.push_back({name, ticks});
  }
  return all;
}

// A salvo of three outputs of L0 from each kind of panel of board 1: DESK3 by ES over the LAN
// (0x62), DESK4 by ES on the serial line of port 2 and TNPDESK by TNP (TS, by a prefix of the
// name). The active board switches the salvo's three outputs in one frame, with their
// followers (L1 on board 1, L2 on board 2); its status report names the asking panel, as the
// standby's table, which follows the reports, shows; and after the active board is killed the
// standby holds the last salvo's crosspoints and fires a salvo whole itself.
class StandbySalvos : public StandbyTakes {
 public:
  StandbySalvos() { salvos_ = true; }

  // The frame of each switch of L0's outputs 3 to 5 in board `i`'s record after its first
  // `skip` rows, by output: the last one of each.
  std::map<int, std::pair<long, int>> SalvoSwitches(int i, std::size_t skip) const {
    std::map<int, std::pair<long, int>> found;  // output -> frame, input
    const std::string log = Shell(i, "matrixLog 100000");
    static const std::regex row(R"(\n([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9A-F]{4})(?=\n| ))");
    std::size_t n = 0;
    for (std::sregex_iterator m(log.begin(), log.end(), row), end; m != end; ++m, ++n) {
      if (n < skip || std::stoi((*m)[2]) != 0)
        continue;
      const int output = std::stoi((*m)[3]);
      if (output >= 3 && output <= 5)
        found[output] = {std::stol((*m)[1]), std::stoi((*m)[4])};
    }
    return found;
  }
  // L0's outputs 3 to 5 in board `i`'s table: the input and the panel of each.
  std::map<int, std::pair<int, int>> Table(int i) const {
    std::map<int, std::pair<int, int>> held;
    const std::string rows = Shell(i, "statusShow 0,3,3");
    static const std::regex entry(R"(\n +([0-9]+) +(-?[0-9]+) +([0-9]+) +([0-9]+) ([0-9A-F]{4})\|)");
    for (std::sregex_iterator m(rows.begin(), rows.end(), entry), end; m != end; ++m)
      held[std::stoi((*m)[1])] = {std::stoi((*m)[2]), std::stoi((*m)[4])};
    return held;
  }

  // Fires a salvo at board `i` by `ask`, then waits until board `i` switched `inputs` onto
  // L0's outputs 3 to 5: all three in one frame; board 2's follower L2 and the standby's table
  // (when the standby lives) follow, the table naming `panel`.
  void ExpectSalvo(int i, const std::function<void()>& ask, const std::array<int, 3>& inputs, int panel) {
    const std::size_t before = Switches(Shell(i, "matrixLog 100000"));
    ask();
    if (HasFatalFailure())
      return;
    std::map<int, std::pair<long, int>> switched;
    const auto done = [&] {
      switched = SalvoSwitches(i, before);
      return switched.size() == 3 && switched[3].second == inputs[0] && switched[4].second == inputs[1] &&
             switched[5].second == inputs[2];
    };
    for (int round = 0; round < test::kMaxRounds && !done(); ++round) Advance(1);
    ASSERT_TRUE(done()) << Shell(i, "matrixShow 0,3,3");
    EXPECT_EQ(switched[3].first, switched[4].first) << "OUT3 and OUT4 in one frame";
    EXPECT_EQ(switched[3].first, switched[5].first) << "OUT3 and OUT5 in one frame";
    for (int o = 0; o < 3; ++o) {
      const std::regex carries("\n +" + std::to_string(3 + o) + " +" + std::to_string(inputs[o]) + " [0-9]+\n");
      std::string follower;
      for (int round = 0; round < test::kMaxRounds && !std::regex_search(follower, carries); ++round) {
        Advance(1);
        follower = Shell(2, "matrixShow 2," + std::to_string(3 + o) + ",1");
      }
      EXPECT_TRUE(std::regex_search(follower, carries)) << "board 2's follower of OUT" << 3 + o << ":\n" << follower;
      EXPECT_TRUE(std::regex_search(Shell(i, "matrixShow 1," + std::to_string(3 + o) + ",1"), carries))
          << "L1 follows OUT" << 3 + o;
    }
    const std::map<int, std::pair<int, int>> expected = {
        {3, {inputs[0], panel}}, {4, {inputs[1], panel}}, {5, {inputs[2], panel}}};
    EXPECT_EQ(Table(i), expected) << "the active board's table";
    const int standby = i ^ 1;
    if (boards_[standby]) {
      for (int round = 0; round < test::kMaxRounds && Table(standby) != expected; ++round) Advance(1);
      EXPECT_EQ(Table(standby), expected) << "the standby's table, as the active board reported the salvo";
    }
  }
};

}  // namespace

TEST_F(StandbySalvos, ASalvoFromEachPanelSwitchesWholeInOneFrameForTheAskerAndSurvivesAFailover) {
  // DESK3: ES salvo 0 (EVENING).
  ExpectSalvo(
      0,
      [&] {
        SendEs(0, {0x62, 0x00, 0x00});
      },
      {7, 8, 6}, 3);
  if (HasFatalFailure())
    return;
  // DESK4 at address 4 on port 2: ES salvo 1 (MORNING), acknowledged on the line.
  ExpectSalvo(
      0,
      [&] {
        const int line = OpenPanelLine(0);
        ASSERT_GE(line, 0) << "the active board's port 2 never answered the query";
        const Bytes salvo = {0x02, 0x04, 0x05, 0x01, 0x62, 0x00, 0x01, 0x02, 0x91};
        const Bytes heard = Exchange(0, line, salvo, kAcknowledgedOnLine, test::kMaxRounds);
        ::close(line);
        ASSERT_TRUE(heard.size() >= 3 && std::equal(heard.end() - 3, heard.end(), kAcknowledgedOnLine.begin()))
            << "the salvo was never acknowledged on the line";
      },
      {2, 3, 4}, 4);
  if (HasFatalFailure())
    return;
  // TNPDESK: TS of NIGHT by the prefix NIG, answered ER 00.
  ExpectSalvo(
      0,
      [&] {
        const int fd = test::TnpConnect(tnp_[0]);
        ASSERT_GE(fd, 0);
        const std::string ts = TnpFrame("TS\tNIG"), answer = TnpFrame("ER\t00\tTS\t");
        ASSERT_EQ(::write(fd, ts.data(), ts.size()), static_cast<ssize_t>(ts.size()));
        const std::string heard = test::ReadUntil(sockets_[0], fd, answer);
        ::close(fd);
        ASSERT_NE(heard.find(answer), std::string::npos) << "the TS was answered " << heard;
      },
      {11, 12, 15}, 11);
  if (HasFatalFailure())
    return;

  // The active board dies: the standby takes over with NIGHT's crosspoints and its own table,
  // and fires DESK3's salvo 1 whole.
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
  Advance(120);
  const std::map<int, std::pair<int, int>> night = {{3, {11, 11}}, {4, {12, 11}}, {5, {15, 11}}};
  EXPECT_EQ(Table(1), night) << "the new active board's table";
  for (const auto& [output, held] : night)
    EXPECT_TRUE(std::regex_search(
        Shell(1, "matrixShow 0," + std::to_string(output) + ",1"),
        std::regex("\n +" + std::to_string(output) + " +" + std::to_string(held.first) + " [0-9]+\n")))
        << "the new active board's L0 OUT" << output;
  ExpectSalvo(
      1,
      [&] {
        SendEs(1, {0x62, 0x00, 0x01});
      },
      {2, 3, 4}, 3);
}

// A salvo one of whose outputs another panel holds locked: the free outputs are switched, the
// locked one keeps its input and its lock on both boards, for the holder.
TEST_F(StandbySalvos, ASalvoMemberOnAnOutputAnotherPanelLockedIsRefusedAndTheLockStays) {
  ExpectSalvo(
      0,
      [&] {
        SendEs(0, {0x62, 0x00, 0x00});
      },
      {7, 8, 6}, 3);
  if (HasFatalFailure())
    return;
  SendEs(0, {0x44, 0x00, 0x00, 0x00, 0x08, 0x00, 0x04});  // DESK3 locks OUT4
  const std::string held = "out 4 locked by 3\n";
  for (int round = 0; round < test::kMaxRounds && Locks(1) != held; ++round) Advance(1);
  ASSERT_EQ(Locks(0), held);
  ASSERT_EQ(Locks(1), held) << "the standby follows the lock";
  // TNPDESK's salvo MORNING: OUT3 and OUT5 switch, OUT4 stays IN8, locked by DESK3.
  const int fd = test::TnpConnect(tnp_[0]);
  ASSERT_GE(fd, 0);
  const std::string ts = TnpFrame("TS\tMOR"), answer = TnpFrame("ER\t00\tTS\t");
  ASSERT_EQ(::write(fd, ts.data(), ts.size()), static_cast<ssize_t>(ts.size()));
  EXPECT_NE(test::ReadUntil(sockets_[0], fd, answer).find(answer), std::string::npos);
  ::close(fd);
  const std::map<int, std::pair<int, int>> expected = {{3, {2, 11}}, {4, {8, 3}}, {5, {4, 11}}};
  for (int round = 0; round < test::kMaxRounds && (Table(0) != expected || Table(1) != expected); ++round) Advance(1);
  Advance(60);
  EXPECT_EQ(Table(0), expected) << "the active board's table";
  EXPECT_EQ(Table(1), expected) << "the standby's table";
  EXPECT_EQ(Locks(0), held) << "the active board's lock";
  EXPECT_EQ(Locks(1), held) << "the standby's lock";
}

namespace {

class StandbySalvosOwnNetwork : public StandbySalvos {
 public:
  void SetUp() override {
    if (const std::string why = test::OwnNetwork(); !why.empty())
      GTEST_SKIP() << why;
    StandbySalvos::SetUp();
  }
};

// One entry of a router status message a board sent: level, output, input, panel, response.
struct Reported {
  int level, output, input, panel, response;
  bool operator==(const Reported&) const = default;
};

// The status messages (kind 50/1 to the router status group) that the listener heard from
// `sender`, each as its entries.
std::vector<std::vector<Reported>> StatusMessages(const std::string& heard, const std::string& sender) {
  std::vector<std::vector<Reported>> messages;
  std::istringstream lines(heard);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(" : ");
    if (!line.starts_with(sender + ":") || line.find(">0x8050 ") == std::string::npos ||
        line.find(" kind 50/1 ") == std::string::npos || colon == std::string::npos)
      continue;
    std::vector<int> bytes;
    std::istringstream hex(line.substr(colon + 3));
    for (std::string b; hex >> b;) bytes.push_back(std::stoi(b, nullptr, 16));
    const auto word = [&](std::size_t at) { return at + 1 < bytes.size() ? bytes[at] << 8 | bytes[at + 1] : -1; };
    std::vector<Reported> entries;
    for (int e = 0; e < word(16); ++e) {
      const std::size_t at = 18 + 12 * static_cast<std::size_t>(e);
      entries.push_back({word(at + 4), word(at + 6), word(at + 8), word(at + 10), word(at)});
    }
    messages.push_back(entries);
  }
  return messages;
}

}  // namespace

// Killed from 9 to 60 ticks after a burst of lists, the standby's copy may still be taken back
// by the burst's own list completions (what a late list reports to the partner is not settled
// here): those kills are left out.
// A burst of takes from one, two or three ES panels on the LAN (DESK3, ESLAN5, ESLAN6), with
// TNPDESK's takes among them or not, sent over one to three ticks, each datagram its own list:
// the active board answers each once its partner has acknowledged the copy of its change, and
// killed 0 to 40 ticks after its first answers, the new active board holds, on every output,
// the input of the last take it answered there or of a take sent after it.
struct CopiedBurst {
  const char* name;
  int devices;
  bool tnp;
  int spread;  // ticks the datagrams are sent over
  int kill;    // ticks between the first answers and the kill
};
const CopiedBurst kCopiedBursts[] = {
    {"OneDeviceOverOneTickKilledAfter0", 1, false, 1, 0},
    {"OneDeviceAndTnpOverThreeTicksKilledAfter40", 1, true, 3, 40},
    {"TwoDevicesAndTnpOverOneTickKilledAfter1", 2, true, 1, 1},
    {"TwoDevicesAndTnpOverOneTickKilledAfter10", 2, true, 1, 10},
    {"TwoDevicesOverTwoTicksKilledAfter2", 2, false, 2, 2},
    {"ThreeDevicesOverOneTickKilledAfter0", 3, false, 1, 0},
    {"ThreeDevicesAndTnpOverTwoTicksKilledAfter20", 3, true, 2, 20},
    {"ThreeDevicesAndTnpOverThreeTicksKilledAfter1", 3, true, 3, 1},
};

// The row is the case's place in kCopiedBursts (the parameter's ticks).
class CopiedBurstKilled : public AnsweredChangesKilled {
 public:
  CopiedBurstKilled() { thirdEs_ = Case().devices == 3; }
  const CopiedBurst& Case() const { return kCopiedBursts[GetParam().ticks]; }
};

TEST_P(CopiedBurstKilled, EveryAnsweredTakeIsOnTheNewActiveBoard) {
  const CopiedBurst& c = Case();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const std::uint8_t devices[] = {3, 5, 6};
  // Each device sends 16 datagrams of one L0 take of OUT0-OUT7 (each its own list, each list
  // its own copy to the partner: more than the partner reads in a tick); TNP's four takes go to
  // OUT9-OUT12. In send order: (device or 0 for TNP, its datagram's place among the device's,
  // input, output).
  struct Sent {
    int device, place, input, output;
  };
  std::vector<Sent> sent;
  const int tnp = c.tnp ? test::TnpConnect(tnp_[0]) : -1;
  if (c.tnp) {
    ASSERT_GE(tnp, 0);
  }
  std::uint8_t d[1500];
  for (pollfd p{panel_, POLLIN, 0}; ::poll(&p, 1, 0) == 1;) (void)::recv(panel_, d, sizeof d, 0);
  int take = 0;
  constexpr int kPlaces = 16;
  for (int place = 0; place < kPlaces; ++place) {
    for (int k = 0; k < c.devices; ++k) {
      Bytes body;
      for (int t = 0; t < 1; ++t, ++take) {
        // Each output between its own input and the safe input (which L0 gives any number of
        // outputs), so that no take moves another output's input.
        const int output = take % 8, input = (take / 8 + k) % 2 == 0 ? 1 + output : 0;
        body.insert(body.end(), {0x42, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(input), 0x00,
                                 static_cast<std::uint8_t>(output)});
        sent.push_back({devices[k], place, input, output});
      }
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      to.sin_port = htons(es_[0]);
      const Bytes datagram = EsDatagram(body, devices[k]);
      ASSERT_EQ(::sendto(panel_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                         sizeof to),
                static_cast<ssize_t>(datagram.size()));
    }
    if (c.tnp && place == 4) {
      for (int t = 0; t < 4; ++t) {
        char ti[40];
        std::snprintf(ti, sizeof ti, "TI\t%04X\t%04X\t0000", 9 + t, 12 + t);
        const std::string frame = TnpFrame(ti);
        ASSERT_EQ(::write(tnp, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
        sent.push_back({0, t, 12 + t, 9 + t});
      }
    }
    ASSERT_TRUE(test::WaitUdpQueued(es_[0]));
    // Spread over `spread` ticks: the datagrams of the later places go out a tick later.
    if (c.spread > 1 && place + 1 < kPlaces && (place + 1) % ((kPlaces + c.spread - 1) / c.spread) == 0)
      Shell(0, "tickAdvance 1");
  }
  // The answers heard before the kill, per device (ES acknowledgements, in order) and TNP's.
  std::map<int, int> answered;
  std::string heard;
  const std::string tnpAnswer = TnpFrame("ER\t00\tTI\t");
  const auto listen = [&] {
    for (pollfd p{panel_, POLLIN, 0}; ::poll(&p, 1, 0) == 1;) {
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t n = ::recvfrom(panel_, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (n == 11 && ntohs(from.sin_port) == es_[0])
        ++answered[d[2]];
    }
    if (tnp >= 0) {
      for (pollfd t{tnp, POLLIN, 0}; ::poll(&t, 1, 20) == 1;) {
        char chunk[512];
        const ssize_t n = ::read(tnp, chunk, sizeof chunk);
        if (n <= 0)
          break;
        heard.append(chunk, static_cast<std::size_t>(n));
      }
      int n = 0;
      for (std::size_t at = heard.find(tnpAnswer); at != std::string::npos; at = heard.find(tnpAnswer, at + 1)) ++n;
      answered[0] = n;
    }
  };
  for (int round = 0; round < test::kMaxRounds && answered.empty(); ++round) {
    Shell(0, "tickAdvance 1");
    listen();
  }
  ASSERT_FALSE(answered.empty()) << "the active board answered nothing";
  for (int t = 0; t < c.kill; ++t) {
    Shell(0, "tickAdvance 1");
    listen();
  }
  listen();
  // A TNP take is answered in its place; an ES datagram's take with its acknowledgement.
  const auto isAnswered = [&](const Sent& s) {
    const auto at = answered.find(s.device);
    return at != answered.end() && s.place < at->second;
  };
  // For each output, the inputs the new active board may hold: that of the last answered take
  // there, or of any take sent after it.
  std::map<int, std::set<int>> allowed;
  for (const Sent& s : sent) {
    if (isAnswered(s))
      allowed[s.output] = {s.input};
    else if (allowed.count(s.output) != 0)
      allowed[s.output].insert(s.input);
  }
  ASSERT_FALSE(allowed.empty());
  if (tnp >= 0)
    ::close(tnp);
  // The control: the active board's own table holds what it answered.
  const std::map<int, int> own = TableOfL0(0);
  for (const auto& [output, inputs] : allowed) {
    const auto at = own.find(output);
    ASSERT_TRUE(at != own.end() && inputs.count(at->second) != 0)
        << "the active board's own table does not hold what it answered on OUT" << output << ": " << Show(own);
  }
  Kill(0);
  ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
  Advance(120);
  const std::map<int, int> held = TableOfL0(1);
  for (const auto& [output, inputs] : allowed) {
    const auto at = held.find(output);
    const int input = at == held.end() ? -1 : at->second;
    std::string want;
    for (int i : inputs) want += " IN" + std::to_string(i);
    EXPECT_TRUE(inputs.count(input) != 0)
        << "OUT" << output << " holds IN" << input << ", answered:" << want << "; table " << Show(held);
  }
}

std::vector<BusyChange> CopiedBurstRows() {
  std::vector<BusyChange> rows;
  for (int i = 0; i < static_cast<int>(std::size(kCopiedBursts)); ++i) rows.push_back({kCopiedBursts[i].name, i});
  return rows;
}
INSTANTIATE_TEST_SUITE_P(Frames, CopiedBurstKilled, ::testing::ValuesIn(CopiedBurstRows()),
                         [](const ::testing::TestParamInfo<BusyChange>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Frames, BurstKilled,
                         ::testing::ValuesIn(AllBusyChanges({"EsBurstAndTnp", "EsBurstAndTwg", "EsBurstAndLegacy",
                                                             "EsBurstAndCell", "EsBurstAndWeb"},
                                                            {0, 1, 2, 80})),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Frames, SerialBurstKilled,
                         ::testing::ValuesIn(AllBusyChanges({"EsSerialBurst"}, {0, 20, 45, 80})),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Frames, ClaimedFrameKilled,
                         ::testing::ValuesIn(AllBusyChanges({"EsProtect"}, {0, 2, 9, 60})),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Frames, LocksKilled,
                         ::testing::ValuesIn(AllBusyChanges({"EsLocks", "EsUnlocks"}, {0, 1, 2, 9, 80})),
                         ::testing::PrintToStringParamName());

// A take whose record fails on the active board (its VIDEO level file made a folder): the board
// gives the frame up with the take loaded but not kept, and is killed. What it asked of the other
// frame for the take (board 2's follower L2) never left it: the new active board, which never
// had the take, and board 2's follower agree on OUT3 - the take is lost whole, not half carried
// out - and the new active board drives nothing else onto OUT3.
TEST_F(StandbyTakes, ATakeThatWasNotKeptSwitchesNoOtherFrame) {
  AwaitInStep();
  if (HasFatalFailure())
    return;
  Advance(600);  // the background save's pass over the level files has ended
  const fs::path video = dirs_[0] / "ata1" / "status" / "stat_idx.000";
  ASSERT_TRUE(fs::exists(video));
  fs::remove(video);
  fs::create_directory(video);
  const std::string followerBefore = Shell(2, "matrixLog 100000");
  SendEs(0, kTake);  // IN7 to OUT3 of L0, whose follower L2 is board 2's
  bool handed = false;
  for (int round = 0; round < test::kMaxRounds && !handed; ++round) {
    Advance(1);
    handed = Shell(1, "frontPanelShow").find(", ACTIVE") != std::string::npos;
  }
  ASSERT_TRUE(handed) << "the board gave the frame up at its failed record";
  Kill(0);
  Advance(120);
  const std::string row = Shell(1, "statusShow 0,3,1");
  std::smatch m;
  const int table = std::regex_search(row, m, std::regex("\n +3 +([0-9]+) +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\\|"))
                        ? std::stoi(m[1])
                        : -1;
  // The follower's switches of OUT3 since the take.
  const std::string log = Shell(2, "matrixLog 100000");
  static const std::regex switched(R"(\n[0-9]+ 2 3 ([0-9]+) [0-9A-F]{4}(?=\n| ))");
  int followed = -1;
  for (std::sregex_iterator s(log.begin() + static_cast<long>(std::min(log.size(), followerBefore.size())), log.end(),
                              switched),
       end;
       s != end; ++s)
    followed = std::stoi((*s)[1]);
  EXPECT_EQ(table, followed) << "the new active board's OUT3 of L0 and board 2's follower:\n" << row << log;
  const std::string l0 = Shell(1, "matrixShow 0,3,1");
  if (table < 0) {
    EXPECT_FALSE(std::regex_search(l0, std::regex("\n +3 +7 [0-9]+\n"))) << "the new active board drove the take:\n"
                                                                         << l0;
  }
}

// A returning board asks the frame back only for an answered change its partner lacks, and says
// which. DESK3 locks OUT1, which carries no take: when both boards held the lock, the board that
// comes back after its kill takes the new active board's table and the frame stays; when its
// partner was away at the lock and took the frame alone, the returning board asks for it, and
// its event log names the lock; its release, answered, is on the partner when it dies at once.
class StandbyClaims : public StandbyTakes, public ::testing::WithParamInterface<bool> {};

TEST_P(StandbyClaims, AReturningBoardClaimsTheFrameOnlyForAChangeItsPartnerLacks) {
  const bool partnerAway = GetParam();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const auto active = [&](int i) { return Shell(i, "frontPanelShow").find(", ACTIVE") != std::string::npos; };
  if (partnerAway) {
    Kill(1);
    frameF_ = 0;
  }
  LockOut1AndKillBoard0();
  if (HasFatalFailure())
    return;
  if (partnerAway) {
    Start(1);
    frameF_ = 1;
  }
  bool taken = false;
  for (int round = 0; round < test::kMaxRounds && !taken; ++round) {
    Advance(1);
    taken = active(1);
  }
  ASSERT_TRUE(taken) << "b took the frame";
  ASSERT_EQ(Locks(1), partnerAway ? "" : "out 1 locked by 3\n");
  Advance(120);
  Start(0);
  bool settled = false;
  for (int round = 0; round < test::kMaxRounds / 30 && !settled; ++round) {
    Advance(30);
    settled = Shell(0, "partnerTableShow").find("idle") != std::string::npos &&
              Shell(1, "partnerTableShow").find("idle") != std::string::npos && (active(0) || !partnerAway);
  }
  ASSERT_TRUE(settled);
  Advance(300);
  const std::string log = Shell(0, "logPrint");
  EXPECT_EQ(active(0), partnerAway) << "a holds the frame only for its later lock";
  EXPECT_EQ(active(1), !partnerAway);
  if (partnerAway) {
    EXPECT_NE(log.find("its table holds a later lock than its partner's (lock of level 0 output 1, panel 3)"),
              std::string::npos)
        << log;
  } else {
    EXPECT_EQ(log.find("holds a later"), std::string::npos) << log;
  }
  EXPECT_EQ(Locks(0), "out 1 locked by 3\n");
  EXPECT_EQ(Locks(1), "out 1 locked by 3\n");
  // The active board releases the lock and dies at once: the new active board holds no lock.
  const int holder = active(0) ? 0 : 1;
  if (holder != 0)
    return;
  SendEs(0, {0x45, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  for (int round = 0; round < test::kMaxRounds && !Locks(0).empty(); ++round) Shell(0, "tickAdvance 1");
  ASSERT_EQ(Locks(0), "");
  Kill(0);
  frameF_ = 1;
  for (int round = 0; round < test::kMaxRounds && !active(1); ++round) Advance(1);
  Advance(60);
  EXPECT_EQ(Locks(1), "") << "the release was answered before the kill";
}

INSTANTIATE_TEST_SUITE_P(Frames, StandbyClaims, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "PartnerAwayAtTheLock" : "BothHeldTheLock";
});

// A release a returning board answered while its partner was away: DESK3 locks or protects OUT1
// (with a take of IN7 first, or none), both boards hold it; b is killed, a answers DESK3's
// release and is killed; b comes back and takes the frame alone, still holding the lock or
// protect. Back again, a claims the frame for its later release, and its event log names it as
// the release it is; both boards then hold OUT1 free.
struct Release {
  const char* name;
  bool taken;
  Bytes hold, release;
  const char* held;
  const char* claimed;
};
void PrintTo(const Release& r, std::ostream* out) {
  *out << r.name;
}
class StandbyClaimsRelease : public StandbyTakes, public ::testing::WithParamInterface<Release> {};

TEST_P(StandbyClaimsRelease, AReturningBoardClaimsTheFrameForItsReleaseAndNamesIt) {
  const Release& r = GetParam();
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const auto active = [&](int i) { return Shell(i, "frontPanelShow").find(", ACTIVE") != std::string::npos; };
  if (r.taken) {
    SendEs(0, {0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01});
    for (int round = 0; round < test::kMaxRounds && TableOfOut(1, 1) != 7; ++round) Advance(1);
    ASSERT_EQ(TableOfOut(1, 1), 7) << "the standby follows the take";
  }
  SendEs(0, r.hold);
  for (int round = 0; round < test::kMaxRounds && Locks(1) != r.held; ++round) Advance(1);
  ASSERT_EQ(Locks(1), r.held) << "the standby follows";
  Kill(1);
  frameF_ = 0;
  SendEs(0, r.release);
  for (int round = 0; round < test::kMaxRounds && !Locks(0).empty(); ++round) Advance(1);
  ASSERT_EQ(Locks(0), "");
  Advance(60);
  Kill(0);
  Start(1);
  frameF_ = 1;
  for (int round = 0; round < test::kMaxRounds && !active(1); ++round) Advance(1);
  ASSERT_TRUE(active(1)) << "b took the frame alone";
  ASSERT_EQ(Locks(1), r.held) << "b never heard the release";
  Advance(120);
  Start(0);
  bool settled = false;
  for (int round = 0; round < test::kMaxRounds / 30 && !settled; ++round) {
    Advance(30);
    settled = active(0) && Shell(1, "partnerTableShow").find("idle") != std::string::npos;
  }
  ASSERT_TRUE(settled) << "a claimed the frame for its release";
  Advance(300);
  const std::string log = Shell(0, "logPrint");
  EXPECT_NE(log.find(r.claimed), std::string::npos) << log;
  EXPECT_EQ(Locks(0), "");
  EXPECT_EQ(Locks(1), "") << "b took a's table";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StandbyClaimsRelease,
    ::testing::Values(
        Release{"UnlockWithoutATake", false, {0x44, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01},
                {0x45, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01}, "out 1 locked by 3\n",
                "its table holds a later unlock than its partner's (unlock of level 0 output 1, panel 3)"},
        Release{"UnlockOfATake", true, {0x44, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01},
                {0x45, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01}, "out 1 locked by 3\n",
                "its table holds a later unlock than its partner's (unlock of level 0 output 1, panel 3)"},
        Release{"UnprotectWithoutATake", false, {0x7B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01},
                {0x7C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01}, "out 1 protected by 3\n",
                "its table holds a later unprotect than its partner's (unprotect of level 0 output 1, panel 3)"}),
    ::testing::PrintToStringParamName());

// What the PC hears of a salvo: the active board's status message of the salvo's list names
// the asking panel for each of its outputs, and an output another panel holds locked answers
// LOCKED in the same message while the free ones are switched. (The refused entry names the
// holder of the lock, as every refused take's does.)
TEST_F(StandbySalvosOwnNetwork, TheActiveBoardReportsASalvoToThePcForTheAskingPanel) {
  test::Program listener({NETPROBE, "--port", std::to_string(link_), "listen", "0x8050"});
  ASSERT_TRUE(listener.ReadUntil("listening on port"));
  const auto salvo = [&](const std::string& name) {
    const int fd = test::TnpConnect(tnp_[0]);
    ASSERT_GE(fd, 0);
    const std::string ts = TnpFrame("TS\t" + name), answer = TnpFrame("ER\t00\tTS\t");
    ASSERT_EQ(::write(fd, ts.data(), ts.size()), static_cast<ssize_t>(ts.size()));
    EXPECT_NE(test::ReadUntil(sockets_[0], fd, answer).find(answer), std::string::npos);
    ::close(fd);
  };
  ExpectSalvo(
      0, [&] { salvo("EVE"); }, {7, 8, 6}, 11);
  if (HasFatalFailure())
    return;
  SendEs(0, {0x44, 0x00, 0x00, 0x00, 0x08, 0x00, 0x04});  // DESK3 locks OUT4
  for (int round = 0; round < test::kMaxRounds && Locks(1) != "out 4 locked by 3\n"; ++round) Advance(1);
  ASSERT_EQ(Locks(1), "out 4 locked by 3\n");
  salvo("MOR");
  const std::map<int, std::pair<int, int>> expected = {{3, {2, 11}}, {4, {8, 3}}, {5, {4, 11}}};
  for (int round = 0; round < test::kMaxRounds && Table(1) != expected; ++round) Advance(1);
  EXPECT_EQ(Table(1), expected) << "the standby's table";
  Advance(60);
  listener.Signal(SIGTERM);
  const auto heard = listener.Finish();
  // L0's entries of each status message of the active board (board 1, 127.0.0.1): the salvo's
  // outputs in one message (it sends some messages from two of its ports).
  const auto l0 = [](const std::vector<Reported>& message) {
    std::vector<Reported> on;
    for (const Reported& r : message)
      if (r.level == 0)
        on.push_back(r);
    return on;
  };
  const auto messages = StatusMessages(heard.out, "127.0.0.1");
  const std::vector<Reported> evening = {{0, 3, 7, 11, 0}, {0, 4, 8, 11, 0}, {0, 5, 6, 11, 0}};
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return l0(m) == evening; }))
      << "EVENING in one message for TNPDESK:\n"
      << heard.out;
  // MORNING: OUT3 and OUT5 for TNPDESK, and in the same message OUT4 refused, LOCKED.
  const auto morning = [](const std::vector<Reported>& on) {
    const auto has = [&](const std::function<bool(const Reported&)>& what) {
      return std::any_of(on.begin(), on.end(), what);
    };
    return has([](const Reported& r) {
             return r == Reported{0, 3, 2, 11, 0};
           }) &&
           has([](const Reported& r) {
             return r == Reported{0, 5, 4, 11, 0};
           }) &&
           has([](const Reported& r) { return r.output == 4 && r.response == 7; });
  };
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return morning(l0(m)); }))
      << "MORNING in one message, OUT4 answered LOCKED:\n"
      << heard.out;
}

namespace {

// The router status server's table fed with every status message of the router status group
// that `heard` (a listener's lines) holds, in order: what the PC's status server holds and
// tells its clients of L0's outputs 0 to 15. `told` gets each change it tells, as
// "OUTo flags f panel p rsp r".
suite::matrixstatus::StatusTable PcTable(const std::string& heard, std::vector<std::string>* told = nullptr) {
  suite::matrixstatus::StatusTable table(64, 16, 8, 1);
  std::istringstream lines(heard);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(" : ");
    if (line.find(">0x8050 ") == std::string::npos || line.find(" kind 50/1 ") == std::string::npos ||
        colon == std::string::npos)
      continue;
    std::vector<std::uint8_t> bytes;
    std::istringstream hex(line.substr(colon + 3));
    for (std::string b; hex >> b;) bytes.push_back(static_cast<std::uint8_t>(std::stoi(b, nullptr, 16)));
    const auto reading = table.OnDatagram(bytes, 2);
    if (told == nullptr)
      continue;
    for (const auto& c : reading.changes)
      if (c.level == 0)
        told->push_back("OUT" + std::to_string(c.output) + " flags " + std::to_string(c.flags) + " panel " +
                        std::to_string(c.panel) + " rsp " + std::to_string(c.rsp));
  }
  return table;
}

}  // namespace

// What the PC's router status server holds of the active board's locks and protects, fed the
// board's status messages as it reads them: the control center's lock of OUT1 and DESK3's
// protect of OUT2, neither of which carries a take, and DESK3's lock of OUT5, which does, are
// the outputs' status there; TNPDESK's takes refused on OUT1 and OUT2 are reported with the
// word the table holds (locked, protected), not as takes; the releases leave OUT1 and OUT2
// with no status, and OUT5 with its take.
TEST_F(StandbyTakesOwnNetwork, ThePcHoldsEveryLockAndProtectAndEachRefusalWithTheTablesWord) {
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const auto pcLock = [&](const char* action, int output) {
    test::Program probe(
        {NETPROBE, "--port", std::to_string(link_), "lock", "0x8020", action, "0", std::to_string(output), "0", "0"});
    const auto probed = probe.Finish();
    ASSERT_EQ(probed.code, 0) << probed.err;
  };
  const auto listen = [&] {
    auto listener = std::make_unique<test::Program>(
        std::vector<std::string>{NETPROBE, "--port", std::to_string(link_), "listen", "0x8050"});
    EXPECT_TRUE(listener->ReadUntil("listening on port"));
    return listener;
  };
  // What `listener` heard of the status messages sent: they have all left once the frames' time
  // moved on, and reach the listener in real time, which on a crowded machine can be after that.
  // It is read until what it heard makes the PC's table `done` (a line at a time; the bound only
  // ends the wait for a line that never comes), then stopped.
  const auto heard = [&](std::unique_ptr<test::Program>& listener, const auto& done) {
    Advance(60);
    while (!done(listener->out()) && listener->ReadUntil("\n", std::chrono::minutes(1))) {
    }
    listener->Signal(SIGTERM);
    return listener->Finish().out;
  };
  auto first = listen();
  SendEs(0, kTake5);
  pcLock("lock", 1);
  SendEs(0, {0x7B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02});  // DESK3 protects OUT2
  SendEs(0, {0x44, 0x00, 0x00, 0x00, 0x07, 0x00, 0x05});  // and locks OUT5
  const std::string held = "out 1 locked by 0\nout 2 protected by 3\nout 5 locked by 3\n";
  for (int round = 0; round < test::kMaxRounds && Locks(0) != held; ++round) Advance(1);
  ASSERT_EQ(Locks(0), held);
  struct Expected {
    int output;
    std::uint16_t input, flags, panel;
  };
  const Expected expected[] = {{1, 0xFFFF, 0x0002, 0}, {2, 0xFFFF, 0x0004, 3}, {5, 7, 0x0003, 3}};
  const std::string locking = heard(first, [&](const std::string& out) {
    const auto pc = PcTable(out);
    return std::all_of(std::begin(expected), std::end(expected), [&](const Expected& e) {
      const auto& at = pc.at(static_cast<std::uint16_t>(e.output), 0);
      return at.flags == e.flags && at.input == e.input && at.panel == e.panel;
    });
  });
  {
    const auto pc = PcTable(locking);
    for (const Expected& e : expected) {
      const auto& at = pc.at(static_cast<std::uint16_t>(e.output), 0);
      EXPECT_EQ(at.flags, e.flags) << "OUT" << e.output << "'s flags at the PC\n" << locking;
      EXPECT_EQ(at.input, e.input) << "OUT" << e.output << "'s input at the PC";
      EXPECT_EQ(at.panel, e.panel) << "OUT" << e.output << "'s panel at the PC";
    }
  }

  auto second = listen();
  const int tnp = test::TnpConnect(tnp_[0]);
  ASSERT_GE(tnp, 0);
  for (const char* take : {"TI\t0001\t0004\t0000", "TI\t0002\t0004\t0000"}) {
    const std::string frame = TnpFrame(take);
    ASSERT_EQ(::write(tnp, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    EXPECT_NE(test::ReadUntil(sockets_[0], tnp, "\x04").find("ER\t"), std::string::npos) << "the take answered";
  }
  ::close(tnp);
  // The refusals' status leaves before the releases are asked: reported with the table's word
  // as it stands then (a release filed first would have the report say the word it left).
  Advance(60);
  pcLock("unlock", 1);
  SendEs(0, {0x7C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02});  // DESK3 unprotects OUT2
  SendEs(0, {0x45, 0x00, 0x00, 0x00, 0x07, 0x00, 0x05});  // and unlocks OUT5
  for (int round = 0; round < test::kMaxRounds && !Locks(0).empty(); ++round) Advance(1);
  ASSERT_EQ(Locks(0), "");
  const auto released = [&](const std::string& out) {
    std::vector<std::string> said;
    const auto pc = PcTable(locking + out, &said);
    const auto has = [&](const std::string& what) { return std::find(said.begin(), said.end(), what) != said.end(); };
    return has("OUT1 flags 2 panel 0 rsp 7") && has("OUT2 flags 4 panel 3 rsp 19") && pc.at(1, 0).flags == 0 &&
           pc.at(2, 0).flags == 0 && pc.at(5, 0).flags == 0x0001;
  };
  const std::string releasing = heard(second, released);
  std::vector<std::string> told;
  const auto pc = PcTable(locking + releasing, &told);
  const auto has = [&](const std::string& what) { return std::find(told.begin(), told.end(), what) != told.end(); };
  EXPECT_TRUE(has("OUT1 flags 2 panel 0 rsp 7")) << "the take refused on the PC's lock\n" << releasing;
  EXPECT_TRUE(has("OUT2 flags 4 panel 3 rsp 19")) << "the take refused on DESK3's protect\n" << releasing;
  EXPECT_EQ(pc.at(1, 0).flags, 0) << releasing;
  EXPECT_EQ(pc.at(2, 0).flags, 0) << releasing;
  EXPECT_EQ(pc.at(5, 0).flags, 0x0001) << releasing;
  EXPECT_EQ(pc.at(5, 0).input, 7);
}

namespace {

// A burst with no fault: 45 ES takes on L0 in three datagrams and, behind them in the same
// frames, `GetParam()` more in datagrams of their own, all answered; once the frames' time moved
// on, board 2's follower L2 carries on every output what board 1's L0 carries. Each of OUT0 to
// OUT3 goes between inputs of its own (L0 gives an input one output: no take moves another),
// none of them through a tie line.
class BurstWithoutAFault : public AnsweredChangesKilled {};

TEST_P(BurstWithoutAFault, LeavesNoFollowerOnAnOlderInput) {
  AwaitInStep();
  if (HasFatalFailure())
    return;
  std::vector<Bytes> bodies(3);
  for (int t = 0; t < 45; ++t) {
    const int output = t % 4, input = (t / 4) % 2 == 0 ? 1 + output : 11 + output;
    const Bytes take = {0x42, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(input), 0x00,
                        static_cast<std::uint8_t>(output)};
    bodies[static_cast<std::size_t>(t / 15)].insert(bodies[static_cast<std::size_t>(t / 15)].end(), take.begin(),
                                                    take.end());
  }
  for (int t = 0; t < GetParam().ticks; ++t) {
    const int output = t % 4, input = (t / 4) % 2 == 0 ? 11 + output : 1 + output;
    bodies.push_back({0x42, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(input), 0x00, static_cast<std::uint8_t>(output)});
  }
  SendAll(bodies);
  ASSERT_TRUE(AwaitAnswers(static_cast<int>(bodies.size()), -1, 0));
  // A follower take lost on the way is asked again within a few background periods. (Frame F's
  // time moves first and board 2's then, a few ticks at a time: board 2 reads its link between.)
  for (int round = 0; round < 60; ++round) Advance(10);
  const auto inputs = [&](int i, int level) {
    std::map<int, int> carried;
    const std::string shown = Shell(i, "matrixShow " + std::to_string(level) + ",0,4");
    static const std::regex row(R"(\n +([0-9]+) +([0-9]+) [0-9]+(?=\n))");
    for (std::sregex_iterator m(shown.begin(), shown.end(), row), end; m != end; ++m)
      carried[std::stoi((*m)[1])] = std::stoi((*m)[2]);
    return carried;
  };
  // The link between the frames runs in real time, outside their lockstep: on a crowded machine
  // frame F's follower takes can reach board 2 after those ticks. Board 2 is given time until it
  // carries what board 1 does; one left on an older input never does.
  for (int round = 0; round < test::kMaxRounds / 10 && inputs(2, 2) != inputs(0, 0); ++round) Advance(10);
  EXPECT_EQ(Show(inputs(2, 2)), Show(inputs(0, 0))) << "board 2's L2 against board 1's L0";
  EXPECT_EQ(Show(inputs(0, 0)), Show(TableOfL0(0))) << "board 1's crosspoints against its table";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frames, BurstWithoutAFault,
                         ::testing::Values(BusyChange{"EsBurstAnd0More", 0}, BusyChange{"EsBurstAnd20More", 20}),
                         ::testing::PrintToStringParamName());

// The control center's take of IN12 to OUT9 over the legacy link (the request group: both boards
// of the pair hear it, and board 2's follower L2 goes with L0), the active board killed `ticks`
// after it sent the take (rows "SentToThePair") or after its answer to the PC (rows
// "AnsweredToThePc"). Killed at once, the active board never read the take, and the standby
// reads it in the field it is handed the frame, before its crosspoint bus is: its list is loaded
// as a standby's (every entry E_STANDBY) and completes once it is active. Neither the answers to
// the PC nor the status messages of the router status group, from any board, report a take as
// refused by a standby (0xFFFE); the new active board reports what its table carries, and the
// take answered is in that table.
class PcTakeKilled : public BurstKilled {
 public:
  void SetUp() override {
    if (const std::string why = test::OwnNetwork(); !why.empty())
      GTEST_SKIP() << why;
    AnsweredChangesKilled::SetUp();
  }
  // The entries of `heard` (a listener's lines of the status group and the PC's group) with
  // response 0xFFFE, one a line: "status" or "answer", level, output, input.
  static std::string StandbyRefusals(const std::string& heard) {
    std::string refusals;
    std::istringstream lines(heard);
    for (std::string line; std::getline(lines, line);) {
      const auto colon = line.find(" : ");
      const bool status = line.find(" kind 50/1 ") != std::string::npos;
      const bool answer = line.find(" flags 0x80 kind 49/1 ") != std::string::npos;
      if (colon == std::string::npos || (!status && !answer))
        continue;
      std::vector<int> bytes;
      std::istringstream hex(line.substr(colon + 3));
      for (std::string b; hex >> b;) bytes.push_back(std::stoi(b, nullptr, 16));
      const auto word = [&](std::size_t at) { return at + 1 < bytes.size() ? bytes[at] << 8 | bytes[at + 1] : -1; };
      const std::size_t size = status ? 12 : 14;
      for (int e = 0; e < word(16); ++e) {
        const std::size_t at = 18 + size * static_cast<std::size_t>(e);
        // A status entry is response, status, level, output, input; an answer's response, mode,
        // level, input, output.
        if (word(at) == 0xFFFE)
          refusals += std::string(status ? "status" : "answer") + " L" + std::to_string(word(at + 4)) + " OUT" +
                      std::to_string(word(at + (status ? 6 : 8))) + " IN" +
                      std::to_string(word(at + (status ? 8 : 6))) + "\n";
      }
    }
    return refusals;
  }
};

TEST_P(PcTakeKilled, NoBoardReportsTheTakeRefusedByAStandby) {
  AwaitInStep();
  if (HasFatalFailure())
    return;
  const BusyChange& c = GetParam();
  test::Program listener({NETPROBE, "--port", std::to_string(link_), "listen", "0x8050", "0x8051"});
  ASSERT_TRUE(listener.ReadUntil("listening on port"));
  ListenAsThePc();
  if (HasFatalFailure())
    return;
  // Heard by the standby alone: the active board died before it read the request.
  const bool standbyAlone = std::string(c.name) == "HeardByTheStandbyAlone";
  if (standbyAlone) {
    // First the active board answers a take of OUT9 (IN3), then a list of two (IN5, then
    // IN11): the pair's table holds IN11, and board 2 reports its follower on IN3, IN5, IN11 —
    // IN5 is no input the standby heard its partner take.
    SendEs(0, {0x42, 0x00, 0x00, 0x00, 0x03, 0x00, 0x09});
    for (int round = 0; round < test::kMaxRounds && FollowerOf(9) != 3; ++round) Advance(1);
    ASSERT_EQ(FollowerOf(9), 3);
    Advance(30);
    SendEs(0, {0x42, 0x00, 0x00, 0x00, 0x05, 0x00, 0x09, 0x42, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x09});
    for (int round = 0; round < test::kMaxRounds && (TableOfOut(1, 9) != 11 || FollowerOf(9) != 11); ++round)
      Advance(1);
    ASSERT_EQ(TableOfOut(1, 9), 11);
    ASSERT_EQ(FollowerOf(9), 11);
    Advance(30);
  }
  // Heard by the standby alone: the active board's legacy task is suspended (by a shell
  // session held open, whose end would resume it) until the board is killed.
  const int session = standbyAlone ? SuspendedLegacyTask(0) : -1;
  LegacyTake(12, 9);
  if (standbyAlone) {
    for (int round = 0; round < test::kMaxRounds && TableOfOut(1, 9) != 12; ++round) Advance(1);
    ASSERT_EQ(TableOfOut(1, 9), 12) << "the standby filed the take";
    ASSERT_EQ(TableOfOut(0, 9), 11) << "the active board never read it";
    Kill(0);
    ::close(session);
  }
  const bool answerFirst = std::string(c.name) == "AnsweredToThePc";
  bool answered = false;
  for (int round = 0; answerFirst && round < test::kMaxRounds && !answered; ++round) {
    Shell(0, "tickAdvance 1");
    answered = PcAnswered();
  }
  EXPECT_EQ(answered, answerFirst) << "the active board answered the control center's take";
  if (standbyAlone) {
    Advance(c.ticks);
    ASSERT_TRUE(AwaitTakeover()) << "the standby took over: " << Shell(1, "frontPanelShow");
    Advance(120);
  } else {
    KillAndTakeOver(c.ticks);
  }
  if (HasFatalFailure())
    return;
  Advance(60);  // the new active board's answers and status messages have left
  listener.Signal(SIGTERM);
  const std::string heard = listener.Finish().out;
  EXPECT_EQ(StandbyRefusals(heard), "") << heard;
  const int held = TableOfOut(1, 9);
  if (answered) {
    EXPECT_EQ(held, 12) << "the answered take is on the new active board";
  }
  // What the PC's status server holds of OUT9 is what the new active board's table holds.
  if (held >= 0) {
    EXPECT_EQ(PcTable(heard).at(9, 0).input, held) << heard;
  }
  // A take the new active board carries is carried whole: board 2's follower of L0 carries it
  // too, and the killed board, back, takes this table rather than claiming the frame for its
  // own older one.
  if (held == 12) {
    int follower = -1;
    for (int round = 0; round < test::kMaxRounds / 30 && follower != 12; ++round) {
      Advance(30);
      follower = FollowerOf(9);
    }
    EXPECT_EQ(follower, 12) << "board 2's follower of OUT9:\n" << Shell(2, "matrixShow 2,9,1");
  }
  Start(0);
  bool settled = false;
  for (int round = 0; round < test::kMaxRounds / 30 && !settled; ++round) {
    Advance(30);
    settled = Shell(0, "partnerTableShow").find("idle") != std::string::npos &&
              Shell(1, "partnerTableShow").find("idle") != std::string::npos;
  }
  ASSERT_TRUE(settled) << Shell(0, "partnerTableShow");
  Advance(120);
  const std::string log = Shell(0, "logPrint");
  EXPECT_EQ(log.find("holds a later"), std::string::npos) << log;
  EXPECT_EQ(Shell(1, "frontPanelShow").find(", ACTIVE") != std::string::npos, true) << "b keeps the frame";
  EXPECT_EQ(TableOfOut(0, 9), held) << "the returning board holds the frame's table";
  EXPECT_EQ(TableOfOut(1, 9), held);
}

INSTANTIATE_TEST_SUITE_P(Frames, PcTakeKilled,
                         ::testing::ValuesIn(AllBusyChanges({"SentToThePair", "AnsweredToThePc", "HeardByTheStandbyAlone"}, {0, 1, 2, 5})),
                         ::testing::PrintToStringParamName());
