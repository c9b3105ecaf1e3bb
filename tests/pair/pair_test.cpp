// The two boards of one router frame, board 1 of the two-router set in folders "a" (slot 0,
// the master) and "b" (slot 1, started --standby), under virtual time on the frame's one clock,
// their legacy link on loopback at a port of the test's own. Each case kills, stops and starts
// them in its own order, takes on whichever board is active and waits only on what the boards
// show (a board ACTIVE, the standby's table equal to the active board's). After every case:
// - both boards' physical and logical status are equal;
// - the frame's crosspoints are those of the last answered takes;
// - the frame's record of switches (the simulated matrix's record of every board's life,
//   read before each board ends) holds no switch that no take asked for, and no output is
//   switched back to an input that a later answered take replaced.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/testing/ownNetwork.h"
#include "cli/testing/programRun.h"
#include "tests/programs/boardShell.h"
#include "tests/programs/tnpFrame.h"

namespace {

namespace fs = std::filesystem;

// The web level L0 and L1, which follows it with the same numbers: every take switches both.
constexpr int kLevels[] = {0, 1};
constexpr int kOutputs = 16;

struct Switch {
  int level, output, input;
};

class Pair : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A short name of its own: the boards' shell sockets lie below it (a socket's path holds at
    // most 107 bytes), and a parameterised test's name holds a slash.
    root_ = fs::path(::testing::TempDir()) / ("pair_" + std::to_string(::getpid()) + "_" +
                                              std::to_string(std::hash<std::string>{}(info->name()) % 100000));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Every life of either board runs the program as it was when the case began.
    program_ = test::KeepProgram(ROUTERCONTROL, root_);
    ASSERT_FALSE(program_.empty()) << "the board program could not be kept for the case";
    const fs::path frame = root_ / "F";
    // The PC programs the test runs (netprobe) read the settings of an installation of the
    // test's own, not whatever the machine's holds (a multicast interface of another network).
    ::setenv("CORVANE_ROOT", (root_ / "pc").c_str(), 1);
    ASSERT_EQ(std::system((std::string(SOURCE_ROOT) + "/scripts/router-frame " + frame.string()).c_str()), 0);
    link_ = test::FreeLoopbackPort(SOCK_DGRAM);
    for (int i = 0; i < 2; ++i) {
      dirs_[i] = frame / (i == 0 ? "a" : "b");
      const std::string made =
          std::string(SOURCE_ROOT) + "/scripts/two-router-board " + dirs_[i].string() + " " BUILD_ROOT " >/dev/null";
      ASSERT_EQ(std::system(made.c_str()), 0);
      // Both boards are board 1 at one address; ES and TNP each on a free port of its own.
      es_[i] = test::FreeLoopbackPort(SOCK_DGRAM);
      tnp_[i] = test::FreeLoopbackPort(SOCK_STREAM);
      std::ofstream(dirs_[i] / "settings")
          << "legacy-interface = lo\nlegacy-address = 127.0.0.1\nlegacy-port = " << link_
          << "\nes-lan-port = " << es_[i] << "\ntnp-port = " << tnp_[i] << "\n";
      sockets_[i] = root_ / (i == 0 ? "a.sock" : "b.sock");
    }
  }
  void TearDown() override {
    for (auto& board : boards_) board.reset();
    if (!root_.empty() && !HasFailure())
      fs::remove_all(root_);  // kept for the boards' logs when it failed
  }

  const char* Name(int i) const { return i == 0 ? "a" : "b"; }
  bool Alive(int i) const { return boards_[i] != nullptr; }
  std::string Shell(int i, const std::string& line) const { return test::BoardShell(sockets_[i], line); }
  // Any live board: tickAdvance at either moves both.
  int AnyAlive() const { return Alive(0) ? 0 : 1; }
  void Advance(int ticks) { Shell(AnyAlive(), "tickAdvance " + std::to_string(ticks)); }

  void Start(int i) {
    std::vector<std::string> args{program_.string(), "--board",        dirs_[i].string(),
                                  "--virtual-time",  "--shell-socket", sockets_[i].string()};
    if (i == 1)
      args.push_back("--standby");
    fs::remove(sockets_[i]);
    boards_[i] = std::make_unique<test::Program>(args);
    ASSERT_TRUE(test::WaitShell(sockets_[i], boards_[i]->pid())) << "board " << Name(i) << " ended at start";
  }
  // Ends the boards at once (SIGKILL), as a crash would; each one's switches are read first
  // (the clock stands still in between, so nothing is missed).
  void Kill(std::initializer_list<int> which) {
    for (int i : which) Keep(i);
    for (int i : which) ::kill(boards_[i]->pid(), SIGKILL);
    for (int i : which) {
      boards_[i]->WaitExit();
      lives_[i].push_back(boards_[i]->out() + boards_[i]->err());
      boards_[i].reset();
    }
  }
  // Stops a board in order (SIGTERM: its status saved).
  void Stop(int i) {
    Keep(i);
    ::kill(boards_[i]->pid(), SIGTERM);
    boards_[i]->WaitExit();
    lives_[i].push_back(boards_[i]->out() + boards_[i]->err());
    boards_[i].reset();
  }

  // The board that shows ACTIVE, or -1.
  int Active() const {
    for (int i = 0; i < 2; ++i) {
      if (Alive(i) && Shell(i, "frontPanelShow").find(", ACTIVE") != std::string::npos)
        return i;
    }
    return -1;
  }
  // Moves the frame's time on a tick at a time until a board is active; that board.
  int AwaitActive() {
    int active = Active();
    for (int round = 0; round < test::kMaxRounds && active < 0; ++round) {
      Advance(1);
      active = Active();
    }
    EXPECT_GE(active, 0) << "no board became active";
    return active;
  }

  // One board's table as the status shows it: the physical rows of the levels (change marks
  // left out: they say only whether observers were told) and the logical rows.
  std::string Table(int i) const {
    std::string table;
    static const std::regex physical(
        R"(\n +([0-9]+) +(-?[0-9]+) +([0-9]+) +([0-9]+) ([0-9A-F]{4})\|[ X|]*\|([0-9A-F]{4}) +([0-9]+) +([0-9]+))");
    static const std::regex logical(R"(\n0x([0-9A-F]{4}) ([0-9]{4}) \S+ +([0-9]{4}) \S+ +([0-9]{4})(?=\s))");
    for (int level : kLevels) {
      const std::string rows = Shell(i, "statusShow " + std::to_string(level) + ",0," + std::to_string(kOutputs));
      for (std::sregex_iterator m(rows.begin(), rows.end(), physical), end; m != end; ++m) {
        const unsigned status = std::stoul((*m)[5], nullptr, 16) & 0x1FFF;
        table += "L" + std::to_string(level) + " out " + (*m)[1].str() + " in " + (*m)[2].str() + " virt " +
                 (*m)[3].str() + " cpid " + (*m)[4].str() + " status " + std::to_string(status) + " pw " +
                 (*m)[7].str() + " li " + (*m)[8].str() + "\n";
      }
      const std::string named =
          Shell(i, "logicalStatusShow " + std::to_string(level) + ",0," + std::to_string(kOutputs - 1) + ",0");
      for (std::sregex_iterator m(named.begin(), named.end(), logical), end; m != end; ++m) {
        const unsigned status = std::stoul((*m)[1], nullptr, 16) & 0x1FFF;
        table += "logical L" + std::to_string(level) + " out " + (*m)[3].str() + " in " + (*m)[2].str() + " status " +
                 std::to_string(status) + " cpid " + (*m)[4].str() + "\n";
      }
    }
    return table;
  }
  // True while board `i` receives its partner's table (until it has it whole and has kept
  // it, or taken the frame for its own later one).
  bool Receiving(int i) const { return Shell(i, "partnerTableShow").find("receiving") != std::string::npos; }
  // Moves the frame's time on until the two live boards' tables are equal (the standby has
  // caught up with the active board); the ticks it took, or -1.
  int AwaitInStep() {
    for (int ticks = 0; ticks < 60 * 600; ticks += 30) {
      if (!Alive(0) || !Alive(1) || (Table(0) == Table(1) && !Receiving(0) && !Receiving(1)))
        return ticks;
      Advance(30);
    }
    ADD_FAILURE() << "the standby's table never became the active board's:\n" << Table(0) << "--\n" << Table(1);
    return -1;
  }

  // The web level's take of `input` to `output` on board `i`, answered once it returns.
  void Take(int i, int input, int output) {
    const std::string answer = Shell(i, "cellTake " + std::to_string(input) + "," + std::to_string(output));
    ASSERT_NE(answer.find("value = 0 "), std::string::npos) << answer;
    Answered(output, input);
  }
  // The control center's list of takes (panel 5, on L0 or on each of `levels`, one switch
  // request of the legacy link, sent to the request group): every pair of outputs and inputs in
  // one list, switched in one frame. Only inside a namespace of the test's own (see OwnNetwork).
  void TakeList(const std::vector<std::pair<int, int>>& takes, const std::vector<int>& levels = {0}) {
    char hex[8];
    std::string body;
    const auto word = [&](int w) {
      std::snprintf(hex, sizeof hex, "%04X", w & 0xFFFF);
      body += hex;
    };
    const int entries = static_cast<int>(takes.size() * levels.size());
    word(entries * 14 + 8);
    word(13);
    word(25);
    word(0x8051);
    word(0x8020);
    body += "00003101";
    word(0);
    word(entries);
    for (const auto& [output, input] : takes) {
      for (const int level : levels) {
        word(0);
        word(1);
        word(level);
        word(input);
        word(output);
        word(5);
        word(0);
      }
    }
    test::Program probe({NETPROBE, "--port", std::to_string(link_), "send", "0x8020", body});
    ASSERT_EQ(probe.Finish().code, 0);
    for (const auto& [output, input] : takes) asked_[output].push_back(input);
  }
  // An ES panel's take (DESK3, device 3, on the LAN) of `input` to `output` of L0, or of every
  // level (`level` 0xFF), sent to board `i`'s port; returns once the board has acknowledged it,
  // the frame's time moving on a tick at a time until then, and counts it answered. Or, when
  // the board is to give the frame up before it answers (`givesUp`), once it is no longer the
  // active board, never having acknowledged it.
  void EsTake(int i, int input, int output, int level = 0, bool givesUp = false) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    at.sin_port = htons(es_[i]);
    const std::uint8_t d[] = {0x01, 0x00,
                              0x03, 0x00,
                              0x03, 0x00,
                              0x00, 0x00,
                              0x00, 0x07,
                              0x07, 0x42,
                              0x00, static_cast<std::uint8_t>(level),
                              0x00, static_cast<std::uint8_t>(input),
                              0x00, static_cast<std::uint8_t>(output)};
    ASSERT_EQ(::sendto(fd, d, sizeof d, 0, reinterpret_cast<const sockaddr*>(&at), sizeof at),
              static_cast<ssize_t>(sizeof d));
    // No wait for the datagram in the board's queue: the board's reader thread may have taken
    // it already, and the acknowledgement the loop below waits for is the board's own event.
    bool acknowledged = false;
    const auto waiting = [&] { return !acknowledged && (!givesUp || Active() == i); };
    for (int round = 0; round < test::kMaxRounds && waiting(); ++round) {
      Shell(i, "tickAdvance 1");
      pollfd p{fd, POLLIN, 0};
      while (!acknowledged && ::poll(&p, 1, 0) == 1) {
        std::uint8_t reply[1500];
        acknowledged = ::recv(fd, reply, sizeof reply, 0) == 11;  // an acknowledgement carries no data
      }
    }
    ::close(fd);
    if (givesUp) {
      ASSERT_FALSE(acknowledged) << "board " << Name(i) << " acknowledged the ES take it did not keep";
      ASSERT_NE(Active(), i) << "board " << Name(i) << " kept the frame";
      asked_[output].push_back(input);
      return;
    }
    ASSERT_TRUE(acknowledged) << "board " << Name(i) << " never acknowledged the ES take";
    Answered(output, input);
  }
  // The TNP panel TNPDESK's take (TI) of `input` to `output` of L0 on board `i`; returns once
  // the board has answered it ER 00 and counts it answered.
  void TnpTake(int i, int input, int output) {
    const int fd = test::TnpConnect(tnp_[i]);  // as TNPDESK
    ASSERT_GE(fd, 0);
    char body[32];
    std::snprintf(body, sizeof body, "TI\t%04d\t%04d\t0000", output, input);
    const std::string ti = test::TnpFrame(body);
    ASSERT_EQ(::write(fd, ti.data(), ti.size()), static_cast<ssize_t>(ti.size()));
    const std::string answer = test::TnpFrame("ER\t00\tTI\t");
    const std::string heard = test::ReadUntil(sockets_[i], fd, answer);
    ::close(fd);
    ASSERT_NE(heard.find(answer), std::string::npos) << "board " << Name(i) << " answered the TI " << heard;
    Answered(output, input);
  }
  void Answered(int output, int input) {
    answered_[output] = input;
    asked_[output].push_back(input);
  }
  // Outputs whose last take may not have been answered: either their earlier input or the
  // new one is right, as long as both boards and the crosspoint agree.
  void MaybeAnswered(int output, int input) { maybe_[output] = input; }
  // An output whose answered take may have been dropped whole: it carries what it carried
  // before (`kNothing` when it was never switched), never anything else.
  static constexpr int kNothing = -1;
  // Board `i` is to die in the tick of the answers it gives from now on, before its urgent
  // director (tUrgent), which runs the frame's switches, has run anything more: the director is
  // held. What the board keeps of a take it answers is then only what it kept before answering.
  void DiesBeforeItsDirectorRuns(int i) {
    const std::string held = Shell(i, "ts \"tUrgent\"");
    ASSERT_NE(held.find("value = 0 "), std::string::npos) << held;
  }

  // The switches of board `i`'s matrix in this life, kept in the frame's record.
  void Keep(int i) {
    const std::string log = Shell(i, "matrixLog 100000");
    log_ += std::string("-- ") + Name(i) + "\n" + log;
    static const std::regex row(R"(\n([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9A-F]{4})(?=\n| ))");
    for (std::sregex_iterator m(log.begin(), log.end(), row), end; m != end; ++m)
      record_.push_back({std::stoi((*m)[2]), std::stoi((*m)[3]), std::stoi((*m)[4])});
  }

  // What every case ends with: see the file's comment.
  void Verify() {
    // A board whose own table is the later one may still be taking the frame over from its
    // partner (their tables already alike): the frame's time moves on until it has.
    const int active = AwaitActive();
    ASSERT_GE(active, 0) << "no board is active at the end";
    if (Alive(0) && Alive(1)) {
      AwaitInStep();
      EXPECT_EQ(Table(0), Table(1)) << "both boards' tables";
    }
    // Only the active board of a live pair has switched in its present life: the standby
    // cannot drive the bus. Lives are in the order they ended, and the boards' lives that
    // switched did not overlap in time.
    std::vector<Switch> record = record_;
    const std::size_t before = record_.size();
    // The standby's life first: where the frame passed from it to the returning board (which
    // held the later takes), the standby switched before the active board's life began.
    for (int i : {active ^ 1, active}) {
      if (!Alive(i))
        continue;
      const std::size_t had = record_.size();
      Keep(i);
      if (i != active && !handBack_) {
        EXPECT_EQ(record_.size(), had) << "the standby " << Name(i) << " switched";
      }
    }
    record.insert(record.end(), record_.begin() + static_cast<long>(before), record_.end());
    record_.resize(before);

    std::map<std::pair<int, int>, int> matrix;
    std::map<std::pair<int, int>, std::size_t> reached;  // how far into the output's takes
    std::set<std::pair<int, int>> wrong;                 // each said once
    for (const Switch& s : record) {
      matrix[{s.level, s.output}] = s.input;
      const auto& history = asked_[s.output];
      std::size_t& at = reached[{s.level, s.output}];
      while (at < history.size() && history[at] != s.input) ++at;
      if ((s.level == 0 || s.level == 1) && at < history.size())
        continue;
      // A board that took the frame alone drove the table it had saved, which may be older
      // than a take its partner answered while it was away: an input asked before is right.
      if (staleLone_ && (s.level == 0 || s.level == 1) &&
          std::find(history.begin(), history.end(), s.input) != history.end()) {
        at = static_cast<std::size_t>(std::find(history.begin(), history.end(), s.input) - history.begin());
        continue;
      }
      if (wrong.insert({s.level, s.output}).second)
        ADD_FAILURE() << "L" << s.level << " output " << s.output << " was switched to input " << s.input
                      << ", which no take asked for after what it carried";
      at = 0;
    }
    if (!wrong.empty())
      ADD_FAILURE() << "the frame's record:\n" << log_;
    for (int level : kLevels) {
      for (int output = 0; output < kOutputs; ++output) {
        const auto crosspoint = matrix.find({level, output});
        const auto last = answered_.find(output);
        const auto maybe = maybe_.find(output);
        if (last == answered_.end() && maybe == maybe_.end()) {
          EXPECT_EQ(crosspoint, matrix.end()) << "L" << level << " output " << output << " was switched unasked";
          continue;
        }
        if (crosspoint == matrix.end() && maybe != maybe_.end() && maybe->second == kNothing)
          continue;  // its take may have been dropped whole, and nothing had switched it before
        ASSERT_NE(crosspoint, matrix.end()) << "L" << level << " output " << output << " was never switched";
        const bool right = (last != answered_.end() && crosspoint->second == last->second) ||
                           (maybe != maybe_.end() && crosspoint->second == maybe->second);
        EXPECT_TRUE(right) << "L" << level << " output " << output << " carries input " << crosspoint->second
                           << ", the last answered take asked for " << (last != answered_.end() ? last->second : -1);
        // The active board's table says what the crosspoint carries.
        const std::string row =
            Shell(active, "statusShow " + std::to_string(level) + "," + std::to_string(output) + ",1");
        const std::regex carries("\n +" + std::to_string(output) + " +" + std::to_string(crosspoint->second) +
                                 " +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\\|");
        EXPECT_TRUE(std::regex_search(row, carries))
            << "the active board " << Name(active) << "'s table for L" << level << " output " << output << ":\n"
            << row;
      }
    }
  }

  fs::path root_, program_;
  fs::path dirs_[2], sockets_[2];
  std::uint16_t link_ = 0, es_[2] = {}, tnp_[2] = {};
  std::unique_ptr<test::Program> boards_[2];
  std::vector<std::string> lives_[2];  // the console output of each life a Kill or Stop ended
  std::vector<Switch> record_;
  std::string log_;
  std::map<int, std::vector<int>> asked_;  // every input asked of an output, in order
  std::map<int, int> answered_, maybe_;
  bool handBack_ = false;   // the frame may pass to a returning board with the later table
  bool staleLone_ = false;  // a board may have driven an older saved table alone
};

