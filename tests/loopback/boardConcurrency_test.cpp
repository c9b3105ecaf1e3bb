// The board's concurrent paths in real time, where each of the board's tasks is a thread of its
// own (under virtual time many share one carrier thread, which the race detector cannot tell
// apart): boards 1 and 2 of the two-router set on loopback, their legacy link on lo. At once, the
// TNP panel TNPDESK takes and protects on board 1, the TWG panel TWGDESK (added to the set,
// served by board 2's TWG server with its TNP server off) takes and protects on board 2, an ES
// panel on the LAN asks board 1 for takes on board 2's level (which cross the legacy link), and
// two shell sessions show the boards' tables. Every command is answered, the boards stay up, and
// each ends cleanly on SIGTERM with nothing reported on its standard error (where the race
// detector's build reports).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/testing/programRun.h"
#include "tests/programs/boardShell.h"
#include "tests/programs/tnpFrame.h"

namespace {

namespace fs = std::filesystem;
using test::TnpFrame;

constexpr std::uint32_t kTnpDesk = 0x7F000006, kTwgDesk = 0x7F00000A;
// Rounds of each client's work: enough for the paths to overlap many times.
constexpr int kRounds = 40;

// A board in real time on a folder of the set given, with the settings lines given.
class RealTimeBoard {
 public:
  RealTimeBoard(const fs::path& dir, const fs::path& set, const std::string& settings) : dir_(dir) {
    const std::string made =
        std::string(SOURCE_ROOT) + "/scripts/two-router-board " + dir.string() + " " BUILD_ROOT " >/dev/null";
    const std::string built =
        std::string(CFGBUILD) + " " + set.string() + " " + (dir / "ata0/CONFIG.DAT").string() + " >/dev/null";
    ok_ = std::system(made.c_str()) == 0 && std::system(built.c_str()) == 0;
    fs::remove(dir / "serial-cards");  // the cards as the board's own defaults make them
    std::ofstream(dir / "settings") << settings;
    socket_ = dir / "shell.sock";
    if (ok_) {
      program_ = std::make_unique<test::Program>(
          std::vector<std::string>{test::ProgramOfTheRun(ROUTERCONTROL), "--board", dir.string(), "--shell-socket",
                                   socket_.string()});
      ok_ = test::WaitShell(socket_, program_->pid());
    }
  }
  bool Ok() const { return ok_; }
  bool Up() const { return program_ && !test::Ended(program_->pid()); }
  std::string Shell(const std::string& line) const { return test::BoardShell(socket_, line); }
  // Ends the board with SIGTERM; its exit code (128 + SIGTERM for a board that ended cleanly).
  int Stop() {
    program_->Signal(SIGTERM);
    return program_->WaitExit();
  }
  std::string Err() const { return program_ ? program_->err() : std::string(); }
  // What the board's console says of its TNP or TWG server, its storyboard and its refusals,
  // and its log so far: shown with a command a panel found unanswered or answered wrongly.
  std::string Console(std::vector<std::string> lines) const {
    lines.insert(lines.end(), {"npRejectShow", "storyboardShow 1", "exlogShow"});
    std::string shown;
    for (const std::string& line : lines) shown += "\n-> " + line + "\n" + Shell(line);
    return shown + "\n-> board.log\n" + Log();
  }
  // The board's own log so far.
  std::string Log() const {
    std::ifstream in(dir_ / "board.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A board that ended by itself: its exit code and what it wrote on its standard error.
  std::string Ended() {
    const int code = program_->WaitExit();
    return "board ended with " + std::to_string(code) + ":\n" + program_->err();
  }

 private:
  fs::path dir_, socket_;
  std::unique_ptr<test::Program> program_;
  bool ok_ = false;
};

// A panel's connection: each command written, its answer frame read (the bound only ends a hang).
class Panel {
 public:
  Panel(std::uint32_t from, std::uint16_t port) : from_(from), port_(port) {}
  ~Panel() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  // Connects and says hallo until the board's server answers (a board that has not engaged yet
  // leaves a panel's frames unanswered; the bound only ends a hang).
  bool Open() {
    return test::WaitFor(
        [&] {
          if (fd_ < 0)
            fd_ = test::TnpConnect(port_, from_);
          if (fd_ < 0)
            return false;
          const std::string answer = Ask("BK\tR", 1000);
          opening_ += "connection " + std::to_string(++connections_) + ": hallo -> \"" + answer + "\"\n";
          if (answer.find("KB\t") != std::string::npos)
            return true;
          ::close(fd_);
          fd_ = -1;
          return false;
        },
        300000);
  }
  // The command's answer: the frame that came back (empty when none came within `wait`
  // milliseconds, or the board closed; the bound only ends a wait for an answer that was lost).
  // How the panel came to its connection: each one it made and what its hallo brought.
  const std::string& Opening() const { return opening_; }
  std::string Ask(const std::string& body, int wait = 60000) { return Exchange(TnpFrame(body), "\x04", wait); }
  // What came back for the command and a hallo sent right behind it, up to the hallo's answer,
  // which the board sends after the command's, if the command has one: a command left unanswered
  // is seen without a wait for an answer that does not come (empty when the hallo was not
  // answered either).
  std::string AskThenHallo(const std::string& body) {
    const std::string answers = Exchange(TnpFrame(body) + TnpFrame("BK\tR"), "KB\tR\t", 60000);
    return answers.find("KB\tR\t") == std::string::npos ? std::string() : answers;
  }

 private:
  std::string Exchange(const std::string& frames, const char* until, int wait) {
    if (::write(fd_, frames.data(), frames.size()) != static_cast<ssize_t>(frames.size()))
      return "";
    std::string answer;
    pollfd p{fd_, POLLIN, 0};
    while (answer.find(until) == std::string::npos && ::poll(&p, 1, wait) == 1) {
      char chunk[512];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0)
        return "";
      answer.append(chunk, static_cast<std::size_t>(n));
    }
    return answer;
  }

  std::uint32_t from_;
  std::uint16_t port_;
  int fd_ = -1;
  int connections_ = 0;
  std::string opening_;
};

// What a TNP or TWG client did: the answers that were neither the command's acknowledgement nor
// its refusal, and the protects refused.
struct Answers {
  std::vector<std::string> wrong, refused;
};

// What a TNP or TWG client does in each round: a take of its source to a changing destination
// and, every third round, a protect of its own destination OUTn on the panel's first level and
// the protect's removal. A take is acknowledged. A protect by name of a destination the panel
// knows is acknowledged too when the board schedules its protects: a TNP board that cannot
// (its storyboard refuses them, over its budget) answers the command with ER 03, as it answers
// any command whose actors it could not schedule; a TWG board acknowledges it in any case.
// Nothing is left unanswered.
Answers Takes(Panel& panel, int output) {
  Answers answers;
  for (int round = 0; round < kRounds; ++round) {
    char command[32];
    std::snprintf(command, sizeof command, "TI\t%04X\t%04X\t", 1 + round % 8, output);
    const std::string answer = panel.Ask(command);
    if (answer.find("ER\t00\tTI\t") == std::string::npos) {
      answers.wrong.push_back("round " + std::to_string(round) + ": " + command + " -> \"" + answer + "\"");
      if (answer.empty())
        return answers;  // a lost answer: the connection's later answers would be out of step
    }
    if (round % 3 != 2)
      continue;
    for (const char* word : {"PR", "UP"}) {
      std::snprintf(command, sizeof command, "%s\tOUT%d\t00000001\t", word, output);
      const std::string got = panel.AskThenHallo(command);
      const std::string said = "round " + std::to_string(round) + ": " + command + " -> \"" + got + "\"";
      if (got.empty()) {
        answers.wrong.push_back(said);
        return answers;
      }
      if (got.find(std::string("ER\t00\t") + word + "\t") != std::string::npos)
        continue;
      // The refusal, and then the hallo's answer; anything else (nothing before the hallo's
      // answer, say) is a wrong answer.
      const bool refused = got.find(std::string("ER\t03\t") + word + "\t") != std::string::npos &&
                           std::count(got.begin(), got.end(), '\x04') == 2;
      (refused ? answers.refused : answers.wrong).push_back(said);
    }
  }
  return answers;
}

TEST(BoardConcurrency, PanelsTakeAtOnceOverTnpTwgTheLegacyLinkAndTheShell) {
  // A short folder name: the shell's socket path inside it must fit a Unix socket address.
  const fs::path root = fs::path(::testing::TempDir()) / ("concurrency_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  // The folder goes however the test ends, after the boards (made later, ended first).
  struct Removed {
    fs::path path;
    ~Removed() { fs::remove_all(path); }
  } removed{root};
  // The two-router set with a TNP LAN panel of board 2's own, TWGDESK at 127.0.0.10, and panel 3
  // allowed to switch level 2.
  const fs::path set = root / "set.txt";
  {
    std::ifstream in(std::string(SOURCE_ROOT) + "/examples/two-router/facility.txt");
    std::ofstream out(set);
    for (std::string line; std::getline(in, line);) {
      const auto at = line.find("PEER:2,");
      if (at != std::string::npos)
        line.replace(at, 7, "PEER:2:S,");
      out << line << "\n";
    }
    out << "serial board=2 port=1 protocol=, baud=38400 program=ESSW\n"
           "board number=10 name=TWGDESK type=P ip=127.0.0.10\n"
           "panel number=15 name=TWGDESK board=2 model=61164 input=INS output=OUTS levels=KEYS\n";
  }
  const std::uint16_t link = test::FreeLoopbackPort(SOCK_DGRAM), es = test::FreeLoopbackPort(SOCK_DGRAM);
  const std::uint16_t tnp1 = test::FreeLoopbackPort(SOCK_STREAM), tnp2 = test::FreeLoopbackPort(SOCK_STREAM);
  const auto settings = [&](int n, std::uint16_t tnp, const std::string& more) {
    return "mac = 02:00:00:00:00:0" + std::to_string(n) + "\nlegacy-interface = lo\nlegacy-address = 127.0.0." +
           std::to_string(n) + "\nlegacy-port = " + std::to_string(link) + "\nes-lan-port = " +
           std::to_string(n == 1 ? es : test::FreeLoopbackPort(SOCK_DGRAM)) + "\ntnp-port = " + std::to_string(tnp) +
           "\n" + more;
  };
  // Folders under parents of their own: boards that share a parent are a pair in one frame.
  RealTimeBoard one(root / "f1" / "b", set, settings(1, tnp1, ""));
  RealTimeBoard two(root / "f2" / "b", set, settings(2, tnp2, "tnp-server = off\n"));
  ASSERT_TRUE(one.Ok() && two.Ok()) << one.Err() << two.Err();
  // Board 2's TWG server serves TWGDESK, panel 15 of the set (panels are numbered by their place
  // in the list), at its address (in network order), once the board has taken its set (until
  // then the command refuses the panel). A board that ended meanwhile ends the wait, and what it
  // wrote is shown.
  const std::string serveTwg = "twgLanTask 15, " + std::to_string(htonl(kTwgDesk));
  ASSERT_TRUE(test::WaitFor(
      [&] { return !one.Up() || !two.Up() || two.Shell(serveTwg).find("value = 0 ") != std::string::npos; }, 300000))
      << two.Err();
  ASSERT_TRUE(one.Up()) << one.Ended();
  ASSERT_TRUE(two.Up()) << two.Ended();
  Panel tnp(kTnpDesk, tnp1), twg(kTwgDesk, tnp2);
  ASSERT_TRUE(tnp.Open()) << one.Shell("npShow") << one.Err();
  ASSERT_TRUE(twg.Open()) << two.Shell("twgShow 0") << two.Err();

  Answers tnpAnswers, twgAnswers;
  std::atomic<bool> done{false};
  std::atomic<int> shown{0};
  std::vector<std::thread> clients;
  clients.emplace_back([&] { tnpAnswers = Takes(tnp, 3); });
  clients.emplace_back([&] { twgAnswers = Takes(twg, 4); });
  // Panel 3's device asks board 1 over ES for takes on level 2, board 2's: they cross the link.
  clients.emplace_back([&] {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(es);
    for (int round = 0; round < kRounds; ++round) {
      const std::uint8_t input = static_cast<std::uint8_t>(1 + round % 8);
      const std::vector<std::uint8_t> take = {0x01, 0x00, 3,    0x00, 3,    0x00, 0x00,  0x00, 0x00,
                                              0x07, 0x07, 0x42, 0x00, 2,    0x00, input, 0x00, 5};
      ::sendto(fd, take.data(), take.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      pollfd none{-1, 0, 0};
      ::poll(&none, 1, 5);  // the panel's pace, not a wait for anything
    }
    ::close(fd);
  });
  // Two shell sessions at a time show the boards' tables while the clients work.
  for (RealTimeBoard* board : {&one, &two})
    clients.emplace_back([&, board] {
      while (!done) {
        for (const char* line : {"matrixShow", "legacyShow", "statusShow 0,3,1", "npRejectShow", "twgShow 0"})
          if (!board->Shell(line).empty())
            ++shown;
      }
    });
  for (std::size_t i = 0; i < 3; ++i) clients[i].join();
  done = true;
  for (std::size_t i = 3; i < clients.size(); ++i) clients[i].join();

  EXPECT_TRUE(tnpAnswers.wrong.empty()) << tnpAnswers.wrong.front() << "\n" << tnp.Opening()
                                         << one.Console({"npLanShow 0", "npLanShow 1"});
  EXPECT_TRUE(twgAnswers.wrong.empty()) << twgAnswers.wrong.front() << "\n" << twg.Opening()
                                         << two.Console({"twgShow 1"});
  EXPECT_TRUE(twgAnswers.refused.empty()) << twgAnswers.refused.front();
  // A TNP protect refused is one the board could not schedule, and says so in its log (written by
  // its logger task, waited for; the bound only ends a hang).
  if (!tnpAnswers.refused.empty()) {
    EXPECT_TRUE(test::WaitFor([&] { return one.Log().find("scheduling actors for the router control device") !=
                                           std::string::npos; }))
        << tnpAnswers.refused.front() << "\n" << one.Log();
  }
  EXPECT_GT(shown.load(), 0);
  ASSERT_TRUE(one.Up()) << one.Ended();
  ASSERT_TRUE(two.Up()) << two.Ended();
  EXPECT_EQ(one.Stop(), 128 + SIGTERM) << one.Err();
  EXPECT_EQ(two.Stop(), 128 + SIGTERM) << two.Err();
  for (const RealTimeBoard* board : {&one, &two})
    EXPECT_EQ(board->Err().find("ThreadSanitizer"), std::string::npos) << board->Err();
}

}  // namespace
