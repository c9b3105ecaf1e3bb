// The control protocols of whole boards on an ordinary account: routercontrol boards on the
// two-router set under virtual time, on loopback, with the ports of TNP, of ES over the LAN
// and of the legacy link moved in their settings to free ones, so that nothing needs root,
// a namespace or a fixed port that another run on this machine may hold. The test is the TNP
// panel TNPDESK (127.0.0.6), an ES panel on the LAN and, through netprobe, the control center
// on the legacy link; it watches two boards route a take across their legacy link.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/testing/programRun.h"
#include "tests/programs/boardShell.h"
#include "tests/programs/tnpFrame.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;
using test::TnpFrame;
using test::TnpConnect;

// One board process: its folder made from the two-router set (or the set file given), the
// settings lines added, started under virtual time with its shell on a socket, and engaged.
class Board {
 public:
  Board(const fs::path& dir, const std::string& settings, const fs::path& set = {}) : dir_(dir) {
    const std::string made =
        std::string(SOURCE_ROOT) + "/scripts/two-router-board " + dir.string() + " " BUILD_ROOT " >/dev/null";
    ok_ = std::system(made.c_str()) == 0;
    if (ok_ && !set.empty()) {
      const std::string built =
          std::string(CFGBUILD) + " " + set.string() + " " + (dir / "ata0/CONFIG.DAT").string() + " >/dev/null";
      ok_ = std::system(built.c_str()) == 0;
      fs::remove(dir / "serial-cards");  // the cards as the board's own defaults make them
    }
    std::ofstream(dir / "settings") << settings;
    socket_ = dir / "shell.sock";
    ok_ = ok_ && Start();
  }
  bool Ok() const { return ok_; }
  // Stops the board as SIGTERM does (its status saved) and starts it again on the same folder.
  bool Restart() {
    ::kill(program_->pid(), SIGTERM);
    ok_ = program_->WaitExit() >= 0 && Start();
    return ok_;
  }
  std::string Shell(const std::string& line) const { return test::BoardShell(socket_, line); }
  const fs::path& Socket() const { return socket_; }
  std::string Err() { return program_->err(); }

 private:
  bool Start() {
    program_ = std::make_unique<test::Program>(std::vector<std::string>{
        test::ProgramOfTheRun(ROUTERCONTROL), "--board", dir_.string(), "--virtual-time", "--shell-socket",
        socket_.string()});
    if (!test::WaitShell(socket_, program_->pid()))
      return false;
    Shell("tickAdvance 600");  // the board engages and opens its ports within ten seconds
    return true;
  }

  fs::path dir_, socket_;
  std::unique_ptr<test::Program> program_;
  bool ok_ = false;
};

fs::path TestRoot() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path root =
      fs::path(::testing::TempDir()) / ("loopback_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

// The two-router set's description written to `path`, each line passed through `edit` and
// `more` added at the end.
fs::path EditedTwoRouterSet(const fs::path& path, const std::function<void(std::string&)>& edit,
                            const std::string& more) {
  std::ifstream in(std::string(SOURCE_ROOT) + "/examples/two-router/facility.txt");
  std::ofstream out(path);
  for (std::string line; std::getline(in, line);) {
    edit(line);
    out << line << "\n";
  }
  out << more;
  return path;
}

using test::kMaxRounds;

// The "all" row of npRejectShow: the counts of every kind.
std::vector<unsigned long> Rejected(const Board& board) {
  std::istringstream lines(board.Shell("npRejectShow"));
  std::vector<unsigned long> counts;
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("all ");
    if (at == std::string::npos)
      continue;
    std::istringstream row(line.substr(at + 4));
    for (unsigned long n; row >> n;) counts.push_back(n);
  }
  return counts;
}

// What the panel has received once `until` has arrived (moving the board's time on while it
// waits), or everything received when it never came.
std::string TnpReadUntil(const Board& board, int fd, const std::string& until) {
  return test::ReadUntil(board.Socket(), fd, until);
}