// How often a board's console said the standby's line.
int StandbyLines(const std::string& console) {
  const std::string line = "Standby board, status will synchronize with the master.";
  int n = 0;
  for (auto at = console.find(line); at != std::string::npos; at = console.find(line, at + 1)) ++n;
  return n;
}

}  // namespace

// The standby says it synchronizes with the master, once it has the active board's table; a
// board that comes back alone, its partner the frame's last active board but gone, runs the
// frame itself and says nothing of the kind.
TEST_F(Pair, OnlyTheStandbySaysItSynchronizesWithTheMaster) {
  Start(0);
  Advance(600);
  ASSERT_EQ(AwaitActive(), 0);
  Start(1);
  Advance(600);
  ASSERT_EQ(Active(), 0);
  ASSERT_GE(AwaitInStep(), 0);  // the standby has taken the active board's table
  // Board 1 takes over, then goes too; board 0 comes back alone while board 1 was active last.
  // (Stopped in order: a killed board's console output still in its buffers is lost.)
  Stop(0);
  ASSERT_EQ(AwaitActive(), 1);
  Stop(1);
  Start(0);
  Advance(1200);
  ASSERT_EQ(AwaitActive(), 0) << "the board alone takes the frame once it has waited for its partner";
  Stop(0);
  ASSERT_EQ(lives_[0].size(), 2u);
  EXPECT_EQ(StandbyLines(lives_[0][0]), 0) << "the active board:\n" << lives_[0][0];
  EXPECT_EQ(StandbyLines(lives_[1][0]), 1) << "the standby:\n" << lives_[1][0];
  EXPECT_EQ(StandbyLines(lives_[0][1]), 0) << "the board that ran the frame alone:\n" << lives_[0][1];
}

// A board that comes back alone, its partner the frame's last active board and gone with a
// later take, runs the frame on its own older table; when the partner returns it takes the
// frame back and the board takes the partner's table. Neither change is a take of a panel: each
// is said in the board's log as a reinitialisation of the status, naming why; and the board
// that claims the frame back never says it is a standby.
TEST_F(Pair, ALoneBoardsOlderTableAndItsLaterCorrectionAreLoggedAsWhatTheyAre) {
  Start(0);
  Advance(600);
  ASSERT_EQ(AwaitActive(), 0);
  Take(0, 1, 1);
  Start(1);
  Advance(600);
  ASSERT_GE(AwaitInStep(), 0);
  Stop(0);
  ASSERT_EQ(AwaitActive(), 1);
  Take(1, 2, 1);  // the later take, which board 0 never heard
  Stop(1);
  Start(0);
  Advance(1200);
  ASSERT_EQ(AwaitActive(), 0) << "the board alone takes the frame once it has waited for its partner";
  Start(1);
  Advance(600);
  // The returning board claims the frame once it has compared the tables.
  for (int round = 0; round < test::kMaxRounds && Active() != 1; ++round) Advance(1);
  ASSERT_EQ(Active(), 1) << "the partner with the later take claims the frame back";
  ASSERT_GE(AwaitInStep(), 0);
  Stop(0);
  const std::string& alone = lives_[0].back();
  for (const char* why : {"the frame came to this board before its partner's table, and it runs on the table it saved",
                          "the partner's table, the frame's, replaced this board's"}) {
    EXPECT_NE(alone.find(std::string("Reinitializing status because ") + why), std::string::npos)
        << "the board that ran the frame alone:\n"
        << alone;
  }
  // The board's first life began the frame: its own table was the frame's.
  EXPECT_EQ(lives_[0].front().find("Reinitializing status because the frame came"), std::string::npos)
      << "the board that began the frame:\n"
      << lives_[0].front();
  // Only a standby that takes its partner's table says it synchronizes with the master: board
  // 1, which returned with the later take and claimed the frame, never does.
  EXPECT_EQ(StandbyLines(alone), 1) << "the board that took its partner's table:\n" << alone;
  Stop(1);
  EXPECT_EQ(StandbyLines(lives_[1].back()), 0) << "the board that claimed the frame:\n" << lives_[1].back();
}

class PairCases;