// TNP from the panel's address to a board whose TNP port is moved: each case is written in
// one piece. A frame the board rejects, and everything after it in the same read, is left
// unanswered; an unknown command word is too, but the frames after it are handled. Each is
// counted by kind. A sentinel command written afterwards shows that nothing else was sent.
TEST(Loopback, TnpLeavesWhatItRejectsUnansweredAndCountsIt) {
  const fs::path root = TestRoot();
  const std::uint16_t tnp = test::FreeLoopbackPort(SOCK_STREAM);
  const std::uint16_t es = test::FreeLoopbackPort(SOCK_DGRAM);
  Board board(root / "b", "tnp-port = " + std::to_string(tnp) + "\nes-lan-port = " + std::to_string(es) + "\n");
  ASSERT_TRUE(board.Ok()) << board.Err();
  const int panel = TnpConnect(tnp);
  ASSERT_GE(panel, 0) << std::strerror(errno);

  const std::string bk = TnpFrame("BK\tR"), kb = TnpFrame("KB\tR\t1.0\t");
  std::string badSum = bk;
  badSum[badSum.size() - 2] ^= 1;
  const std::string sentinel = TnpFrame("QE\t05"), answer = TnpFrame("EQ\t0005\tCommand not implemented\t");
  enum Kind { kNoStart, kIdentifier, kOverLength, kEmbeddedSoh, kChecksum, kUnknownWord };
  struct Case {
    const char* what;
    std::string bytes;
    std::string replies;
    Kind kind;
  } cases[] = {
      {"bad checksum", badSum, "", kChecksum},
      {"over-long frame", "\x01N0QE\t" + std::string(130, '1') + "\x04", "", kOverLength},
      {"unknown word", TnpFrame("qd"), "", kUnknownWord},
      {"good, bad, good in one read", bk + badSum + bk, kb, kChecksum},
      {"good, unknown word, good", bk + TnpFrame("XX\t1") + bk, kb + kb, kUnknownWord},
  };
  std::vector<unsigned long> before = Rejected(board);
  ASSERT_EQ(before.size(), 6u) << board.Shell("npRejectShow");
  for (const Case& c : cases) {
    ASSERT_EQ(::write(panel, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    // The board has read the case once it has counted it; the sentinel then comes in a read
    // of its own.
    std::vector<unsigned long> after = before;
    for (int round = 0; round < kMaxRounds && after == before; ++round) {
      board.Shell("tickAdvance 1");
      after = Rejected(board);
    }
    std::vector<unsigned long> expected = before;
    ++expected[c.kind];
    EXPECT_EQ(after, expected) << c.what;
    ASSERT_EQ(::write(panel, sentinel.data(), sentinel.size()), static_cast<ssize_t>(sentinel.size()));
    EXPECT_EQ(TnpReadUntil(board, panel, answer), c.replies + answer) << c.what;
    before = after;
  }
  ::close(panel);
  const std::string log = board.Shell("npRejectShow");
  EXPECT_NE(log.find("\n11 "), std::string::npos) << "counted for panel 11:\n" << log;
  fs::remove_all(root);
}

// Connections from addresses no TNP panel has are reset, each of them, unanswered; the console
// and the board log say so once a minute at most for the same address, the next line with how
// many were closed without one, while another address gets its line at once. The panel's own
// connections are served, and one replaced by the panel's next is ended, not reset.
TEST(Loopback, TnpStrangersAreResetAndLoggedOnceAMinuteAndThePanelIsServed) {
  const fs::path root = TestRoot();
  const std::uint16_t tnp = test::FreeLoopbackPort(SOCK_STREAM);
  const std::uint16_t es = test::FreeLoopbackPort(SOCK_DGRAM);
  Board board(root / "b", "tnp-port = " + std::to_string(tnp) + "\nes-lan-port = " + std::to_string(es) + "\n");
  ASSERT_TRUE(board.Ok()) << board.Err();
  // How the board ended connection `fd`: the bytes it sent first, and the read's error (0: the
  // end of the stream; -1: not ended within the rounds).
  struct Ending {
    std::string got;
    int error = -1;
  };
  const auto ending = [&](int fd) {
    Ending end;
    for (int round = 0; round < kMaxRounds && end.error == -1; ++round) {
      pollfd readable{fd, POLLIN, 0};
      if (::poll(&readable, 1, 0) == 1) {
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
          end.got.append(buffer, static_cast<std::size_t>(n));
        else
          end.error = n == 0 ? 0 : errno;
      } else {
        board.Shell("tickAdvance 1");
      }
    }
    return end;
  };
  // True once the board has reset a connection from `from`, unanswered.
  const auto resetUnanswered = [&](std::uint32_t from) {
    const int fd = TnpConnect(tnp, from);
    if (fd < 0)
      return false;
    const Ending end = ending(fd);
    ::close(fd);
    return end.error == ECONNRESET && end.got.empty();
  };
  const auto lines = [&](const std::string& text) {
    std::ifstream log(root / "b" / "board.log");
    int count = 0;
    for (std::string line; std::getline(log, line);) count += line.find(text) != std::string::npos;
    return count;
  };
  const std::string stranger = ": connection from 127.0.0.9 closed: no TNP panel has this address";
  for (int n = 0; n < 5; ++n) ASSERT_TRUE(resetUnanswered(0x7F000009)) << "connection " << n;
  EXPECT_EQ(lines(stranger), 1);
  board.Shell("tickAdvance 3600");  // a minute on
  ASSERT_TRUE(resetUnanswered(0x7F000009));
  EXPECT_EQ(lines(stranger), 2);
  EXPECT_EQ(lines(stranger + " (4 more since the last line)"), 1);
  ASSERT_TRUE(resetUnanswered(0x7F000009));
  ASSERT_TRUE(resetUnanswered(0x7F00000A));
  EXPECT_EQ(lines("1 more connection from 127.0.0.9 closed: no TNP panel has this address"), 1);
  EXPECT_EQ(lines(": connection from 127.0.0.10 closed: no TNP panel has this address"), 1);
  EXPECT_EQ(lines(stranger), 2);

  const std::string ask = TnpFrame("BK\tR"), answer = TnpFrame("KB\tR\t1.0\t");
  const int first = TnpConnect(tnp);
  ASSERT_GE(first, 0) << std::strerror(errno);
  ASSERT_EQ(::write(first, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
  EXPECT_EQ(TnpReadUntil(board, first, answer), answer);
  const int second = TnpConnect(tnp);
  ASSERT_GE(second, 0) << std::strerror(errno);
  const Ending replaced = ending(first);
  EXPECT_EQ(replaced.error, 0) << "the replaced connection was not ended as a stream ends: "
                               << std::strerror(replaced.error);
  EXPECT_TRUE(replaced.got.empty());
  ASSERT_EQ(::write(second, ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
  EXPECT_EQ(TnpReadUntil(board, second, answer), answer);
  EXPECT_EQ(lines("closed: no TNP panel has this address"), 4) << "the panel's connections were refused";
  ::close(first);
  ::close(second);
  fs::remove_all(root);
}

// A salvo by name (TS) from the TNP panel: each take of the salvo TNPDESK's sequence set names
// is switched on the matrix, and a name that begins a salvo's name stands for it; a name of no
// salvo switches nothing (TNP acknowledges it all the same).
TEST(Loopback, ATnpSalvoByNameSwitchesEveryTakeOfIt) {
  const fs::path root = TestRoot();
  const fs::path set = EditedTwoRouterSet(
      root / "salvos.txt",
      [](std::string& line) {
        if (line.rfind("panel number=11 name=TNPDESK ", 0) == 0)
          line += " sequences=SALVOS";
      },
      "sequence list=SALVOS form=wide name=EVENING takes=7>3@0,8>4@0,6>5@0\n"
      "sequence list=SALVOS form=wide name=MORNING takes=2>3@0\n");
  const std::uint16_t tnp = test::FreeLoopbackPort(SOCK_STREAM);
  const std::uint16_t es = test::FreeLoopbackPort(SOCK_DGRAM);
  Board board(root / "b", "tnp-port = " + std::to_string(tnp) + "\nes-lan-port = " + std::to_string(es) + "\n", set);
  ASSERT_TRUE(board.Ok()) << board.Err();
  const int panel = TnpConnect(tnp);
  ASSERT_GE(panel, 0) << std::strerror(errno);
  const auto switched = [&](int output, int input) {
    return std::regex_search(board.Shell("matrixShow 0," + std::to_string(output) + ",1"),
                             std::regex("\n +" + std::to_string(output) + " +" + std::to_string(input) + " [0-9]+\n"));
  };

  const std::string salvo = TnpFrame("TS\tEVE");
  ASSERT_EQ(::write(panel, salvo.data(), salvo.size()), static_cast<ssize_t>(salvo.size()));
  const std::string ok = TnpFrame("ER\t00\tTS\t");
  EXPECT_EQ(TnpReadUntil(board, panel, ok), ok);
  board.Shell("tickAdvance 8");
  EXPECT_TRUE(switched(3, 7)) << board.Shell("matrixShow 0,3,3") << board.Err();
  EXPECT_TRUE(switched(4, 8));
  EXPECT_TRUE(switched(5, 6));

  const std::string unknown = TnpFrame("TS\tNOON");
  ASSERT_EQ(::write(panel, unknown.data(), unknown.size()), static_cast<ssize_t>(unknown.size()));
  const std::string sentinel = TnpFrame("QE\t05"), answer = TnpFrame("EQ\t0005\tCommand not implemented\t");
  ASSERT_EQ(::write(panel, sentinel.data(), sentinel.size()), static_cast<ssize_t>(sentinel.size()));
  EXPECT_EQ(TnpReadUntil(board, panel, answer), ok + answer);
  board.Shell("tickAdvance 8");
  EXPECT_TRUE(switched(3, 7)) << "no salvo is called NOON: nothing was switched";
  ::close(panel);
  if (!::testing::Test::HasFailure())
    fs::remove_all(root);
}

// ES over the LAN on a port of the settings' choosing: an acknowledgement request from a
// panel is answered from that port; the default port is not opened.
TEST(Loopback, EsOverTheLanListensOnThePortItsSettingsGive) {
  const fs::path root = TestRoot();
  const std::uint16_t es = test::FreeLoopbackPort(SOCK_DGRAM);
  const std::uint16_t tnp = test::FreeLoopbackPort(SOCK_STREAM);
  Board board(root / "b", "es-lan-port = " + std::to_string(es) + "\ntnp-port = " + std::to_string(tnp) + "\n");
  ASSERT_TRUE(board.Ok()) << board.Err();
  const std::string show = board.Shell("esLanShow 0");
  EXPECT_NE(show.find("Port                  " + std::to_string(es)), std::string::npos) << show;
  const int panel = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(panel, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  sockaddr_in to = local;
  to.sin_port = htons(es);
  const Bytes request = {0x01, 0x00, 0x03, 0x00, 0x09, 0xAA, 0xBB, 0xCC, 0xDD, 0x05, 0x01, 0x00};
  ASSERT_EQ(::sendto(panel, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(request.size()));
  Bytes reply;
  sockaddr_in from{};
  for (int round = 0; round < kMaxRounds && reply.empty(); ++round) {
    board.Shell("tickAdvance 1");
    pollfd p{panel, POLLIN, 0};
    if (::poll(&p, 1, 50) == 1) {
      reply.resize(1500);
      socklen_t size = sizeof from;
      reply.resize(static_cast<std::size_t>(
          ::recvfrom(panel, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), &size)));
    }
  }
  // A header-only acknowledgement, destination and source exchanged, from the moved port.
  EXPECT_EQ(reply, (Bytes{0x01, 0x00, 0x09, 0x00, 0x03, 0xAA, 0xBB, 0xCC, 0xDD, 0x05, 0x00}));
  EXPECT_EQ(ntohs(from.sin_port), es);
  ::close(panel);
  fs::remove_all(root);
}

// The control center's lock, as the socket library builds it (260 body bytes announced, its
// one entry sent), sent by netprobe to the legacy link of board 1 on lo: panel DESK5 (of board
// 2) locks output 3 of L0, and the board's status table shows the lock held by panel 5; the
// unlock that follows clears it. A panel the set does not have locks and unlocks alike.
TEST(Loopback, ALockFromTheSocketLibraryLocksTheOutputOnTheBoard) {
  const fs::path root = TestRoot();
  const std::uint16_t link = test::FreeLoopbackPort(SOCK_DGRAM);
  Board board(root / "b", "legacy-interface = lo\nlegacy-address = 127.0.0.1\nlegacy-port = " + std::to_string(link) +
                              "\nes-lan-port = " + std::to_string(test::FreeLoopbackPort(SOCK_DGRAM)) +
                              "\ntnp-port = " + std::to_string(test::FreeLoopbackPort(SOCK_STREAM)) + "\n");
  ASSERT_TRUE(board.Ok()) << board.Err();
  // The holding panel and status word of output 3 of L0 in the board's status table, once the
  // lock bit is `locked` (or the time it may take has passed).
  struct Row {
    int panel = -1;
    unsigned status = 0;
    std::string shown;
  };
  const auto rowOnceLocked = [&](bool locked) {
    static const std::regex row(R"(\n +3 +-?[0-9]+ +-?[0-9]+ +([0-9]+) ([0-9A-F]{4}))");
    Row r;
    for (int round = 0; round < 100; ++round) {
      board.Shell("tickAdvance 2");
      r.shown = board.Shell("statusShow 0,3,1");
      std::smatch m;
      if (std::regex_search(r.shown, m, row)) {
        r.panel = std::stoi(m[1]);
        r.status = static_cast<unsigned>(std::stoul(m[2], nullptr, 16));
      }
      if (((r.status & 0x0002) != 0) == locked)
        break;
    }
    return r;
  };
  const auto netprobe = [&](const std::string& action, const std::string& panel) {
    test::Program probe({NETPROBE, "--port", std::to_string(link), "lock", "127.0.0.1", action, "0", "3", panel, "0"});
    return probe.Finish();
  };
  // Panel 99 is in no panel table of the set: it locks and unlocks as panel 5 does, as its
  // takes would go through.
  for (const char* panel : {"5", "99"}) {
    SCOPED_TRACE(std::string("panel ") + panel);
    const test::Outcome sent = netprobe("lock", panel);
    ASSERT_EQ(sent.code, 0) << sent.err;
    const Row locked = rowOnceLocked(true);
    EXPECT_NE(locked.status & 0x0002, 0u) << locked.shown << board.Shell("legacyShow");
    EXPECT_EQ(locked.panel, std::stoi(panel)) << locked.shown;
    ASSERT_EQ(netprobe("unlock", panel).code, 0);
    const Row unlocked = rowOnceLocked(false);
    EXPECT_EQ(unlocked.status & 0x0002, 0u) << unlocked.shown;
  }
  if (!::testing::Test::HasFailure())
    fs::remove_all(root);
}

// Boards 1 and 2 of the two-router set, each a frame of its own at its own loopback address
// (127.0.0.1 and 127.0.0.2, as the set's network description has them), their legacy link
// on lo at a port of its own; board 1's ES over the LAN on a port of its own, where the test
// is panel 3's device. `edit` changes lines of the set as well.
class TwoBoards {
 public:
  explicit TwoBoards(
      const fs::path& root, const std::function<void(std::string&)>& edit = [](std::string&) {})
      : set_(EditedTwoRouterSet(
            root / "two-boards.txt",
            [&](std::string& line) {
              // Panel 3 may switch level 2.
              const auto at = line.find("PEER:2,");
              if (at != std::string::npos)
                line.replace(at, 7, "PEER:2:S,");
              edit(line);
            },
            // Board 2 needs a line of serial ports of its own to start.
            "serial board=2 port=1 protocol=, baud=38400 program=ESSW\n")),
        link_(test::FreeLoopbackPort(SOCK_DGRAM)),
        es_(test::FreeLoopbackPort(SOCK_DGRAM)),
        es2_(test::FreeLoopbackPort(SOCK_DGRAM)),
        // Folders under parents of their own: boards that share a parent are a pair in one frame.
        one(root / "f1" / "b", Settings(1), set_),
        two(root / "f2" / "b", Settings(2), set_) {
    panel_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  }
  ~TwoBoards() { ::close(panel_); }
  bool Ok() const { return one.Ok() && two.Ok(); }
  std::string Err() { return one.Err() + two.Err(); }

  // Each board's time moves on by `ticks` in turn.
  void Both(int ticks) {
    one.Shell("tickAdvance " + std::to_string(ticks));
    two.Shell("tickAdvance " + std::to_string(ticks));
  }
  // Panel 3's device asks board 1 over ES for `input` on `output` of `level` (or the ES
  // panel of device `device` asks board `board`, when the set gives that board one).
  bool Take(std::uint8_t level, std::uint8_t input, std::uint8_t output, int board = 1, std::uint8_t device = 3) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(board == 1 ? es_ : es2_);
    const Bytes take = {0x01, 0x00, device, 0x00, device, 0x00, 0x00,  0x00, 0x00,
                        0x07, 0x07, 0x42,   0x00, level,  0x00, input, 0x00, output};
    return ::sendto(panel_, take.data(), take.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(take.size());
  }
  // Moves both boards' time on until every one of `shown` (board, shell line, what its answer
  // holds) is true, or the bound passes; each line's last answer.
  struct Shown {
    Board* board;
    std::string line;
    std::regex holds;
  };
  std::vector<std::string> Until(const std::vector<Shown>& shown) {
    std::vector<std::string> last(shown.size());
    for (int round = 0; round < 100; ++round) {
      Both(10);
      bool all = true;
      for (std::size_t i = 0; i < shown.size(); ++i) {
        last[i] = shown[i].board->Shell(shown[i].line);
        all = all && std::regex_search(last[i], shown[i].holds);
      }
      if (all)
        break;
    }
    return last;
  }

 private:
  std::string Settings(int n) const {
    return "mac = 02:00:00:00:00:0" + std::to_string(n) + "\nlegacy-interface = lo\nlegacy-address = 127.0.0." +
           std::to_string(n) + "\nlegacy-port = " + std::to_string(link_) +
           "\nes-lan-port = " + std::to_string(n == 1 ? es_ : es2_) +
           "\ntnp-port = " + std::to_string(test::FreeLoopbackPort(SOCK_STREAM)) + "\n";
  }

  fs::path set_;
  std::uint16_t link_, es_, es2_;
  int panel_ = -1;

 public:
  Board one, two;
  std::uint16_t Link() const { return link_; }
};

// A matrix row of `output` carrying `input` in matrixShow's answer.
std::regex Carries(int output, int input) {
  return std::regex("\n +" + std::to_string(output) + " +" + std::to_string(input) + " [0-9]+\n");
}

// The boards hear each other's hallos, and a take on level 2 (board 2's) asked of board 1
// over ES goes across the link, is switched on board 2, and its status comes back to board 1.
TEST(Loopback, TwoBoardsRouteATakeAcrossTheirLegacyLink) {
  const fs::path root = TestRoot();
  TwoBoards boards(root);
  ASSERT_TRUE(boards.Ok()) << boards.Err();
  // Hallos every two seconds, the start-up sweeps.
  for (int round = 0; round < 10; ++round) boards.Both(60);
  // Each has heard the other's hallos and status broadcasts.
  static const std::regex heard(R"(Active M BroadCasts Received -+ [1-9][\s\S]*Status BroadCasts Received -+ [1-9])");
  for (const Board* board : {&boards.one, &boards.two}) {
    const std::string show = board->Shell("legacyShow");
    EXPECT_TRUE(std::regex_search(show, heard)) << show;
  }

  ASSERT_TRUE(boards.Take(2, 7, 3));
  const auto shown = boards.Until({{&boards.two, "matrixShow 2,3,1", Carries(3, 7)},
                                   {&boards.one, "logicalStatusShow 2,3,4,0", std::regex("0x0001 0007 IN7")}});
  EXPECT_TRUE(std::regex_search(shown[0], Carries(3, 7))) << "board 2 switched it:\n" << shown[0];
  EXPECT_TRUE(std::regex_search(shown[1], std::regex(R"(\n0x0001 0007 IN7 +0003 OUT3 +0003 DESK3)")))
      << "board 1 heard its status:\n"
      << shown[1];
  if (!::testing::Test::HasFailure())
    fs::remove_all(root);  // kept for its boards' logs when it failed
}

// Board 2's L2 follows board 1's L0. A take on L0 alone, asked of board 1 by its panel DESK3,
// switches L0 and L1 there and goes on to board 2 for L2 as a peer switch; the status of all
// three comes back to board 1. The reverse: DESK15, an ES panel of board 2, asks board 2 for
// L0 alone; board 1 switches L0 and L1 and sends L2 back to board 2, and board 2 hears the
// status of L0.
TEST(Loopback, AFollowerOnAnotherFrameIsSwitchedBothWays) {
  const fs::path root = TestRoot();
  TwoBoards boards(root, [](std::string& line) {
    if (line.starts_with("level switcher=PEER name=VIDEO board=2 "))
      line += " follow=0";
    if (line.starts_with("panel number=14 "))
      line += "\npanel number=15 name=DESK15 board=2 model=61167 id=9 password=90 input=INS output=OUTS levels=KEYS";
  });
  ASSERT_TRUE(boards.Ok()) << boards.Err();
  for (int round = 0; round < 10; ++round) boards.Both(60);
  const std::regex onePeerSwitch(R"(Peer Switches Sent -+ 1\n)");
  const std::regex twoPeerSwitches(R"(Peer Switches Sent -+ 2\n)");
  struct Case {
    const char* what;
    int asked;            // the board whose panel asks
    std::uint8_t device;  // the panel's ES device
    std::uint8_t input, output;
    const std::regex* sentByOne;  // board 1's legacyShow once the take has crossed
  } cases[] = {
      {"asked of board 1", 1, 3, 7, 3, &onePeerSwitch},
      {"asked of board 2", 2, 9, 8, 4, &twoPeerSwitches},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board& asked = c.asked == 1 ? boards.one : boards.two;
    ASSERT_TRUE(boards.Take(0, c.input, c.output, c.asked, c.device));
    const std::string out = std::to_string(c.output), next = std::to_string(c.output + 1);
    const std::regex status("\n0x0001 000" + std::to_string(c.input) + " IN" + std::to_string(c.input));
    const auto shown = boards.Until({{&boards.one, "matrixShow 0," + out + ",1", Carries(c.output, c.input)},
                                     {&boards.one, "matrixShow 1," + out + ",1", Carries(c.output, c.input)},
                                     {&boards.two, "matrixShow 2," + out + ",1", Carries(c.output, c.input)},
                                     {&boards.one, "legacyShow", *c.sentByOne},
                                     {&asked, "logicalStatusShow 2," + out + "," + next + ",0", status},
                                     {&asked, "logicalStatusShow 0," + out + "," + next + ",0", status}});
    EXPECT_TRUE(std::regex_search(shown[0], Carries(c.output, c.input))) << "L0 on board 1:\n" << shown[0];
    EXPECT_TRUE(std::regex_search(shown[1], Carries(c.output, c.input))) << "L1 on board 1:\n" << shown[1];
    EXPECT_TRUE(std::regex_search(shown[2], Carries(c.output, c.input))) << "the follower on board 2:\n" << shown[2];
    EXPECT_TRUE(std::regex_search(shown[3], *c.sentByOne)) << "board 1 sent it as a peer switch:\n" << shown[3];
    EXPECT_TRUE(std::regex_search(shown[4], status)) << "the asking board has the follower's status:\n" << shown[4];
    EXPECT_TRUE(std::regex_search(shown[5], status)) << "the asking board has the lead's status:\n" << shown[5];
  }
  // The peer-board driver counts the takes this board sent to peer boards, whoever asked.
  EXPECT_NE(boards.one.Shell("peerDriverShow").find("takes sent = 2"), std::string::npos)
      << boards.one.Shell("peerDriverShow");
  EXPECT_NE(boards.two.Shell("peerDriverShow").find("takes sent = 1"), std::string::npos)
      << boards.two.Shell("peerDriverShow");
  if (!::testing::Test::HasFailure())
    fs::remove_all(root);
}

// The router-status group 0x8050 on lo at the legacy link's port, as the PC's status servers
// hear it: the entries of each status message (response, status, level, output, input, panel).
class StatusListener {
 public:
  explicit StatusListener(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr("225.0.0.80");
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ip_mreq m{};
    m.imr_multiaddr.s_addr = inet_addr("225.0.0.80");
    m.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    bound_ = bound_ && ::setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) == 0;
  }
  ~StatusListener() { ::close(fd_); }
  bool Bound() const { return bound_; }
  // The entries of the status messages received since the last call.
  std::vector<std::array<std::uint16_t, 6>> Entries() {
    std::vector<std::array<std::uint16_t, 6>> entries;
    Bytes d(1500);
    for (ssize_t n; (n = ::recv(fd_, d.data(), d.size(), 0)) > 0;) {
      // The LAN envelope (10 bytes), then the body: flag, 0, kind '2', sub-kind 1, 0, 0, count.
      if (n < 18 || d[12] != '2' || d[13] != 1)
        continue;
      const auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(d[at] << 8 | d[at + 1]); };
      const std::size_t count = word(16);
      for (std::size_t i = 0; i < count && 18 + 12 * (i + 1) <= static_cast<std::size_t>(n); ++i) {
        std::array<std::uint16_t, 6> e{};
        for (std::size_t w = 0; w < 6; ++w) e[w] = word(18 + 12 * i + 2 * w);
        entries.push_back(e);
      }
    }
    return entries;
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

// Takes that board 1 refuses reach the PC's status group as refused takes by the panel that
// asked (DESK3, panel 3, over ES): a take to OUT5, whose password level 95 is above the
// panel's 90, is refused with code 9; a take of IN2 to OUT6, a pair the set excludes, is left
// out with code 8. Each report is the take asked for (its flag and input) with the code.
TEST(Loopback, RefusedTakesReachTheStatusGroupByTheirPanel) {
  const fs::path root = TestRoot();
  TwoBoards boards(root, [](std::string& line) {
    if (line.starts_with("output name=OUT5 "))
      line += " password=95";
    if (line.starts_with("output name=OUT15 "))
      line += "\nexclude input=IN2 output=OUT6";
  });
  ASSERT_TRUE(boards.Ok()) << boards.Err();
  StatusListener status(boards.Link());
  ASSERT_TRUE(status.Bound());
  for (int round = 0; round < 10; ++round) boards.Both(60);  // engaged, first sweeps done
  status.Entries();

  using Entry = std::array<std::uint16_t, 6>;
  const auto refusalOf = [&](std::uint16_t output, std::uint16_t code) {
    std::optional<Entry> found;
    for (int round = 0; round < 100 && !found; ++round) {
      boards.Both(10);
      for (const auto& e : status.Entries())
        if (e[3] == output && e[0] == code)
          found = e;
    }
    return found;
  };
  ASSERT_TRUE(boards.Take(0, 3, 5));
  const auto password = refusalOf(5, 9);
  ASSERT_TRUE(password.has_value()) << boards.one.Shell("logicalStatusShow 0,5,5,0");
  EXPECT_EQ(*password, (Entry{9, 0x0001, 0, 5, 3, 3}));
  ASSERT_TRUE(boards.Take(0, 2, 6));
  const auto excluded = refusalOf(6, 8);
  ASSERT_TRUE(excluded.has_value());
  EXPECT_EQ(*excluded, (Entry{8, 0x0001, 0, 6, 2, 3}));
  // Neither take was made.
  EXPECT_FALSE(std::regex_search(boards.one.Shell("matrixShow 0,5,2"), Carries(6, 2)));
  if (!::testing::Test::HasFailure())
    fs::remove_all(root);
}

// Tie lines 0 and 1 of group 0 bring board 2's L2 to board 1's L0 (L2's outputs 13 and 14
// feed L0's inputs 13 and 14); IN9 and, in this set, IN11 reach L0 only over them. IN9 is
// taken to OUT3 of L0, over tie line 0. Board 1 restarts with empty path tables: what its
// tie lines carry is known only from the status of the levels, its own L0 and board 2's L2,
// and the tables are rebuilt from it once the other boards' first status is in (or no longer
// waited for). Then IN11 taken to OUT4 goes over the free tie line 1 and OUT3 keeps IN9. Had
// board 1 kept tie line 0 for free, IN11 would have been switched onto it on board 2 and OUT3
// would have lost its source.
TEST(Loopback, RestartedBoardTakesTheTieLineOtherStatusShowsFree) {
  const fs::path root = TestRoot();
  TwoBoards boards(root, [](std::string& line) {
    if (line.starts_with("input name=IN11 "))
      line.replace(line.find("L0=11 "), 6, "L0=0G ");
  });
  ASSERT_TRUE(boards.Ok()) << boards.Err();
  for (int round = 0; round < 10; ++round) boards.Both(60);

  ASSERT_TRUE(boards.Take(0, 9, 3));
  auto shown = boards.Until(
      {{&boards.two, "matrixShow 2,13,1", Carries(13, 9)}, {&boards.one, "matrixShow 0,3,1", Carries(3, 13)}});
  ASSERT_TRUE(std::regex_search(shown[0], Carries(13, 9))) << "board 2 feeds tie line 0 with IN9:\n" << shown[0];
  ASSERT_TRUE(std::regex_search(shown[1], Carries(3, 13))) << "OUT3 takes tie line 0:\n" << shown[1];

  ASSERT_TRUE(boards.one.Restart()) << boards.one.Err();
  const std::regex rebuilt(R"(Tie line 0 Number of outputs = 1\s+OUT3\s+Tie line 1 Number of outputs = 0)");
  const std::string paths = boards.Until({{&boards.one, "pathTrace 0", rebuilt}})[0];
  ASSERT_TRUE(std::regex_search(paths, rebuilt)) << "rebuilt from the status:\n" << paths;

  ASSERT_TRUE(boards.Take(0, 11, 4));
  shown = boards.Until(
      {{&boards.two, "matrixShow 2,14,1", Carries(14, 11)}, {&boards.one, "matrixShow 0,4,1", Carries(4, 14)}});
  EXPECT_TRUE(std::regex_search(shown[0], Carries(14, 11))) << "board 2 feeds tie line 1 with IN11:\n"
                                                            << shown[0] << paths;
  EXPECT_TRUE(std::regex_search(shown[1], Carries(4, 14))) << "OUT4 takes tie line 1:\n" << shown[1] << paths;
  const std::string kept = boards.two.Shell("matrixShow 2,13,1");
  EXPECT_TRUE(std::regex_search(kept, Carries(13, 9))) << "tie line 0 still carries IN9 to OUT3:\n" << kept << paths;
  if (!::testing::Test::HasFailure())
    fs::remove_all(root);
}

}  // namespace