// The cases share one fixture: a step list over the two boards, then Verify.
struct Case {
  const char* name;
  std::function<void(PairCases&)> run;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Steps a case uses, as members reachable from the table's lambdas.
class Steps : public Pair {
 public:
  // Starts `first`, lets `gap` ticks pass, starts the other; both engaged, a board active, the
  // standby in step.
  void StartBoth(int first, int gap) {
    Start(first);
    if (gap > 0)
      Advance(gap);
    Start(first ^ 1);
    Advance(600);  // both engage within ten seconds
    AwaitActive();
    AwaitInStep();
  }
  // Kills the active board `victim`; the other takes over. It takes the frame at the first tick
  // after it has seen its partner's process end, which is a real-time event: the ticks are moved
  // on until it has.
  void Failover(int victim) {
    ASSERT_EQ(Active(), victim);
    Kill({victim});
    Advance(1);
    ASSERT_EQ(AwaitActive(), victim ^ 1) << "the standby takes over";
  }
};

class PairCases : public Steps, public ::testing::WithParamInterface<Case> {};

TEST_P(PairCases, KeepsTheLastAnsweredTakes) {
  GetParam().run(*this);
  if (HasFatalFailure() || IsSkipped())  // a case may skip from its own steps, as one that needs root
    return;
  Verify();
}

namespace {

// The board `first` started first is active and takes; it is killed, the other takes over
// and takes; that one is stopped (or killed); both are started (a first); a further failover.
void AfterFailoverBothRestart(PairCases& p, int first, bool killed) {
  p.StartBoth(first, 0);
  const int one = p.Active();
  ASSERT_GE(one, 0);
  p.Take(one, 1, 1);  // TXMAIN <- VTR1
  p.Take(one, 2, 2);
  ASSERT_GE(p.AwaitInStep(), 0);
  p.Failover(one);
  const int two = one ^ 1;
  p.Take(two, 3, 1);  // TXMAIN <- CAM3
  p.Take(two, 4, 3);  // REC1 <- CAM1 (L0 enforces: one output an input, so MON3 takes another)
  p.Take(two, 5, 4);  // MON3
  if (killed)
    p.Kill({two});  // right after its takes: what it followed as the standby must be on its disk
  else
    p.Stop(two);
  p.Start(0);
  p.Start(1);
  p.Advance(600);
  const int back = p.AwaitActive();
  ASSERT_EQ(back, two) << "the board active last takes the frame back; the other waits for it";
  ASSERT_GE(p.AwaitInStep(), 0);
  // The standby drives at the next failover what it holds: the active board's table alone.
  p.Failover(back);
}

// Both active in turn, killed at once, started in the order given.
void BothKilled(PairCases& p, int restartFirst, int gap) {
  p.StartBoth(0, 0);
  const int one = p.Active();
  ASSERT_GE(one, 0);
  p.Take(one, 1, 1);
  p.Take(one, 2, 2);
  ASSERT_GE(p.AwaitInStep(), 0);
  p.Take(one, 3, 1);
  p.Take(one, 5, 5);
  p.Kill({0, 1});
  p.Start(restartFirst);
  if (gap > 0)
    p.Advance(gap);
  p.Start(restartFirst ^ 1);
  p.Advance(600);
  EXPECT_EQ(p.AwaitActive(), one) << "the board active last takes the frame back; the other waits for it";
}

using ::test::OwnNetwork;

// A list of takes arrives at both boards; the active one is killed in the tick in which the
// list is switched (before its answer can go), or in the tick in which it is answered.
void FailoverDuringList(PairCases& p, bool onceAnswered) {
  if (const std::string why = OwnNetwork(); !why.empty())
    GTEST_SKIP() << why;
  p.StartBoth(0, 0);
  const int one = p.Active();
  ASSERT_GE(one, 0);
  p.Take(one, 1, 1);
  p.Take(one, 2, 6);
  ASSERT_GE(p.AwaitInStep(), 0);
  // Inputs that reach L0 straight (9 to 11 come over tie lines in this set).
  const std::vector<std::pair<int, int>> list = {{7, 5}, {8, 6}, {9, 7}, {10, 8}};
  p.TakeList(list);
  static const std::regex responses(R"(Switch Responses Sent -+ ([0-9]+))");
  const auto answered = [&] {
    std::smatch m;
    const std::string legacy = p.Shell(one, "legacyShow");
    return std::regex_search(legacy, m, responses) && std::stoi(m[1]) > 0;
  };
  // A tick at a time until the active board has switched the list (or answered it).
  bool reached = false;
  for (int round = 0; round < test::kMaxRounds && !reached; ++round) {
    p.Advance(1);
    reached =
        onceAnswered ? answered() : p.Shell(one, "matrixShow 0,10,1").find("\n     10     8 ") != std::string::npos;
  }
  ASSERT_TRUE(reached) << (onceAnswered ? "the list was never answered" : "the list was never switched");
  const bool sure = answered();
  for (const auto& [output, input] : list) {
    if (sure)
      p.Answered(output, input);
    else
      p.MaybeAnswered(output, input);
  }
  p.Failover(one);
  p.Take(one ^ 1, 4, 2);
}

const Case kCases[] = {
    {"FailoverThenBothRestartKeepsTheLastActiveBoardsTable",
     [](PairCases& p) { AfterFailoverBothRestart(p, 0, false); }},
    {"MirrorTheStandbyDiesFirst", [](PairCases& p) { AfterFailoverBothRestart(p, 1, true); }},
    {"BothKilledRestartedActiveFirst", [](PairCases& p) { BothKilled(p, 0, 120); }},
    {"BothKilledRestartedStandbyFirst", [](PairCases& p) { BothKilled(p, 1, 120); }},
    {"FailoverAsAListOfTakesIsSwitchedInOneFrame", [](PairCases& p) { FailoverDuringList(p, false); }},
    {"FailoverAsAListOfTakesIsAnswered", [](PairCases& p) { FailoverDuringList(p, true); }},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Frame, PairCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A board told to reboot (as the control center's REBOOT ends: rebootBoard, here from the
// board's shell) stops in order: it gives the frame up, leaves the switching, and the process
// ends with the reboot's exit code; it then starts again.
class PairReboots : public Steps {
 public:
  static constexpr int kRebootExitCode = 75;  // the board process's exit code at a reboot

  // The frame's generation as board `i` reads it.
  std::uint32_t Generation(int i) const {
    static const std::regex generation(R"(Frame generation ([0-9]+))");
    std::smatch m;
    const std::string shown = Shell(i, "partnerTableShow");
    return std::regex_search(shown, m, generation) ? static_cast<std::uint32_t>(std::stoul(m[1])) : 0;
  }
  bool ShowsActive(int i) const { return Shell(i, "frontPanelShow").find(", ACTIVE") != std::string::npos; }
  // Whether board `i`'s process has ended (it is left to be reaped by WaitExit).
  bool Ended(int i) const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(boards_[i]->pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == boards_[i]->pid();
  }
  // Tells the active board `i` to reboot and moves the frame's time on, a tick at a time, until
  // its process has ended and the partner holds the frame, which it keeps from then on. The
  // ticks at which the partner showed standby again after it had the frame.
  std::vector<int> RebootActive(int i) {
    const int partner = i ^ 1;
    EXPECT_TRUE(ShowsActive(i));
    Keep(i);
    // The stop waits for the board's tasks on the board's time: the session that asks for it
    // stays open while the frame's time moves on at the partner.
    const int session = test::OpenBoardShell(sockets_[i], "rebootBoard");
    EXPECT_GE(session, 0);
    ::shutdown(session, SHUT_WR);
    std::vector<int> lost;
    bool had = false;
    // Until the board has ended and the partner holds the frame: a stop quicker than the
    // partner's look at the frame ends before the partner has taken it.
    for (int tick = 0; tick < test::kMaxRounds && !(had && Ended(i)); ++tick) {
      Shell(partner, "tickAdvance 1");
      const bool active = ShowsActive(partner);
      if (had && !active)
        lost.push_back(tick);
      had = had || active;
    }
    ::close(session);
    EXPECT_TRUE(had) << "the partner never got the frame";
    const bool ended = Ended(i);
    if (!ended)
      boards_[i]->Signal(SIGKILL);
    const int code = boards_[i]->WaitExit();
    lives_[i].push_back(boards_[i]->out() + boards_[i]->err());
    EXPECT_TRUE(ended && code == kRebootExitCode)
        << "board " << Name(i) << " did not reboot (exit code " << code << "):\n"
        << lives_[i].back();
    boards_[i].reset();
    return lost;
  }
};

// The active board is told to reboot, returns as the standby, and in turn the other, now
// active, is told to: each reboot hands the frame over once, to the partner, which keeps it
// while the rebooting board stops (that board has left the switching and asks nothing back)
// and when it returns with the table the partner followed whole (the same table: no later take
// calls the frame back).
TEST_F(PairReboots, TheActiveBoardToldToRebootHandsTheFrameOverOnceAndItsReturnLeavesIt) {
  StartBoth(0, 0);
  ASSERT_EQ(Active(), 0);
  Take(0, 1, 1);
  Take(0, 2, 2);
  ASSERT_GE(AwaitInStep(), 0);
  for (const int rebooted : {0, 1}) {
    SCOPED_TRACE(std::string("board ") + Name(rebooted) + " rebooted");
    const int partner = rebooted ^ 1;
    const std::uint32_t before = Generation(partner);
    const std::vector<int> lost = RebootActive(rebooted);
    if (HasFatalFailure())
      return;
    EXPECT_TRUE(lost.empty()) << "the partner lost the frame " << lost.size() << " times while board " << Name(rebooted)
                              << " stopped, first at tick " << (lost.empty() ? -1 : lost[0]);
    EXPECT_EQ(Generation(partner), before + 1) << "the frame changed hands once";
    Start(rebooted);
    Advance(600);
    ASSERT_GE(AwaitInStep(), 0);
    Advance(600);
    ASSERT_TRUE(ShowsActive(partner)) << "the returning board called the frame back";
    EXPECT_EQ(Generation(partner), before + 1) << "the frame changed hands at the return";
    ASSERT_GE(AwaitInStep(), 0);
    Take(partner, 3 + rebooted, 1 + rebooted);
    ASSERT_GE(AwaitInStep(), 0);
  }
  Verify();
}

// Both boards die, one after the other, and come back one after the other. The table that
// holds the latest answered take is the frame's, whichever board returns first and however
// long the other stays away; a board alone runs on the table it saved.
struct DoubleFault {
  bool activeDiesFirst;        // else the standby dies first
  bool firstDeadReturnsFirst;  // else the board that died last returns first
  bool longGap;                // the second returns after the lone wait (else within it)
  bool survivorTakes;          // the board that died last answered takes alone before it died
};
void PrintTo(const DoubleFault& c, std::ostream* out) {
  *out << (c.activeDiesFirst ? "ActiveDiesFirst" : "StandbyDiesFirst")
       << (c.firstDeadReturnsFirst ? "FirstDeadBackFirst" : "LastDeadBackFirst") << (c.longGap ? "Late" : "Soon")
       << (c.survivorTakes ? "SurvivorTook" : "SurvivorIdle");
}

class DoubleFaults : public Steps, public ::testing::WithParamInterface<DoubleFault> {};

TEST_P(DoubleFaults, KeepTheLatestAnsweredTakes) {
  const DoubleFault c = GetParam();
  handBack_ = true;
  staleLone_ = c.longGap && c.firstDeadReturnsFirst && c.survivorTakes;
  StartBoth(0, 0);
  const int one = Active();
  ASSERT_GE(one, 0);
  Take(one, 3, 1);  // OUT1 <- IN3
  Take(one, 5, 2);  // OUT2 <- IN5
  ASSERT_GE(AwaitInStep(), 0);
  const int firstDead = c.activeDiesFirst ? one : one ^ 1;
  const int survivor = firstDead ^ 1;
  if (c.activeDiesFirst) {
    Failover(one);
  } else {
    Kill({firstDead});
  }
  if (HasFatalFailure())
    return;
  if (c.survivorTakes) {
    Take(survivor, 6, 1);  // OUT1 <- IN6, over the first take
    Take(survivor, 7, 3);
  }
  Kill({survivor});
  const int back = c.firstDeadReturnsFirst ? firstDead : survivor;
  Start(back);
  if (c.longGap) {
    Advance(900);  // the lone wait of 600 fields is over: the board has the frame alone
    ASSERT_EQ(AwaitActive(), back);
    // It runs on its own saved table, never an empty one: OUT2 <- IN5 was on both boards.
    const std::string row = Shell(back, "statusShow 0,2,1");
    EXPECT_TRUE(std::regex_search(row, std::regex("\n +2 +5 +[0-9]+ +[0-9]+ [0-9A-F]{3}[13579BDF]\\|")))
        << "the lone board's table for OUT2:\n"
        << row;
  } else {
    Advance(120);
  }
  Start(back ^ 1);
  Advance(600);
  ASSERT_GE(AwaitActive(), 0);
  ASSERT_GE(AwaitInStep(), 0);
  Verify();
}

std::vector<DoubleFault> AllDoubleFaults() {
  std::vector<DoubleFault> all;
  for (int i = 0; i < 16; ++i) all.push_back({(i & 8) != 0, (i & 4) != 0, (i & 2) != 0, (i & 1) != 0});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Frame, DoubleFaults, ::testing::ValuesIn(AllDoubleFaults()),
                         ::testing::PrintToStringParamName());

// Both boards of the frame started together, in either order and a little apart (as their
// start-up replies may come), from each state the frame may remember: no board active in it
// yet, or either board active last (with or without a take it answered). The start gives the
// frame once: to the board active last, or to the master of a frame no board has been active in,
// and that board keeps it while the pair engages and the standby takes its table (equal stamps
// or its own later one: no later table on the other side calls the frame over).
struct StartTogether {
  int lastActive;  // -1: no board has been active in the frame yet
  bool took;       // the last active board answered a take before it stopped
  int first;       // the board started first
  int gap;         // ticks between the two starts
};
void PrintTo(const StartTogether& c, std::ostream* out) {
  *out << (c.lastActive < 0    ? "Fresh"
           : c.lastActive == 0 ? "MasterLast"
                               : "SlaveLast")
       << (c.took ? "Took" : "") << (c.first == 0 ? "MasterFirst" : "SlaveFirst") << "Gap" << c.gap;
}

class StartsTogether : public Steps, public ::testing::WithParamInterface<StartTogether> {};

TEST_P(StartsTogether, GiveTheFrameOnceToTheSameBoard) {
  const StartTogether c = GetParam();
  if (c.lastActive >= 0) {
    // The frame's memory: that board alone became active (after the frame's lone wait, for
    // the slave of a frame no board has been active in) and stopped.
    Start(c.lastActive);
    Advance(700);
    ASSERT_EQ(AwaitActive(), c.lastActive);
    if (c.took)
      Take(c.lastActive, 3, 1);
    Stop(c.lastActive);
  }
  const int holder = c.lastActive == 1 ? 1 : 0;
  Start(c.first);
  if (c.gap > 0)
    Advance(c.gap);
  Start(c.first ^ 1);
  // Thirty seconds of the frame, looked at every five ticks: both boards engage, the standby
  // asks for and takes the active board's table.
  std::vector<std::pair<int, int>> holders;  // (tick, active board) at each change
  for (int tick = 0; tick <= 1800; tick += 5) {
    const int active = Active();
    if (active >= 0 && (holders.empty() || holders.back().second != active))
      holders.emplace_back(tick, active);
    Advance(5);
  }
  ASSERT_FALSE(holders.empty()) << "no board became active";
  EXPECT_EQ(holders.front().second, holder) << "the start gave the frame to board " << Name(holders.front().second);
  std::string changes;
  for (const auto& [tick, board] : holders) changes += " " + std::string(Name(board)) + "@" + std::to_string(tick);
  EXPECT_EQ(holders.size(), 1u) << "the active board changed:" << changes;
  ASSERT_GE(AwaitInStep(), 0);
  EXPECT_NE(Shell(holder ^ 1, "partnerTableShow").find("Frame asked for a later own table 0"), std::string::npos)
      << Shell(holder ^ 1, "partnerTableShow");
  Verify();
  Stop(holder ^ 1);
  Stop(holder);
  EXPECT_NE(
      lives_[holder].back().find("Reinitializing status because this board took control of the frame at its start"),
      std::string::npos)
      << lives_[holder].back();
  EXPECT_EQ(lives_[holder ^ 1].back().find("took control of the frame"), std::string::npos)
      << lives_[holder ^ 1].back();
}

std::vector<StartTogether> AllStartsTogether() {
  std::vector<StartTogether> all;
  for (const int last : {-1, 0, 1})
    for (const bool took : {false, true})
      for (const int first : {0, 1})
        for (const int gap : {0, 300})  // at once, and five seconds apart
          if (last >= 0 || !took)
            all.push_back({last, took, first, gap});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Frame, StartsTogether, ::testing::ValuesIn(AllStartsTogether()),
                         ::testing::PrintToStringParamName());

// A pair stopped together (SIGTERM to both boards, the active board's a moment first or last)
// comes back in the roles it had: started together again, the board that was active is active.
// Should the standby take the frame during the stop after all, the board says so in its event
// log ("took control of the frame: its partner was lost").
TEST_F(Steps, APairStoppedTogetherComesBackInItsRolesOrSaysWhy) {
  StartBoth(0, 0);
  ASSERT_EQ(Active(), 0);
  Take(0, 3, 1);
  ASSERT_GE(AwaitInStep(), 0);
  for (const bool activeFirst : {true, false}) {
    SCOPED_TRACE(activeFirst ? "the active board stopped first" : "the standby stopped first");
    const int active = Active();
    ASSERT_GE(active, 0);
    const int first = activeFirst ? active : active ^ 1;
    Keep(first), Keep(first ^ 1);
    ::kill(boards_[first]->pid(), SIGTERM);
    ::kill(boards_[first ^ 1]->pid(), SIGTERM);
    for (int i : {first, first ^ 1}) {
      boards_[i]->WaitExit();
      lives_[i].push_back(boards_[i]->out() + boards_[i]->err());
      boards_[i].reset();
    }
    const bool standbySaysWhy = lives_[active ^ 1].back().find(
                                    "Reinitializing status because this board took control of the frame: its partner "
                                    "was lost") != std::string::npos;
    StartBoth(0, 0);
    const int back = Active();
    EXPECT_TRUE(back == active || (back == (active ^ 1) && standbySaysWhy))
        << "board " << Name(active) << " was active, board " << Name(back) << " is; the other's log:\n"
        << lives_[active ^ 1].back();
    ASSERT_GE(AwaitInStep(), 0);
  }
  Verify();
}

// Every change of the active board is an event naming why the board took the frame: its
// partner lost, an operator's ask at this board, its partner away for the lone wait, its own
// later table.
TEST_F(Steps, EachChangeOfTheActiveBoardSaysWhy) {
  handBack_ = true;
  StartBoth(0, 0);
  ASSERT_EQ(Active(), 0);
  Take(0, 3, 1);
  ASSERT_GE(AwaitInStep(), 0);
  // a stops: b takes the frame, its partner lost. (The boards are stopped in order here, not
  // killed: a killed board's console output still in its buffers is lost.)
  Stop(0);
  for (int tick = 0; tick < test::kMaxRounds && Active() != 1; ++tick) Advance(1);
  ASSERT_EQ(Active(), 1);
  Advance(150);  // a board says why at its background's next period (two seconds)
  // a returns as the standby; an operator asks for the frame at a.
  Start(0);
  Advance(600);
  ASSERT_GE(AwaitInStep(), 0);
  ASSERT_EQ(Active(), 1);
  Shell(0, "kx7000SoftActivate");
  for (int tick = 0; tick < test::kMaxRounds && Active() != 0; ++tick) Advance(1);
  ASSERT_EQ(Active(), 0);
  Advance(150);
  ASSERT_GE(AwaitInStep(), 0);
  // b stops, a answers a take alone and stops: b returns alone and after the lone wait takes
  // the frame on its older table; a returns with the later take and asks for the frame.
  Stop(1);
  Take(0, 5, 2);
  Stop(0);
  Start(1);
  Advance(900);
  ASSERT_EQ(AwaitActive(), 1);
  Start(0);
  Advance(600);
  for (int tick = 0; tick < test::kMaxRounds && Active() != 0; ++tick) Advance(1);
  ASSERT_EQ(Active(), 0) << "the board with the later take has the frame";
  Advance(150);
  ASSERT_GE(AwaitInStep(), 0);
  Verify();
  Stop(1);
  Stop(0);
  const auto says = [](const std::string& console, const std::string& why) {
    return console.find("Reinitializing status because this board took control of the frame" + why) !=
           std::string::npos;
  };
  // a's lives: its start, the operator's ask, its later table; b's: its partner lost, alone.
  ASSERT_EQ(lives_[0].size(), 3u);
  ASSERT_EQ(lives_[1].size(), 2u);
  EXPECT_TRUE(says(lives_[0][0], " at its start")) << lives_[0][0];
  EXPECT_TRUE(says(lives_[0][1], ": an operator asked for it here")) << lives_[0][1];
  EXPECT_TRUE(says(lives_[0][2], ": its table holds a later take than its partner's")) << lives_[0][2];
  EXPECT_TRUE(says(lives_[1][0], ": its partner was lost")) << lives_[1][0];
  EXPECT_TRUE(says(lives_[1][1], " alone: its partner stayed away")) << lives_[1][1];
}

// A take the active board answered, by each way a panel asks it (ES on the LAN, TNP, the TWG
// server answering the TNP panel's TI, the cell panel), and the board killed `ticks` of the
// frame's time after the answer: from the tick of the answer itself (its urgent director held,
// so that it dies before that has run anything) to well past the list's status pass. The
// standby takes over at the next tick and holds the take: the frame's crosspoints carry it (L0
// and its follower L1), the new active board's table says so, and no output is switched back to
// what it carried before. A take of every level waits for routers that confirm late or never
// (the serial router of L4, the unconfirmed L10): its L0 and L1 are held all the same.
struct KilledAfterAnswer {
  const char* way;
  int ticks;
};
void PrintTo(const KilledAfterAnswer& c, std::ostream* out) {
  *out << c.way << "KilledAfter" << c.ticks;
}

class KilledAfterAnswers : public Steps, public ::testing::WithParamInterface<KilledAfterAnswer> {
 public:
  void TakeBy(const std::string& way, int i, int input, int output) {
    if (way == "EsLan")
      EsTake(i, input, output);
    else if (way == "EsLanEveryLevel")
      EsTake(i, input, output, 0xFF);
    else if (way == "Tnp" || way == "Twg")
      TnpTake(i, input, output);  // TWG serves the TNP panel's TI as TNP does
    else
      Take(i, input, output);  // the cell panel: answered once the list is done
  }
};

TEST_P(KilledAfterAnswers, TheStandbyHoldsTheAnsweredTake) {
  const KilledAfterAnswer c = GetParam();
  const bool twg = std::string(c.way) == "Twg";
  if (twg) {
    for (const fs::path& dir : dirs_) std::ofstream(dir / "settings", std::ios::app) << "tnp-server = off\n";
  }
  StartBoth(0, 0);
  if (twg) {
    for (int i = 0; i < 2; ++i) {
      const std::string started = Shell(i, "twgLanTaskStart");
      ASSERT_NE(started.find("value = 0 "), std::string::npos) << started;
    }
    Advance(30);  // the TWG server listens
  }
  const int one = Active();
  ASSERT_GE(one, 0);
  Take(one, 2, 1);  // OUT1 <- IN2, on both boards
  ASSERT_GE(AwaitInStep(), 0);
  if (c.ticks == 0 && std::string(c.way) != "Cell")  // the cell panel is answered once the list is done
    DiesBeforeItsDirectorRuns(one);
  TakeBy(c.way, one, 6, 1);  // OUT1 <- IN6 over it
  TakeBy(c.way, one, 5, 4);  // a free output
  if (HasFatalFailure())
    return;
  if (c.ticks > 0)
    Advance(c.ticks);
  Failover(one);
  if (HasFatalFailure())
    return;
  // The new active board's first sweep, and its refresh round over the outputs: a take it holds
  // from its partner's copy, which the partner died before switching, it drives itself.
  Advance(300);
  Verify();
}

std::vector<KilledAfterAnswer> AllKilledAfterAnswers() {
  std::vector<KilledAfterAnswer> all;
  for (const char* way : {"EsLan", "EsLanEveryLevel", "Tnp", "Twg", "Cell"}) {
    for (int ticks : {0, 1, 2, 3, 5, 20, 40}) all.push_back({way, ticks});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Frame, KilledAfterAnswers, ::testing::ValuesIn(AllKilledAfterAnswers()),
                         ::testing::PrintToStringParamName());

// Both boards die soon after an answered take (an ES take on the LAN, acknowledged), `ticks`
// after its answer, and come back one after the other within the lone wait. Either the active
// board dies first and its partner two ticks later (having taken the frame meanwhile), or the
// partner dies first and the active board alone answers the take before it dies. Whichever
// returns first, the take is on the frame's crosspoints and in both tables at the end, and no
// output was switched back to what it carried before.
struct DoubleFaultAfterAnswer {
  bool activeDiesFirst;
  bool firstDeadBackFirst;
  int ticks;
};
void PrintTo(const DoubleFaultAfterAnswer& c, std::ostream* out) {
  *out << (c.activeDiesFirst ? "ActiveDiesFirst" : "StandbyDiesFirst")
       << (c.firstDeadBackFirst ? "FirstDeadBackFirst" : "LastDeadBackFirst") << "After" << c.ticks;
}

class DoubleFaultsAfterAnswer : public Steps, public ::testing::WithParamInterface<DoubleFaultAfterAnswer> {};

TEST_P(DoubleFaultsAfterAnswer, KeepTheAnsweredTake) {
  const DoubleFaultAfterAnswer c = GetParam();
  handBack_ = true;
  StartBoth(0, 0);
  const int one = Active();
  ASSERT_GE(one, 0);
  Take(one, 3, 1);  // OUT1 <- IN3, on both boards
  ASSERT_GE(AwaitInStep(), 0);
  const int firstDead = c.activeDiesFirst ? one : one ^ 1;
  const int lastDead = firstDead ^ 1;
  if (!c.activeDiesFirst)
    Kill({firstDead});
  if (c.ticks == 0)
    DiesBeforeItsDirectorRuns(one);
  EsTake(one, 7, 1);  // OUT1 <- IN7 over it
  EsTake(one, 5, 2);
  if (HasFatalFailure())
    return;
  if (c.ticks > 0)
    Advance(c.ticks);
  if (c.activeDiesFirst) {
    Failover(one);
    Advance(1);
  }
  if (HasFatalFailure())
    return;
  Kill({lastDead});
  const int back = c.firstDeadBackFirst ? firstDead : lastDead;
  Start(back);
  Advance(120);
  Start(back ^ 1);
  Advance(600);
  ASSERT_GE(AwaitActive(), 0);
  ASSERT_GE(AwaitInStep(), 0);
  Verify();
}

std::vector<DoubleFaultAfterAnswer> AllDoubleFaultsAfterAnswer() {
  std::vector<DoubleFaultAfterAnswer> all;
  for (int i = 0; i < 4; ++i) {
    for (int ticks : {0, 1, 3, 40}) all.push_back({(i & 2) != 0, (i & 1) != 0, ticks});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Frame, DoubleFaultsAfterAnswer, ::testing::ValuesIn(AllDoubleFaultsAfterAnswer()),
                         ::testing::PrintToStringParamName());

// A take answered while the partner is half up: started, receiving the active board's table,
// not yet in step. The active board dies `ticks` after the answer; the partner is handed the
// frame before it has the whole table and runs on the table it saved, but for the records of
// the active board's that came (its takes meanwhile among them), which it takes as it takes
// the frame: the answered take is held, on the crosspoint and in the new active board's table,
// and no output is switched back. Where the new active board is asked for a take of that output
// at once (before its background's next period), its own later take stands.
struct HalfUp {
  int ticks;
  bool takesAtOnce;
};
void PrintTo(const HalfUp& c, std::ostream* out) {
  *out << "KilledAfter" << c.ticks << (c.takesAtOnce ? "ThenTakenAtOnce" : "");
}

class HalfUpPartner : public Steps, public ::testing::WithParamInterface<HalfUp> {};

TEST_P(HalfUpPartner, HoldsATakeAnsweredWhileItReceivesTheTable) {
  const HalfUp c = GetParam();
  Start(0);
  Advance(600);
  ASSERT_EQ(AwaitActive(), 0);
  Start(1);
  bool receiving = false;
  for (int round = 0; round < test::kMaxRounds && !receiving; ++round) {
    Advance(1);
    receiving = Receiving(1);
  }
  ASSERT_TRUE(receiving) << "b never began to receive a's table";
  if (c.ticks == 0)
    DiesBeforeItsDirectorRuns(0);
  EsTake(0, 6, 4);  // OUT4 <- IN6
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(Receiving(1)) << "b had a's table whole before the take was answered";
  if (c.ticks > 0)
    Advance(c.ticks);
  Failover(0);
  if (HasFatalFailure())
    return;
  if (c.takesAtOnce)
    Take(1, 3, 4);  // OUT4 <- IN3, over it
  // The new active board's refresh round over the outputs: a take it holds from its partner's
  // records, which the partner died before switching, it drives itself.
  Advance(300);
  Verify();
}

std::vector<HalfUp> AllHalfUps() {
  std::vector<HalfUp> all;
  for (const bool takes : {false, true})
    for (const int ticks : {0, 1, 3, 40}) all.push_back({ticks, takes});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Frame, HalfUpPartner, ::testing::ValuesIn(AllHalfUps()), ::testing::PrintToStringParamName());

// The active board dies while it writes a take through to its disk, after loading it onto the
// frame's bank and before it answers it: after the take's first level file (VIDEO), before the
// second (AUDIO, its follower). Here the second file refuses the write (made a folder), and the
// board gives the frame up at once, as its death would, the take unanswered, then is killed. Its
// disk holds the take on VIDEO alone, and the whole take in its journal. Back with the file
// whole again, the board completes the take from the journal before anything refreshes its
// table: whether it returns to its partner (which never had the take and answered nothing
// since), after both died in either order, or alone, the frame's VIDEO and AUDIO of the output
// carry the take its crosspoints were loaded with, and so do both tables.
struct KilledWhileWriting {
  bool partnerDiesToo;
  bool writerBackFirst;
  bool partnerStaysAway;
};
void PrintTo(const KilledWhileWriting& c, std::ostream* out) {
  *out << (c.partnerStaysAway ? "PartnerStaysAway"
           : c.partnerDiesToo ? (c.writerBackFirst ? "PartnerDiesTooWriterBackFirst" : "PartnerDiesTooPartnerBackFirst")
                              : "PartnerLives");
}

class KilledWhileWritingATake : public Steps, public ::testing::WithParamInterface<KilledWhileWriting> {};

TEST_P(KilledWhileWritingATake, TheTakeIsCompletedFromTheBoardsJournalOnItsReturn) {
  const KilledWhileWriting c = GetParam();
  StartBoth(0, 0);
  ASSERT_EQ(Active(), 0);
  Take(0, 2, 1);  // OUT1 <- IN2 on both levels: a's table stamped as answered in its generation
  ASSERT_GE(AwaitInStep(), 0);
  Advance(600);  // the background save's pass over the level files has ended
  const fs::path audio = dirs_[0] / "ata1" / "status" / "stat_idx.001";
  const fs::path kept = root_ / "stat_idx.001";
  ASSERT_TRUE(fs::exists(audio));
  fs::copy_file(audio, kept);
  fs::remove(audio);
  fs::create_directory(audio);
  EsTake(0, 6, 1, 0, true);  // OUT1 <- IN6: its write-through fails at AUDIO's file
  if (HasFatalFailure())
    return;
  for (int round = 0; round < test::kMaxRounds && Active() != 1; ++round) Advance(1);
  ASSERT_EQ(Active(), 1) << "b takes the frame once a gave it up";
  Kill({0});
  fs::remove(audio);
  fs::copy_file(kept, audio);
  if (c.partnerStaysAway) {
    Advance(150);
    Kill({1});
    Start(0);
  } else if (c.partnerDiesToo) {
    Advance(150);  // b's background's next period
    Kill({1});
    const int first = c.writerBackFirst ? 0 : 1;
    Start(first);
    Advance(120);
    Start(first ^ 1);
  } else {
    Start(0);
  }
  Advance(600);
  ASSERT_GE(AwaitActive(), 0);
  if (!c.partnerStaysAway) {
    ASSERT_GE(AwaitInStep(), 0);
  }
  Advance(300);
  const auto carries = [this](int i, int level) {
    static const std::regex row(R"(\n +1 +([0-9]+) )");
    std::smatch m;
    const std::string shown = Shell(i, "matrixShow " + std::to_string(level) + ",1,1");
    return std::regex_search(shown, m, row) ? std::stoi(m[1]) : -1;
  };
  const int active = Active();
  ASSERT_GE(active, 0);
  EXPECT_EQ(carries(active, 0), 6) << "OUT1's VIDEO";
  EXPECT_EQ(carries(active, 1), 6) << "OUT1's follower AUDIO";
  if (!c.partnerStaysAway) {
    EXPECT_EQ(Table(0), Table(1));
  }
}

INSTANTIATE_TEST_SUITE_P(Frame, KilledWhileWritingATake,
                         ::testing::Values(KilledWhileWriting{false, false, false},
                                           KilledWhileWriting{true, true, false},
                                           KilledWhileWriting{true, false, false},
                                           KilledWhileWriting{true, false, true}),
                         ::testing::PrintToStringParamName());

// What the standby's copy of outputs says while lists of the active board complete behind later
// takes: for each watched output, the position in the output's takes of the input the
// standby's table gives it may only move on, never back to an input a later take replaced.
class CopyKeepsUp : public Steps {
 public:
  // The control center's take of `input` to `output` on L0 (L1 following) and on L4, the level
  // of the serial router on port 0, in one list; done once the active board `i` has sent it on
  // (its table holds it on L0).
  void TakeOnSerialLevelToo(int i, int input, int output) {
    TakeList({{output, input}}, {0, 4});
    bool sent = false;
    for (int round = 0; round < test::kMaxRounds && !sent; ++round) {
      Advance(1);
      sent = Rows(i, 0, output, 1)[output].input == input;
    }
    ASSERT_TRUE(sent) << "the list was never sent on";
    Answered(output, input);
  }
  // Board `i`'s table entry of `output` on `level`: its input, status word and panel; input -1
  // when the row is not shown.
  struct Row {
    int input = -1;
    unsigned status = 0, cpid = 0;
  };
  std::map<int, Row> Rows(int i, int level, int first, int count) const {
    std::map<int, Row> rows;
    const std::string shown = Shell(i, "statusShow " + std::to_string(level) + "," + std::to_string(first) + "," +
                                           std::to_string(count));
    static const std::regex row(R"(\n +([0-9]+) +(-?[0-9]+) +[0-9]+ +([0-9]+) ([0-9A-F]{4})\|)");
    for (std::sregex_iterator m(shown.begin(), shown.end(), row), end; m != end; ++m)
      rows[std::stoi((*m)[1])] = {std::stoi((*m)[2]), static_cast<unsigned>(std::stoul((*m)[4], nullptr, 16)),
                                  static_cast<unsigned>(std::stoul((*m)[3]))};
    return rows;
  }
  // Reads the standby `i`'s copy of `outputs` on `level` (whose takes, in order, are `takes`)
  // and fails where one went back; `when` names the moment.
  void Look(int i, int level, const std::map<int, std::vector<int>>& takes, const std::string& when) {
    const auto rows = Rows(i, level, 0, kOutputs);
    for (const auto& [output, inputs] : takes) {
      const auto row = rows.find(output);
      if (row == rows.end() || (row->second.status & 1) == 0)
        continue;
      const auto at = std::find(inputs.begin(), inputs.end(), row->second.input);
      if (at == inputs.end())
        continue;  // what it carried before the takes
      const int position = static_cast<int>(at - inputs.begin());
      int& reached = reached_[{level, output}];
      if (position + 1 < reached && wentBack_.insert({level, output}).second)
        ADD_FAILURE() << "the standby's copy of L" << level << " output " << output << " went back to input "
                      << row->second.input << " " << when << ", after input " << inputs[reached - 1];
      reached = std::max(reached, position + 1);
    }
  }

 private:
  std::map<std::pair<int, int>, int> reached_;  // one past the furthest take seen
  std::set<std::pair<int, int>> wentBack_;
};

// A router that never confirms (L4's serial router silenced on the active board) holds a take of
// every level until its list times out, and a second take of the output, asked inside that
// time, is sent on while the first waits. When the first list completes it tells its outputs
// as the table holds them: the standby's table, made of what the active board tells, never goes
// back to the first take's input, on L0 or on the silent L4, before the active board is killed
// `ticks` after the second take (before, in and after the first list's time-out); the board that
// takes over drives the second take on L0 and L1. (Its own router of L4, which here is not the
// killed board's, reports what it carries itself, which the board then takes as L4's.)
class SilentRouterKills : public CopyKeepsUp, public ::testing::WithParamInterface<int> {};

TEST_P(SilentRouterKills, TheStandbysCopyNeverGoesBackToTheFirstTake) {
  const int ticks = GetParam();
  if (const std::string why = test::OwnNetwork(); !why.empty())
    GTEST_SKIP() << why;
  StartBoth(0, 0);
  const int one = Active();
  ASSERT_GE(one, 0);
  const int other = one ^ 1;
  const std::string silenced = Shell(one, "serialCardRouterReply 0,0,3");
  ASSERT_NE(silenced.find("value = 0 "), std::string::npos) << silenced;
  const std::map<int, std::vector<int>> takes{{1, {6, 7}}};
  // OUT1 <- IN6 on L0 (L1 following) and on L4 in one list, then IN7 over it, the second list
  // inside the first one's wait for its silent router.
  TakeOnSerialLevelToo(one, 6, 1);
  Advance(20);
  TakeOnSerialLevelToo(one, 7, 1);
  if (HasFatalFailure())
    return;
  for (int t = 0; t < ticks; ++t) {
    Advance(1);
    for (int level : {0, 4}) Look(other, level, takes, std::to_string(t + 1) + " ticks after the second take");
  }
  Failover(one);
  if (HasFatalFailure())
    return;
  for (int t = 0; t < 300; t += 10) {
    Advance(10);
    for (int level : {0, 4}) Look(other, level, takes, "on the board that took over");
  }
  Verify();
}

INSTANTIATE_TEST_SUITE_P(Frame, SilentRouterKills, ::testing::Values(10, 30, 60));

// A burst of 45 cell-panel takes over eight outputs of L0 (each input on one output at a time,
// as the level enforces), one after the other: the lists complete, and their status messages
// leave the send queue at its pace, long after later takes of their outputs were sent on. The
// standby's copy of every output only ever moves on through the output's takes, during the
// burst and after it, and ends on the last.
TEST_F(CopyKeepsUp, ABurstOfTakesNeverTakesTheStandbysCopyBack) {
  StartBoth(0, 0);
  const int one = Active();
  ASSERT_GE(one, 0);
  const int other = one ^ 1;
  const int inputs[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15};  // IN9 and IN10 reach L0 over tie lines
  std::map<int, std::vector<int>> takes;
  for (int k = 0; k < 45; ++k) {
    const int output = k % 8, input = inputs[k % 13];
    Take(one, input, output);
    if (HasFatalFailure())
      return;
    takes[output].push_back(input);
    Look(other, 0, takes, "during the burst");
  }
  for (int t = 0; t < 240; t += 3) {
    Advance(3);
    Look(other, 0, takes, std::to_string(t + 3) + " ticks after the burst");
  }
  const auto rows = Rows(other, 0, 0, 8);
  for (const auto& [output, inputs] : takes) {
    const auto row = rows.find(output);
    EXPECT_TRUE(row != rows.end() && row->second.input == inputs.back())
        << "the standby's copy of output " << output << " is not its last take";
  }
  Verify();
}

// A router that confirms a take late (its level's router silent until the list gave up waiting,
// then answering the refresh) changes only the output's confirmation: the active board tells
// it under the panel that switched the output, which the standby keeps, and which the board that
// takes over after a kill still holds; no mark of the serial port stands in for the panel.
TEST_F(CopyKeepsUp, ALateConfirmationKeepsTheOutputsPanel) {
  if (const std::string why = test::OwnNetwork(); !why.empty())
    GTEST_SKIP() << why;
  StartBoth(0, 0);
  const int one = Active();
  ASSERT_GE(one, 0);
  const int other = one ^ 1;
  ASSERT_NE(Shell(one, "serialCardRouterReply 0,0,3").find("value = 0 "), std::string::npos);
  TakeOnSerialLevelToo(one, 6, 2);  // OUT2 <- IN6 on L0, L1 and the serial L4
  if (HasFatalFailure())
    return;
  Advance(120);  // the list gave up waiting: the output stays unconfirmed
  const Row taken = Rows(one, 4, 2, 1)[2];
  ASSERT_EQ(taken.input, 6);
  ASSERT_NE(taken.status & 0x0080, 0u) << "the silent router's take is unconfirmed";
  ASSERT_NE(Shell(one, "serialCardRouterReply 0,0,0").find("value = 0 "), std::string::npos);
  bool confirmed = false;
  for (int round = 0; round < test::kMaxRounds && !confirmed; ++round) {
    Advance(1);
    confirmed = (Rows(one, 4, 2, 1)[2].status & 0x0080) == 0;
  }
  ASSERT_TRUE(confirmed) << "the router never confirmed the take";
  Advance(12);  // the report's message leaves the send queue
  const Row kept = Rows(other, 4, 2, 1)[2];
  EXPECT_EQ(kept.input, 6);
  EXPECT_EQ(kept.cpid, taken.cpid) << "the standby's panel of the confirmed output";
  EXPECT_EQ(kept.status & 0x0080, 0u) << "the standby's copy is confirmed";
  Failover(one);
  if (HasFatalFailure())
    return;
  Advance(300);  // the new active board asks its router for its state, which confirms again
  EXPECT_EQ(Rows(other, 4, 2, 1)[2].cpid, taken.cpid) << "the panel on the board that took over";
  Verify();
}
