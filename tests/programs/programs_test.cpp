// The programs as a user meets them: the conventions every program shares, then a table
// of cases per program (arguments -> exit code, what the streams hold, files left).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/testing/programRun.h"
#include "tests/programs/boardShell.h"

namespace {

namespace fs = std::filesystem;

// Name -> path of every program the build makes.
const std::map<std::string, std::string>& programs() {
  static const auto list = [] {
    std::map<std::string, std::string> found;
    std::ifstream in(PROGRAM_LIST);
    for (std::string name, path; in >> name >> path;) found[name] = path;
    return found;
  }();
  return list;
}

std::string program(const std::string& name) {
  EXPECT_TRUE(programs().contains(name)) << name;
  return programs().contains(name) ? programs().at(name) : name;
}

fs::path source() {
  return std::getenv("CORVANE_SOURCE_DIR");
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / ("programs_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The names of the entries of the test's folder.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

// One case: the arguments after the program's name (with DIR standing for the test's
// folder), the exit code, a text standard output or standard error must hold (empty: no
// check) and, for failures, that standard error starts with the program's name.
struct Case {
  std::vector<std::string> arguments;
  int code;
  std::string out, err;
};

void expectCases(const std::string& name, const std::vector<Case>& cases, const fs::path& dir,
                 const std::function<void()>& before = {}) {
  for (const Case& c : cases) {
    if (before)
      before();
    std::vector<std::string> argv = {program(name)};
    for (std::string a : c.arguments) {
      for (auto at = a.find("DIR"); at != std::string::npos; at = a.find("DIR")) a.replace(at, 3, dir.string());
      argv.push_back(a);
    }
    std::string shown = name;
    for (std::size_t i = 1; i < argv.size(); ++i) shown += " " + argv[i];
    const auto outcome = test::Run(argv, {}, dir);
    EXPECT_EQ(outcome.code, c.code) << shown << "\nstdout: " << outcome.out << "\nstderr: " << outcome.err;
    if (!c.out.empty()) {
      EXPECT_NE(outcome.out.find(c.out), std::string::npos) << shown << "\nstdout: " << outcome.out;
    }
    if (!c.err.empty()) {
      EXPECT_NE(outcome.err.find(c.err), std::string::npos) << shown << "\nstderr: " << outcome.err;
    }
    if (c.code != 0) {
      EXPECT_TRUE(outcome.err.starts_with(name + ": ") || outcome.err.find("\n" + name + ": ") != std::string::npos)
          << shown << " names itself on its error line:\n"
          << outcome.err;
    }
  }
}

TEST_F(Programs, EveryProgramAnswersHelpAndVersionOnStandardOutput) {
  ASSERT_GE(programs().size(), 12u);
  for (const auto& [name, path] : programs()) {
    for (const char* option : {"--help", "-h"}) {
      const auto help = test::Run({path, option}, {}, dir);
      EXPECT_EQ(help.code, 0) << name << " " << option << "\n" << help.err;
      EXPECT_EQ(help.out.rfind("usage: " + name, 0), 0u) << name << " " << option << ":\n" << help.out;
      EXPECT_EQ(help.err, "") << name;
    }
    const auto version = test::Run({path, "--version"}, {}, dir);
    EXPECT_EQ(version.code, 0) << name;
    EXPECT_EQ(version.out.rfind(name + " ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("(commit "), std::string::npos) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << "one version line:\n" << version.out;
    const auto wrong = test::Run({path, "--no-such-option"}, {}, dir);
    EXPECT_EQ(wrong.code, 2) << name << "\n" << wrong.out << wrong.err;
    EXPECT_EQ(wrong.err.rfind(name + ": ", 0), 0u) << name << ":\n" << wrong.err;
    // One line naming the option, then the usage.
    const auto firstLine = wrong.err.substr(0, wrong.err.find('\n'));
    EXPECT_NE(firstLine.find("--no-such-option"), std::string::npos) << name << ":\n" << wrong.err;
    EXPECT_NE(wrong.err.find("\nusage: "), std::string::npos) << name << ":\n" << wrong.err;
  }
  EXPECT_EQ(entries(), std::vector<std::string>{}) << "no program writes anything when asked for help";
}

TEST_F(Programs, TheScriptsAnswerLikeThePrograms) {
  struct Script {
    fs::path path;
    std::vector<std::string> arguments;
    int code;
    bool onOut;
    std::string firstLine = {};  // when given, the whole first line of the stream
  };
  const Script cases[] = {
      {source() / "run", {}, 2, false},
      {source() / "run", {"--help"}, 0, true},
      {source() / "run", {"frobnicate"}, 2, false},
      {source() / "scripts/board-supervisor", {"--help"}, 0, true},
      {source() / "scripts/board-supervisor", {}, 2, false},
      {source() / "scripts/board-supervisor", {"--bogus"}, 2, false},
      {source() / "scripts/broken-set", {"--help"}, 0, true},
      {source() / "scripts/broken-set", {"--bogus"}, 2, false},
      {source() / "scripts/lab", {"--help"}, 0, true},
      {source() / "scripts/lab", {"--bogus"}, 2, false},
      {source() / "scripts/lab", {"DIR", "frobnicate"}, 2, false},
      {source() / "scripts/demo", {"--help"}, 0, true},
      {source() / "scripts/demo", {}, 2, false},
      {source() / "scripts/demo", {"DIR/none"}, 2, false},
      {source() / "scripts/install-deps", {"--help"}, 0, true},
      {source() / "scripts/install-deps", {"--bogus"}, 2, false},
      {source() / "scripts/virtual-pair", {"--help"}, 0, true},
      {source() / "scripts/virtual-pair", {}, 2, false},
      {source() / "scripts/virtual-pair", {"--bogus"}, 2, false},
      {source() / "scripts/virtual-pair", {"kill", "c", "DIR"}, 2, false},
      {source() / "scripts/test-leftovers", {"--help"}, 0, true},
      {source() / "scripts/test-leftovers", {}, 2, false, "test-leftovers: no command"},
      {source() / "scripts/test-leftovers", {"--bogus"}, 2, false, "test-leftovers: unknown command --bogus"},
      {source() / "scripts/test-leftovers", {"check", "DIR"}, 2, false, "test-leftovers: check takes FOLDER and LIST"},
  };
  // The scripts that make folders and boards, and the benchmark and fuzz runners: help on
  // standard output, a bad option or a missing argument named on standard error with the usage.
  std::vector<Script> more(std::begin(cases), std::end(cases));
  for (const char* script : {"bench-smoke", "facility-road", "fuzz", "lab-salvos", "orin-root", "router-frame",
                             "serial-cards", "studio-board", "two-router-board"}) {
    more.push_back({source() / "scripts" / script, {"--help"}, 0, true});
    more.push_back({source() / "scripts" / script, {"--bogus"}, 2, false});
    more.push_back({source() / "scripts" / script, {}, 2, false});
  }
  for (const Script& s : more) {
    const std::string name = s.path.filename().string();
    std::vector<std::string> argv = {s.path.string()};
    for (const std::string& a : s.arguments)
      argv.push_back(a == "DIR/none" ? (dir / "none").string() : a == "DIR" ? dir.string() : a);
    const auto outcome = test::Run(argv, {}, dir);
    EXPECT_EQ(outcome.code, s.code) << s.path << " " << (s.arguments.empty() ? "" : s.arguments[0]) << "\n"
                                    << outcome.err;
    const std::string& shown = s.onOut ? outcome.out : outcome.err;
    EXPECT_NE(shown.find("usage: "), std::string::npos) << s.path;
    if (!s.firstLine.empty()) {
      EXPECT_EQ(shown.substr(0, shown.find('\n')), s.firstLine) << s.path;
    }
    if (s.code != 0 && name != "run") {
      EXPECT_EQ(outcome.err.rfind(name + ": ", 0), 0u) << outcome.err;
    }
  }
  // The scripts that fill a folder say in their help what it will hold.
  const struct {
    const char* script;
    std::vector<std::string> named;
  } folders[] = {
      {"broken-set", {"DIR/STUDIO", "DIR/common", "planted fault"}},
      {"studio-board", {"DIR/Config/STUDIO", "DIR/Comp/STUDIO.cfg", "DIR/ata0/CONFIG.DAT", "DIR/take.txt"}},
      {"two-router-board", {"DIR/ata0", "DIR/ata1", "DIR/serial-cards"}},
  };
  for (const auto& f : folders) {
    const auto help = test::Run({(source() / "scripts" / f.script).string(), "--help"}, {}, dir);
    for (const auto& named : f.named)
      EXPECT_NE(help.out.find(named), std::string::npos) << f.script << ":\n" << help.out;
  }
  for (const char* script : {"bench-smoke", "board-supervisor", "broken-set", "demo", "facility-road", "fuzz",
                             "install-deps", "lab", "lab-salvos", "orin-root", "router-frame", "serial-cards",
                             "studio-board", "suite-install", "test-leftovers", "two-router-board", "virtual-pair"}) {
    const auto version = test::Run({(source() / "scripts" / script).string(), "--version"}, {}, dir);
    EXPECT_EQ(version.code, 0) << script;
    EXPECT_EQ(version.out.rfind(std::string(script) + " (commit ", 0), 0u) << version.out;
  }
  // The project's entry point names itself and its build identity as the scripts do.
  const auto version = test::Run({(source() / "run").string(), "--version"}, {}, dir);
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("run (commit ", 0), 0u) << version.out;
  EXPECT_EQ(entries(), std::vector<std::string>{}) << "no script writes anything when asked for help or refused";
}

// The demonstration as a new user runs it: the board it boots names every task at its
// rendezvous (none ended for want of its link), and the settings line it ends with runs as
// printed on an account that has no installation of its own.
TEST_F(Programs, TheDemoNamesEveryTaskAndItsLastHintRunsAsPrinted) {
  const fs::path build = fs::path(program("routercontrol")).parent_path().parent_path().parent_path();
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  // A short folder: the boards' shell sockets lie deep inside the demonstration's folder.
  char shortFolder[] = "/tmp/cvd.XXXXXX";
  ASSERT_NE(::mkdtemp(shortFolder), nullptr);
  setenv("TMPDIR", shortFolder, 1);
  setenv("HOME", (dir / "home").c_str(), 1);
  unsetenv("CORVANE_ROOT");
  test::Program run({(source() / "scripts/demo").string(), build.string()}, dir);
  const auto demo = run.Finish(std::chrono::minutes(15));
  unsetenv("TMPDIR");
  setenv("HOME", home.c_str(), 1);
  struct Removed {
    const char* folder;
    ~Removed() { fs::remove_all(folder); }
  } removed{shortFolder};
  ASSERT_EQ(demo.code, 0) << demo.out << demo.err;
  // Its waits look at files that are still to come without a word about them.
  EXPECT_EQ((demo.out + demo.err).find("No such file or directory"), std::string::npos) << demo.out << demo.err;
  const auto table = demo.out.find("-- Rendezvous --");
  ASSERT_NE(table, std::string::npos) << demo.out;
  const std::string rendezvous = demo.out.substr(table, demo.out.find("-- Rendezvous --\n", table + 1) - table);
  EXPECT_NE(rendezvous.find(" tLegacy "), std::string::npos) << rendezvous;
  EXPECT_EQ(rendezvous.find("???"), std::string::npos) << rendezvous;
  // The rows a take over a tie line answers E_NOT_FOR_ME are said to be its legs.
  const auto notForMe = demo.out.find(" 0012 E_NOT_FOR_ME\n");
  ASSERT_NE(notForMe, std::string::npos) << demo.out;
  EXPECT_NE(demo.out.find("answered 0012 E_NOT_FOR_ME are the path's legs over the tie line", notForMe),
            std::string::npos)
      << demo.out.substr(notForMe, 2000);
  // The hint: corvane-settings --root FOLDER list 'KEY'.
  const auto at = demo.out.find("corvane-settings --root ");
  ASSERT_NE(at, std::string::npos) << demo.out;
  std::istringstream hint(demo.out.substr(at, demo.out.find('\n', at) - at));
  std::string tool, option, folder, command, key;
  hint >> tool >> option >> folder >> command;
  std::getline(hint >> std::ws, key);
  ASSERT_TRUE(key.size() > 2 && key.front() == '\'' && key.back() == '\'') << key;
  const auto listed =
      test::Run({program("corvane-settings"), option, folder, command, key.substr(1, key.size() - 2)}, {}, dir);
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_NE(listed.out.find("Path\\"), std::string::npos) << listed.out;
}

// scripts/virtual-pair counts a board as running only by the process that holds its folder's
// lock. A pid that an ended board left in its lock and that another process has now is no
// board: kill and stop leave that process alone. The lock's holder is the board: kill ends it.
// A case that keeps the board program runs the one it began with after a build has put a new
// program in its place, as the linker does (a new file renamed over the old name): by a link in
// the case's folder, or by a copy in a folder of another file system, where no link can be made.
TEST_F(Programs, ACaseRunsTheBoardProgramItBeganWithAfterARebuild) {
  const fs::path built = dir / "build" / "routercontrol";
  const auto make = [&](const char* says) {
    write(dir / "build" / "new", std::string("#!/bin/sh\necho ") + says + "\n");
    fs::permissions(dir / "build" / "new", fs::perms::owner_all);
    fs::rename(dir / "build" / "new", built);
  };
  // The other file system is the first of these that is not the case folder's (a run's
  // temporary folder may itself be on the memory file system).
  struct stat here {};
  std::vector<fs::path> folders{dir / "case"};
  for (const char* parent : {"/dev/shm", "/tmp", "/var/tmp"}) {
    struct stat there {};
    if (::stat(dir.c_str(), &here) == 0 && ::stat(parent, &there) == 0 && here.st_dev != there.st_dev &&
        ::access(parent, W_OK) == 0) {
      folders.push_back(fs::path(parent) / dir.filename());
      break;
    }
  }
  for (const fs::path& folder : folders) {
    SCOPED_TRACE(folder.string());
    fs::create_directories(folder);
    make("first");
    const fs::path kept = test::KeepProgram(built, folder);
    ASSERT_EQ(kept, folder / "routercontrol");
    make("rebuilt");
    EXPECT_EQ(test::Run({kept.string()}).out, "first\n") << "the case's program";
    EXPECT_EQ(test::Run({built.string()}).out, "rebuilt\n") << "the build's program";
    fs::remove_all(folder);
  }
  EXPECT_TRUE(test::KeepProgram(dir / "none", dir / "case").empty()) << "a program that is not there";
  // A fixture whose boards have no folder of the case's yet keeps it for the test process's whole
  // run, in a folder of the process's own below TMPDIR (removed at its exit: tmp.leftovers).
  make("first of the run");
  const std::string run = test::ProgramOfTheRun(built);
  ASSERT_NE(run, built.string());
  make("rebuilt again");
  EXPECT_EQ(test::Run({run}).out, "first of the run\n") << "the run's program";
  EXPECT_EQ(test::ProgramOfTheRun(built), run) << "one program for the whole run";
}

TEST_F(Programs, TheVirtualPairJudgesABoardByTheProcessThatHoldsItsLock) {
  const std::string script = (source() / "scripts/virtual-pair").string();
  const fs::path folder = dir / "pair", lock = folder / "a" / "board.lock";
  test::Program other({"/bin/sleep", "600"});  // the process that has an ended board's pid now
  ASSERT_GT(other.pid(), 0);
  for (const char* board : {"a", "b"}) write(folder / board / "board.lock", std::to_string(other.pid()) + "\n");
  const auto killed = test::Run({script, "kill", "a", folder.string()});
  EXPECT_EQ(killed.code, 1);
  EXPECT_NE(killed.err.find("does not run"), std::string::npos) << killed.err;
  const auto stopped = test::Run({script, "stop", folder.string()});
  EXPECT_EQ(stopped.code, 0) << stopped.err;
  EXPECT_EQ(::kill(other.pid(), 0), 0) << "the process that is no board was signalled";
  // The tests' own clean-up of a board by its lock's pid asks the same of the process.
  EXPECT_FALSE(test::SignalIfStill(other.pid(), "--board " + (folder / "a").string(), SIGTERM));
  EXPECT_EQ(::kill(other.pid(), 0), 0) << "the process that is no board was signalled by the clean-up";
  EXPECT_TRUE(test::SignalIfStill(other.pid(), "/bin/sleep 600", 0));

  test::Program holder({"/usr/bin/flock", "--no-fork", "--exclusive", lock.string(), "/bin/sleep", "600"});
  ASSERT_GT(holder.pid(), 0);
  // The holder has the lock once a try to take it fails (a bound only as the last guard).
  for (int round = 0; round < 3000 && test::Run({"/usr/bin/flock", "--nonblock", lock.string(), "true"}).code == 0;
       ++round)
    ::usleep(10000);
  write(lock, std::to_string(holder.pid()) + "\n");
  const auto ended = test::Run({script, "kill", "a", folder.string()});
  EXPECT_EQ(ended.code, 0) << ended.err;
  EXPECT_EQ(holder.WaitExit(std::chrono::seconds(60)), 128 + SIGKILL) << "the lock's holder was ended";
  other.Signal(SIGKILL);
  other.WaitExit(std::chrono::seconds(60));
}

// The README's pair on one virtual clock, its commands run as typed in a folder of the test's own
// (for its /tmp/vpair); each board's folder given `settings` once made. Every command with its
// answers goes to `said`; the answers of each board's commands, in order, are returned, and the
// consoles of both boards are in `consoles`.
struct PairRun {
  std::vector<std::pair<std::string, std::string>> answers;  // board ("a" or "b"), its answers
  std::string said, consoles;
  bool ran = false;  // every command ended well
};

PairRun runReadmesPair(const std::string& settings = "") {
  PairRun result;
  const std::string readme = slurp(source() / "README.md");
  const auto intro = readme.find("A pair on one virtual clock, its active board killed");
  EXPECT_NE(intro, std::string::npos);
  const auto open = readme.find("```\n", intro), close = readme.find("\n```", open + 4);
  EXPECT_TRUE(open != std::string::npos && close != std::string::npos);
  if (intro == std::string::npos || open == std::string::npos || close == std::string::npos)
    return result;
  std::vector<std::string> lines;
  std::istringstream block(readme.substr(open + 4, close - open - 4));
  for (std::string line; std::getline(block, line);) lines.push_back(line);
  EXPECT_FALSE(lines.empty());
  // A short folder: the boards' shell sockets lie inside it.
  char folder[] = "/tmp/cvp.XXXXXX";
  EXPECT_NE(::mkdtemp(folder), nullptr);
  const fs::path frame = fs::path(folder) / "vpair";
  // The boards' processes, ended (and waited for) however the commands went. A board that ended
  // leaves its pid in its folder lock: only a process that is still that board is signalled.
  struct Ended {
    fs::path frame;
    ~Ended() {
      for (const char* board : {"a", "b"}) {
        std::ifstream lock(frame / board / "board.lock");
        pid_t pid = 0;
        if (!(lock >> pid) || pid <= 0)
          continue;
        const std::string named = "--board " + (frame / board).string();
        for (int wait = 0; test::SignalIfStill(pid, named, 0) && wait < 600; ++wait) {
          if (wait == 0)
            test::SignalIfStill(pid, named, SIGTERM);
          ::usleep(100000);
        }
        test::SignalIfStill(pid, named, SIGKILL);
      }
      fs::remove_all(frame.parent_path());
    }
  } ended{frame};
  // The scripts take the build folder when it is not the source's build/.
  const fs::path build = fs::path(program("routercontrol")).parent_path().parent_path().parent_path();
  const bool otherBuild = fs::weakly_canonical(build) != fs::weakly_canonical(source() / "build");
  for (std::string line : lines) {
    for (auto at = line.find("/tmp/vpair"); at != std::string::npos; at = line.find("/tmp/vpair", at))
      line.replace(at, 10, frame.string());
    const bool makesBoard = line.starts_with("scripts/two-router-board ");
    if (otherBuild && (makesBoard || line.starts_with("scripts/virtual-pair start ")))
      line += " " + build.string();
    const auto run = test::Run({"/bin/bash", "-c", line}, {}, source());
    result.said += "$ " + line + "\n" + run.out + run.err;
    if (run.code != 0) {
      ADD_FAILURE() << result.said;
      return result;
    }
    if (makesBoard && !settings.empty()) {
      for (const char* board : {"a", "b"})
        if (line.find(frame.string() + "/" + board) != std::string::npos)
          write(frame / board / "settings", settings);
    }
    if (line.starts_with("scripts/virtual-pair a ") || line.starts_with("scripts/virtual-pair b "))
      result.answers.emplace_back(line.substr(std::string("scripts/virtual-pair ").size(), 1), run.out);
  }
  result.consoles = "a's console:\n" + slurp(frame / "a.out") + "b's console:\n" + slurp(frame / "b.out");
  result.ran = true;
  return result;
}

// The last answers of board `board` in `run`.
std::string lastAnswers(const PairRun& run, const std::string& board) {
  std::string last;
  for (const auto& [who, answers] : run.answers)
    if (who == board)
      last = answers;
  return last;
}

// The README's pair on one virtual clock: the standby takes the active board's table over their
// legacy link, and when the active board is killed it holds the frame with both takes, in its
// table and at its crosspoints.
TEST_F(Programs, TheReadmesVirtualPairKeepsItsTakesThroughTheFailover) {
  if (std::system("command -v socat >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "socat is missing (scripts/install-deps)";
  const PairRun run = runReadmesPair();
  ASSERT_TRUE(run.ran);
  const std::string b = lastAnswers(run, "b");
  EXPECT_NE(b.find("Board    : SLAVE, ACTIVE"), std::string::npos) << run.said << run.consoles;
  EXPECT_EQ(run.consoles.find("the legacy link sends nothing"), std::string::npos) << run.consoles;
  // Each take of board a (input to output, from its matrixLog) is at board b's crosspoint.
  const std::string a = lastAnswers(run, "a");
  static const std::regex row(R"(^([0-9]+) 0 ([0-9]+) ([0-9]+) [0-9a-f]{4}$)");  // a switch of level 0
  const auto logged = a.find("frame level output input flags");
  ASSERT_NE(logged, std::string::npos) << a;
  std::istringstream log(a.substr(logged));
  int takes = 0;
  std::smatch m;
  for (std::string line; std::getline(log, line);) {
    if (!std::regex_match(line, m, row))
      continue;
    ++takes;
    EXPECT_TRUE(std::regex_search(b, std::regex("\n +" + m[2].str() + " +" + m[3].str() + " [0-9]+\n")))
        << "output " << m[2] << " carries " << m[3] << " on b:\n"
        << b;
  }
  EXPECT_GE(takes, 2) << "the README takes twice:\n" << a;
}

// The README's pair answers the same, tick for tick and frame for frame, in every run: the
// commands of a script follow each other at the ticks they end at, and what one board sends the
// other on their legacy link is read at the same tick. Each board's ES LAN port is a free one of
// the run's own, so that what another program on this machine holds is no input of the run.
TEST_F(Programs, TheReadmesVirtualPairAnswersTheSameInEveryRun) {
  if (std::system("command -v socat >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "socat is missing (scripts/install-deps)";
  std::vector<PairRun> runs;
  for (int round = 0; round < 4; ++round) {
    // Below the ephemeral ports and reserved for this process: no other socket on the machine
    // is handed it before the boards bind it.
    const std::uint16_t port = ::test::FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_NE(port, 0);
    runs.push_back(runReadmesPair("es-lan-port = " + std::to_string(port) + "\n"));
    ASSERT_TRUE(runs.back().ran);
  }
  // The README's figures: a's second take in frame 2 and its clock at tick 3 after both, b at
  // tick 1504 after its advance and at 1505 once it has taken over the frame.
  const std::string a = runs.front().answers.front().second;
  EXPECT_NE(a.find("\n2 0 2 5 0000\n"), std::string::npos) << a;
  EXPECT_NE(a.find("value = 3 = 0x3"), std::string::npos) << a;
  EXPECT_NE(runs.front().said.find("value = 1504 = 0x5e0"), std::string::npos) << runs.front().said;
  EXPECT_NE(runs.front().said.find("value = 1505 = 0x5e1"), std::string::npos) << runs.front().said;
  // A long tickAdvance says how far it has come every so often of the wall clock ("tickAdvance:
  // 512 of 900 ticks (56%)"), and once it has said so, that it is done ("tickAdvance: 900 ticks
  // done"): notes to the one waiting, not the board's answer, so they are left out.
  const auto answered = [](std::pair<std::string, std::string> answer) {
    static const std::regex progress(R"(tickAdvance: [0-9]+ (of [0-9]+ ticks \([0-9]+%\)|ticks done)\n)");
    answer.second = std::regex_replace(answer.second, progress, "");
    return answer;
  };
  for (std::size_t round = 1; round < runs.size(); ++round) {
    ASSERT_EQ(runs[round].answers.size(), runs.front().answers.size());
    for (std::size_t command = 0; command < runs.front().answers.size(); ++command)
      EXPECT_EQ(answered(runs[round].answers[command]), answered(runs.front().answers[command]))
          << "run " << round + 1 << ", line " << command + 1 << " of the boards' commands\n"
          << runs[round].consoles;
  }
}

TEST_F(Programs, OrinGlobals) {
  expectCases("orin-globals",
              {
                  {{"mask", "9pppp", "12", "7p", "12p3", "p1"}, 0, "ok\nok\nok\nM9pppp\n", ""},
                  {{"mask", "", "any text at all"}, 0, "ok\n", ""},
                  {{"combo", "#1;Alpha|#2;Beta|#3;Beta Two", "Beta Two"}, 0, "3\n", ""},
                  {{"combo", "", "Beta"}, 0, "-1\n", ""},
                  {{"names"}, 0, "39\tKX VGA OPTIONS", ""},
                  {{"osversion"}, 0, "Additional OS Info: ", ""},
                  {{"mask", "9"}, 2, "", "wants a mask and at least one text"},
                  {{"invalid-om", "abc"}, 2, "", "wants a value and a reason"},
                  {{"names", "extra"}, 2, "", "takes no arguments"},
                  {{"frobnicate"}, 2, "", "unknown command frobnicate"},
                  {{}, 2, "", "a command is wanted"},
              },
              dir);
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(Programs, OrinViewsFields) {
  const std::vector<std::string> serial = {"fields", "--fixture", "boards", "SerialProtocol"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = serial;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  expectCases("orin-views",
              {
                  {serial, 0, "  1 Board: RowListField, 1180 twips, list #", ""},
                  {serial, 0, "    BaudRate1: model 6, data 6, text \"38400\"", ""},
                  {with({"--rename", "5", "MAIN"}), 0, "Board: RowListField, 1180 twips, list rebuilt", ""},
                  {with({"--delete", "5"}), 0, "after the change bracket:", ""},
                  {with({"--delete", "5"}), 0, "  1\n    Board: model no row, data 0, text \"\"\n", ""},
                  {{"fields", "--fixture", "mastercontrol", "SystemDelegation"}, 0, "    Password: ********\n", ""},
                  {{"fields", "--fixture", "mastercontrol", "29"}, 0, "RowAndConstantListField", ""},
                  {{"fields", "--fixture", "boards", "NetworkDescription", "--rename", "1", "X"},
                   1,
                   "",
                   "NetworkDescription has no column that lists the rows of another table"},
                  {with({"--delete", "99"}), 1, "", "no row 99 in NetworkDescription (14 rows)"},
                  {with({"--delete", "0"}), 2, "", "--delete wants a row number from 1, not 0"},
                  {with({"--rename", "1"}), 2, "", "--rename wants a row and a name"},
                  {with({"--frobnicate"}), 2, "", "unknown option --frobnicate"},
                  {{"fields", "boards", "SerialProtocol"}, 2, "", "fields wants --fixture NAME"},
                  {{"fields", "--fixture", "nope", "SerialProtocol"}, 2, "", "unknown fixture nope"},
                  {{"fields", "--fixture", "boards", "Nope"}, 2, "", "unknown table type Nope"},
                  {{"fields", "--fixture", "boards", "LevelSet"}, 2, "", "LevelSet is a kind of named set"},
                  {{"fields", "--fixture", "boards"}, 2, "", "fields wants one table type"},
                  {{"frobnicate"}, 2, "", "unknown command frobnicate"},
                  {{}, 2, "", "a command is wanted"},
              },
              dir);
  // The grid's window as a picture, written only when it could be written whole.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
  fs::create_directories(dir / "shots");
  expectCases("orin-views",
              {
                  {with({"--screenshot", "DIR/shots"}), 1, "", ": Is a directory"},
                  {with({"--screenshot", "DIR/fields.png"}), 0, "SerialProtocol of the fixture boards", ""},
              },
              dir);
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("CORVANE_ROOT");
  EXPECT_TRUE(fs::is_empty(dir / "shots"));
  EXPECT_EQ(slurp(dir / "fields.png").substr(1, 3), "PNG");
  for (const auto& name : entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(Programs, OrinViewsEditScript) {
  write(dir / "edit.txt", "# a name typed into row 1\nselect 1 1\ntype FIRST\nkey ENTER\ndump\ncommand UNDO\n");
  write(dir / "verb.txt", "select 1 1\nfrobnicate 3\n");
  write(dir / "key.txt", "key NOSUCHKEY\n");
  write(dir / "answer.txt", "answer Warning ok\n");
  write(dir / "nopick.txt", "pick 1 2 NOSUCH\n");
  const std::vector<std::string> dump = {"dump", "--fixture", "boards", "NetworkDescription", "--script"};
  auto with = [&](const std::string& file) {
    std::vector<std::string> a = dump;
    a.push_back(file);
    return a;
  };
  expectCases("orin-views",
              {
                  {with("DIR/edit.txt"), 0, "  1 changed: [FIRST]", ""},
                  {with("DIR/edit.txt"), 0, "undo 1:     GridEdit\n  RowStatusChg @ (1,1) Change: 4 -> 2\n", ""},
                  {with("DIR/edit.txt"), 0, "redo 1:     GridEdit\n", ""},
                  {with("DIR/none.txt"), 1, "", "cannot read the script"},
                  {with("DIR/verb.txt"), 1, "",
                   "line 2: unknown input frobnicate (a line starts with select, type, key, click, pick, command, "
                   "answer or dump): "
                   "frobnicate 3"},
                  {with("DIR/key.txt"), 1, "", "line 1: unknown key"},
                  {with("DIR/answer.txt"), 1, "", "message boxes did not come as written"},
                  {dump, 2, "", "--script wants a value"},
                  // A pick names what the list offered, as orin --run does.
                  {with("DIR/nopick.txt"), 1, "", "line 1: no list entry \"NOSUCH\" (its entries: \""},
                  {{"scenario", "edit"}, 0, "== redo the deletion", ""},
                  {{"scenario", "edit"}, 0, "  OnRowDeleted \"Dup\" source 2\n  OnEndChanges\n", ""},
                  {{"scenario", "edit", "more"}, 2, "", "scenario wants one name"},
              },
              dir);
  for (const auto& name : entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(Programs, OrinViewsListAndDescribe) {
  expectCases("orin-views",
              {
                  {{"list"}, 0, " 2 NetworkDescription: NetworkDescriptionView, described\n", ""},
                  {{"list"}, 0, "28 MasterControlDesc: MasterControlView, described\n", ""},
                  // Every table type but the switcher and logical input and output tables has a view.
                  {{"list"}, 0, "58 table types, 55 views described", ""},
                  {{"list"}, 0, " 6 LogicalInput: no view\n", ""},
                  {{"list"}, 0, " 9 KPDDevices: KPDDevicesView, described\n", ""},
                  {{"describe", "SwitcherDescription"},
                   0,
                   "  1 \"Switcher\" property 0: row combo of Switcher criteria 0 length 8 mask \"FFFFFFFF\" sorted, "
                   "16 characters (960 twips), incrementable\n",
                   ""},
                  {{"describe", "3"}, 0, "options: canInsertRows 0 canDeleteRows 0 initialRows 0\n", ""},
                  {{"describe", "2"}, 0, "hooks: beforeEdit afterEdit\n", ""},
                  {{"describe", "LogicalInput"}, 1, "", "LogicalInput has no described view"},
                  {{"describe", "Nope"}, 2, "", "unknown table type Nope"},
                  {{"describe"}, 2, "", "describe wants one table type"},
                  {{"list", "more"}, 2, "", "list takes nothing"},
              },
              dir);
}

TEST_F(Programs, Cfgbuild) {
  const std::string board = "board number=0 name=A mac=02:00:00:00:00:01\n";
  write(dir / "good.txt", board + "level switcher=S name=V board=0 physical=0 inputs=4 outputs=4\n");
  write(dir / "twice.txt", board + board);
  write(dir / "empty.txt", "");
  fs::create_directories(dir / "folder");
  write(dir / "old.dat", "old set");
  expectCases("cfgbuild",
              {
                  {{"DIR/folder", "DIR/out.dat"}, 1, "", "is a folder"},
                  {{"DIR/empty.txt", "DIR/out.dat"}, 1, "", "describes no board"},
                  {{"DIR/none.txt", "DIR/out.dat"}, 1, "", "cannot read"},
                  {{"DIR/good.txt", "DIR/good.txt"}, 1, "", "would replace the description"},
                  {{"DIR/twice.txt", "DIR/old.dat"}, 1, "", "line 2: board 0 is given twice"},
                  {{"DIR/good.txt", "DIR/missing/out.dat"}, 1, "", "cannot write"},
                  {{"DIR/good.txt"}, 2, "", ""},
                  {{"DIR/good.txt", "DIR/new.dat"}, 0, "1 boards, 1 levels", ""},
              },
              dir);
  EXPECT_EQ(slurp(dir / "old.dat"), "old set") << "a failed run keeps the old output";
  EXPECT_FALSE(fs::exists(dir / "out.dat"));
  EXPECT_TRUE(fs::exists(dir / "new.dat"));
  EXPECT_EQ(entries(),
            (std::vector<std::string>{"empty.txt", "folder", "good.txt", "new.dat", "old.dat", "twice.txt"}));
}

TEST_F(Programs, CardimageRefusesWhatHoldsNoCardImage) {
  write(dir / "nocards.txt", "board number=0 name=A mac=02:00:00:00:00:01\n");
  write(dir / "empty.txt", "");
  fs::create_directories(dir / "folder");
  expectCases("cardimage",
              {
                  {{"DIR/folder", "DIR"}, 1, "", "is a folder"},
                  {{"DIR/empty.txt", "DIR"}, 1, "", "describes no card image"},
                  {{"DIR/nocards.txt", "DIR"}, 1, "", "describes no card image"},
                  {{"DIR/none.txt", "DIR"}, 1, "", "cannot read"},
              },
              dir);
  EXPECT_EQ(entries(), (std::vector<std::string>{"empty.txt", "folder", "nocards.txt"}));
}

TEST_F(Programs, FuzzSeedsPacksAFolderUnpacksItAgainAndRefusesWhatIsNoSeed) {
  write(dir / "loose" / "0a1b", "one");
  write(dir / "loose" / "kept-0001", std::string("\0\x01", 2));
  write(dir / "bad" / "a seed", "x");
  fs::create_directories(dir / "empty");
  write(dir / "full" / "there", "x");
  write(dir / "text.zip", "no archive");
  expectCases("fuzz_seeds",
              {
                  {{}, 2, "", "no command"},
                  {{"unzip", "DIR/a.zip"}, 2, "", "unknown command"},
                  {{"pack", "DIR/a.zip"}, 2, "", "at least one folder"},
                  {{"pack", "DIR/a.zip", "DIR/empty"}, 1, "", "no seeds"},
                  {{"pack", "DIR/a.zip", "DIR/bad"}, 1, "", "not a plain seed name"},
                  {{"list", "DIR/text.zip"}, 1, "", "text.zip"},
                  {{"list", "DIR/none.zip"}, 1, "", "none.zip"},
                  {{"pack", "DIR/seeds.zip", "DIR/loose"}, 0, "", ""},
                  {{"list", "DIR/seeds.zip"}, 0, "0a1b 3\nkept-0001 2\n", ""},
                  {{"unpack", "DIR/seeds.zip", "DIR/full"}, 1, "", "not empty"},
                  {{"unpack", "DIR/seeds.zip", "DIR/out"}, 0, "", ""},
              },
              dir);
  EXPECT_FALSE(fs::exists(dir / "a.zip")) << "a refused pack writes no archive";
  EXPECT_EQ(slurp(dir / "out" / "0a1b"), "one");
  EXPECT_EQ(slurp(dir / "out" / "kept-0001"), std::string("\0\x01", 2));
  EXPECT_EQ(entries(), (std::vector<std::string>{"bad", "empty", "full", "loose", "out", "seeds.zip", "text.zip"}));
}

TEST_F(Programs, Rccommand) {
  // A port nobody answers on (reserved by this process, so no program running alongside binds
  // it): the information query waits its five seconds and says so.
  const std::string port = std::to_string(::test::FreeLoopbackPort(SOCK_DGRAM));
  expectCases("rccommand",
              {
                  {{"crc", "DIR/none"}, 1, "", "cannot read"},
                  {{"crc", "DIR"}, 1, "", "is a folder"},
                  {{"command", "127.0.0.1", "99999", "REBOOT", "02:00:00:00:00:01"}, 2, "", "not a port number"},
                  {{"command", "127.0.0.1", "-1", "REBOOT", "02:00:00:00:00:01"}, 2, "", "not a port number"},
                  {{"command", "127.0.0.1", port, "REBOOTX", "02:00:00:00:00:01"}, 2, "", "unknown command word"},
                  {{"command", "127.0.0.1", port, "REBOOT", "02:00"}, 2, "", "not an Ethernet address"},
                  {{"version", "127.0.0.1", "127.0.0.1", "abc"}, 2, "", "not a count"},
                  {{"version", "localhost", "127.0.0.1"}, 2, "", "not an IPv4 address"},
                  {{"frobnicate"}, 2, "", "unknown request"},
                  {{"info", "127.0.0.1", port, "generalBoardInfo"}, 1, "", "no answer from 127.0.0.1"},
                  {{"info", "127.0.0.1", port, "bogusInfo"}, 2, "", "unknown information name bogusInfo"},
              },
              dir);
  write(dir / "file", "123456789");
  const auto crc = test::Run({program("rccommand"), "crc", (dir / "file").string()});
  EXPECT_EQ(crc.code, 0);
  EXPECT_EQ(crc.out.size(), 5u) << crc.out;
}

TEST_F(Programs, Cfgdump) {
  write(dir / "empty", "");
  std::string noise;
  for (int i = 0; i < 400; ++i) noise += static_cast<char>((i * 97 + 13) & 0xFF);
  write(dir / "noise", noise);
  expectCases("cfgdump",
              {
                  {{"DIR/empty"}, 1, "", "the file is empty"},
                  {{"DIR/none"}, 1, "", "no such file"},
                  {{"DIR/noise", "--boards"}, 1, "", ""},
                  {{"DIR/noise", "--bogus"}, 2, "", "bad argument"},
                  {{"DIR/noise", "--tie-input", "1"}, 2, "", "bad argument"},
              },
              dir);
  const auto noisy = test::Run({program("cfgdump"), (dir / "noise").string()});
  for (const char c : noisy.out + noisy.err) {
    EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << "raw byte " << int(static_cast<unsigned char>(c));
  }
  // Bytes that are no list header at the start are no set: said so, not read as a list's name.
  EXPECT_EQ(noisy.err, "cfgdump: " + (dir / "noise").string() + ": not a compiled set (no valid header)\n");
  EXPECT_EQ(noisy.code, 1);
  const auto empty = test::Run({program("cfgdump"), (dir / "empty").string()});
  EXPECT_EQ(empty.err, "cfgdump: " + (dir / "empty").string() + ": the file is empty\n") << "a plain message";
  const auto early = test::Run({program("cfgdump"), (dir / "noise").string(), "--bogus"});
  EXPECT_EQ(early.out, "") << "options are checked before any output";

  // The board's CONFIG.DAT that cfgbuild writes is a compiled set cfgdump reads.
  write(dir / "set.txt",
        "board number=0 name=A mac=02:00:00:00:00:01\n"
        "level switcher=S name=V board=0 physical=0 inputs=4 outputs=4\n");
  ASSERT_EQ(test::Run({program("cfgbuild"), (dir / "set.txt").string(), (dir / "CONFIG.DAT").string()}).code, 0);
  expectCases("cfgdump", {{{"DIR/CONFIG.DAT", "--boards", "--switchers"}, 0, "NETWORKD", ""}}, dir);
  // --panels needs the installation's panel models; without them nothing is printed but the reason.
  setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
  const auto panels = test::Run({program("cfgdump"), (dir / "CONFIG.DAT").string(), "--boards", "--panels"}, {}, dir);
  unsetenv("CORVANE_ROOT");
  EXPECT_EQ(panels.code, 1) << panels.err;
  EXPECT_EQ(panels.out, "") << "no half listing above the error";
  EXPECT_NE(panels.err.find("cp_info"), std::string::npos) << panels.err;
  EXPECT_EQ(panels.err.find("::"), std::string::npos) << "no internal function named: " << panels.err;
}

TEST_F(Programs, Displaybuilder) {
  fs::create_directories(dir / "root/config");
  fs::copy(source() / "Orin/SetPages/generation/test/golden/Config", dir / "root/config", fs::copy_options::recursive);
  write(dir / "file", "x");
  expectCases("displaybuilder",
              {
                  {{"--root", "DIR/root", "NONE"}, 1, "", "no configuration set folder"},
                  {{"--root", "DIR/file", "TINY"}, 1, "", "no installation root folder"},
                  {{"--root", "DIR/none", "TINY"}, 1, "", "no installation root folder"},
                  {{"--root", "DIR/root"}, 2, "", "no SET"},
                  {{"--root", "DIR/root", "TINY"}, 0, "0 error(s)", ""},
              },
              dir);
  const auto pages = dir / "root/config/TINY/VGA-DESC.VGA";
  ASSERT_TRUE(fs::exists(pages));
  // A rerun replaces the pages without asking about each, and names the user's folder.
  const auto rerun = test::Run({program("displaybuilder"), "--root", (dir / "root").string(), "TINY"}, {}, dir);
  EXPECT_EQ(rerun.code, 0) << rerun.err;
  EXPECT_EQ(rerun.err.find("already exists"), std::string::npos) << rerun.err;
  EXPECT_NE(rerun.out.find("==>" + pages.string()), std::string::npos) << rerun.out;
  EXPECT_EQ(rerun.out.find(fs::temp_directory_path().string() + "/displaybuilder-"), std::string::npos) << rerun.out;
  write(pages, "good page");
  fs::remove(dir / "root/config/common/dev_type");
  expectCases("displaybuilder", {{{"--root", "DIR/root", "TINY"}, 1, "left as they were", "dev_type"}}, dir);
  EXPECT_EQ(slurp(pages), "good page") << "a run with errors leaves the old pages";
  // Its messages name the user's folders, not the scratch copy the run works in.
  const auto broken = test::Run({program("displaybuilder"), "--root", (dir / "root").string(), "TINY"}, {}, dir);
  EXPECT_EQ((broken.out + broken.err).find(fs::temp_directory_path().string() + "/displaybuilder-"), std::string::npos)
      << broken.out << broken.err;
  // The example set is whole: its pages are made without an error.
  fs::create_directories(dir / "examples/config");
  fs::copy(source() / "examples/sets", dir / "examples/config", fs::copy_options::recursive);
  expectCases("displaybuilder", {{{"--root", "DIR/examples", "STUDIO"}, 0, "0 error(s)", ""}}, dir);

  // Two faults met by both pages, a 100-character line of networkd and no common folder: each
  // said once and counted once.
  fs::remove_all(dir / "examples/config/common");
  const auto networkd = dir / "examples/config/STUDIO/networkd";
  write(networkd, slurp(networkd) + "LONGNAME     RV  10.10.1.99     " + std::string(67, 'x') + "\r\n");
  const auto two = test::Run({program("displaybuilder"), "--root", (dir / "examples").string(), "STUDIO"}, {}, dir);
  EXPECT_EQ(two.code, 1);
  EXPECT_NE(two.out.find("\n2 error(s); the set's pages are left as they were\n"), std::string::npos) << two.out;
  const std::string config = (dir / "examples/config").string();
  EXPECT_EQ(two.err, "displaybuilder: Cannot open Machine Type file \"" + config +
                         "/common/dev_type\".\ndisplaybuilder: The Network Description Table \"" + config +
                         "/STUDIO/networkd\" has a line longer than 79 characters: record 12.\n");
}

TEST_F(Programs, Displayoptbuilder) {
  fs::copy(source() / "examples/sets/STUDIO", dir / "STUDIO", fs::copy_options::recursive);
  fs::create_directories(dir / "EMPTY");
  expectCases("displayoptbuilder",
              {
                  {{"DIR/STUDIO", "--user-option", std::string(222, 'x')}, 2, "", "at most 221 characters"},
                  {{"DIR/STUDIO", "--user-option", "a\tT1 injected"}, 2, "", "no control characters"},
                  {{"DIR/STUDIO", "--user-option", "a\r\nP#09"}, 2, "", "no control characters"},
                  {{"DIR/EMPTY"}, 1, "", "networkd"},
                  {{"DIR/none"}, 1, "", "no set folder"},
                  {{"DIR/STUDIO", "--swap", "--user-option", "On air"}, 0, "wrote", ""},
              },
              dir);
  EXPECT_FALSE(fs::exists(dir / "EMPTY/vga_opts.vga")) << "a failed run leaves no page";
  EXPECT_NE(slurp(dir / "STUDIO/vga_opts.vga").find("X1On air\r\n"), std::string::npos);
}

TEST_F(Programs, ClassicSetSampleAndRoundTrip) {
  expectCases("classicset_sample",
              {
                  {{"-x"}, 2, "", ""},
                  {{}, 2, "", "no FOLDER"},
                  {{"DIR/sets"}, 0, "wrote the set folder " + (dir / "sets/STUDIO").string(), ""},
                  {{"DIR/more/sets"},
                   0,
                   "common tables password, dev_type and cp_info in " + (dir / "more/sets/common").string(),
                   ""},
              },
              dir);
  EXPECT_TRUE(fs::is_directory(dir / "sets/STUDIO"));
  EXPECT_TRUE(fs::is_regular_file(dir / "more/sets/common/cp_info")) << "the missing parent folder is made";
  fs::remove_all(dir / "more");
  // A folder that holds the set already is refused, the set as it was, unless --replace is given.
  const std::string sample = slurp(dir / "sets/STUDIO/networkd");
  write(dir / "sets/STUDIO/networkd", "edited\n");
  expectCases("classicset_sample",
              {
                  {{"DIR/sets"}, 1, "", "already holds " + (dir / "sets/STUDIO").string()},
                  {{"--replace", "DIR/sets", "DIR/other"}, 2, "", "one FOLDER only"},
              },
              dir);
  EXPECT_EQ(slurp(dir / "sets/STUDIO/networkd"), "edited\n");
  expectCases("classicset_sample", {{{"--replace", "DIR/sets"}, 0, "wrote the set folder", ""}}, dir);
  EXPECT_EQ(slurp(dir / "sets/STUDIO/networkd"), sample);
  EXPECT_EQ(entries(), std::vector<std::string>{"sets"}) << "only the folder named is written";
  expectCases("classicset",
              {
                  {{}, 2, "", "no command"},
                  {{"roundtrip"}, 2, "", "needs one SET"},
                  {{"roundtrip", "DIR/none"}, 1, "", ""},
                  {{"roundtrip", "DIR/sets/STUDIO"}, 0, "no difference", ""},
              },
              dir);
  // A set whose table file is not text, and an empty folder: exit 1, the table named, and
  // nothing said to be written after a load that failed.
  fs::copy(dir / "sets/STUDIO", dir / "broken", fs::copy_options::recursive);
  write(dir / "broken/networkd", std::string("\x16\x03garbage\x00\x01", 12));
  fs::create_directories(dir / "emptyset");
  expectCases("orin-translate",
              {
                  {{"import", "DIR/broken"}, 1, "\"Network Description\" could not be read", "import of"},
                  {{"roundtrip", "DIR/emptyset"}, 1, "", ""},
              },
              dir);
  const auto roundtrip = test::Run({program("orin-translate"), "roundtrip", (dir / "emptyset").string()}, {}, dir);
  EXPECT_EQ(roundtrip.out.find("written"), std::string::npos) << roundtrip.out;
}

TEST_F(Programs, TheSampleSetsFindingsAreThoseTheReadmeCounts) {
  const auto run =
      test::Run({program("orin-model"), "validate", "--set", (source() / "examples/sets/STUDIO").string()}, {}, dir);
  EXPECT_EQ(run.code, 1) << run.err;
  // Each finding line begins with its table; the README's table counts them by kind.
  std::map<std::string, int> byTable;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("  "))
      ++byTable[line.substr(2, line.find_first_of(" |", 2) - 2)];
  const std::map<std::string, int> expected = {{"NetworkDescription", 9},
                                               {"SerialProtocol", 15},
                                               {"SwitcherDescription", 17},
                                               {"KPDDevices", 23},
                                               {"Machine", 3},
                                               {"ProtoDependDevices", 3},
                                               {"MasterControlDesc", 3},
                                               {"SystemDelegation", 2},
                                               {"InputSet6350", 1},
                                               {"PartyLineDescription", 1},
                                               {"VGAStatusDisplay", 1}};
  EXPECT_EQ(byTable, expected) << run.out;
  EXPECT_NE(run.out.find("\n78 finding(s)"), std::string::npos);
  EXPECT_NE(slurp(source() / "README.md").find("examples/sets/STUDIO` reports 78 findings"), std::string::npos);
}

TEST_F(Programs, SettingsTraceAndProbeTools) {
  write(dir / "trace.nci", "not a trace");
  expectCases("corvane-settings",
              {
                  {{"--root", "DIR", "frobnicate"}, 2, "", ""},
                  {{"--root", "DIR", "get", "HKLM\\Software\\Missing", "N"}, 1, "", ""},
                  {{"--root", "DIR/missing", "get", "HKLM\\Software\\Missing", "N"}, 1, "", "/missing: no such folder"},
                  {{"--root", "DIR", "import", "DIR"}, 1, "", "it is a folder, not a file of registry text"},
              },
              dir);
  expectCases("orin-trace-print",
              {
                  {{"DIR/trace.nci"}, 1, "", "not a readable trace file"},
                  {{"DIR/none.nci"}, 1, "", "not a readable trace file"},
                  {{"a", "b"}, 2, "", "one FILE only"},
              },
              dir);
  expectCases("orin-trace-demo", {{{"extra"}, 2, "", "no arguments"}}, dir);
  expectCases("netprobe",
              {
                  {{"--port", "99999", "send", "0x8050", "00"}, 2, "", "bad port"},
                  {{"send", "0x8050", "0"}, 2, "", "pairs of hex digits"},
                  {{"listen"}, 2, "", "at least one group"},
                  {{"lock", "127.0.0.1", "lock", "0", "3", "5"}, 2, "", "lock needs a destination, an action"},
                  {{"lock", "127.0.0.1", "grab", "0", "3", "5", "0"}, 2, "", "the action must be lock, unlock"},
                  {{"lock", "127.0.0.1", "lock", "0", "3", "5", "256"}, 2, "", "bad password level: 256"},
                  {{"lock", "nowhere", "lock", "0", "3", "5", "0"}, 2, "", "destination must be a group address"},
              },
              dir);
  // A fresh installation has no communication port: the message says what gives one.
  setenv("CORVANE_ROOT", (dir / "fresh").c_str(), 1);
  expectCases("netprobe", {{{"send", "0x8050", "00"}, 1, "", "no port: give --port N, or set"}}, dir);
  unsetenv("CORVANE_ROOT");
}

TEST_F(Programs, TheTraceDemoSaysWhereItsTraceGoes) {
  setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
  const std::string key = "HKLM\\Software\\Tarnwood\\Orin\\1.0\\Logging";
  auto settings = [&](std::vector<std::string> words) {
    words.insert(words.begin(), program("corvane-settings"));
    ASSERT_EQ(test::Run(words, {}, dir).code, 0);
  };
  expectCases("orin-trace-demo", {{{}, 0, "Tracing is off", ""}}, dir);
  // A switch is on only as the text 1: a number 1 reads as the character with code 1.
  settings({"set-number", key, "EnableLogging", "1"});
  expectCases("orin-trace-demo",
              {{{},
                0,
                "EnableLogging is stored as a number, which counts as off: a switch is on only as the text 1.\n"
                "Tracing is off",
                ""}},
              dir);
  settings({"set", key, "EnableLogging", "1"});
  expectCases("orin-trace-demo", {{{}, 0, "into memory only: AutoCreateLogFile is not 1", ""}}, dir);
  settings({"set", key, "AutoCreateLogFile", "1"});
  settings({"set", key, "LogFiles", (dir / "traces").string()});
  expectCases("orin-trace-demo", {{{}, 1, "Tracing into " + (dir / "traces").string() + "/", "could not be written"}},
              dir);
  fs::create_directories(dir / "traces");
  const auto run = test::Run({program("orin-trace-demo")}, {}, dir);
  EXPECT_EQ(run.code, 0) << run.err;
  ASSERT_FALSE(fs::is_empty(dir / "traces"));
  const auto written = fs::directory_iterator(dir / "traces")->path();
  EXPECT_NE(run.out.find("done; the trace is in " + written.string()), std::string::npos) << run.out;
  unsetenv("CORVANE_ROOT");
}

TEST_F(Programs, WindowProgramsWriteTheirPictureAsAnOutputFile) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
  const std::string trace = (source() / "Orin/Logger/test/golden/small-run.nci").string();
  fs::create_directories(dir / "shots");
  expectCases("uigallery",
              {{{"--screenshot", "DIR/shots"}, 1, "", "cannot write " + (dir / "shots").string() + ": Is a directory"},
               {{"DIR/no-such-file"}, 2, "", "uigallery: unexpected argument " + (dir / "no-such-file").string()},
               {{"--dump", "stray"}, 2, "", "\nusage: uigallery"}},
              dir);
  expectCases("traceviewer",
              {
                  {{"--screenshot", "DIR/shots", trace}, 1, "", ": Is a directory"},
                  {{trace, trace}, 2, "", "traceviewer: one trace file at a time"},
                  {{}, 2, "", "traceviewer: no trace file given"},
                  {{"--screenshot", "DIR/t.png", "DIR/none.nci"}, 1, "", "traceviewer: Could not open the log file"},
                  {{"--screenshot", "DIR/t.png", trace}, 0, "", ""},
              },
              dir);
  // Qt's own notices are lines of the program's too: without a runtime folder Qt says that it
  // takes one of its own (in the temporary folder, here the test's own).
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string keptRuntime = runtime ? runtime : "";
  const char* temporary = std::getenv("TMPDIR");
  const std::string keptTemporary = temporary ? temporary : "";
  unsetenv("XDG_RUNTIME_DIR");
  fs::create_directories(dir / "runtime");
  setenv("TMPDIR", (dir / "runtime").c_str(), 1);
  const auto drawn = test::Run({program("traceviewer"), "--screenshot", (dir / "t.png").string(), trace}, {}, dir);
  if (!keptRuntime.empty())
    setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
  if (keptTemporary.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", keptTemporary.c_str(), 1);
  fs::remove_all(dir / "runtime");
  EXPECT_EQ(drawn.code, 0) << drawn.err;
  EXPECT_NE(drawn.err.find("traceviewer: QStandardPaths: XDG_RUNTIME_DIR not set"), std::string::npos) << drawn.err;
  std::istringstream lines(drawn.err);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.starts_with("traceviewer: ")) << line;
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("CORVANE_ROOT");
  EXPECT_TRUE(fs::is_empty(dir / "shots"));
  EXPECT_EQ(slurp(dir / "t.png").substr(1, 3), "PNG");
  for (const auto& name : entries()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The window programs as a user meets them beside their options: a word they do not take is
// named with the usage after it (2), and help or the version asked for among other arguments
// is answered (0) instead of being refused as an unknown option. Nothing is drawn or written.
TEST_F(Programs, WindowProgramsRefuseAStrayArgumentWithTheirUsageAndAnswerHelpAnywhere) {
  struct Window {
    std::string program;
    std::vector<std::string> before = {};  // the arguments the program takes, ahead of the stray one
    std::string refusal = "unexpected argument DIR/no-such-file";
  };
  const std::string trace = (source() / "Orin/Logger/test/golden/small-run.nci").string();
  const Window windows[] = {
      {"CardWatch"},
      {"CommandDeck"},
      {"CopyPanel"},
      {"DeckPanel"},
      {"DeckSelPanel"},
      {"DestPanel"},
      {"DirectControl"},
      {"ExpertSetup"},
      {"GridPanel"},
      {"JournalViewer"},
      {"KeyPanel"},
      {"LineLoader"},
      {"LinkProbe", {"DIR/saved.lpu"}},
      {"LockBreaker"},
      {"RemoteConfig"},
      {"RouterTool"},
      {"RouterVault"},
      {"SetInfo"},
      {"TKS_Console"},
      {"TwinPanel"},
      {"WidePanel"},
      {"traceviewer", {trace}, "one trace file at a time, not 2 (a name with blanks is quoted)"},
      {"uigallery"},
  };
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
  for (const Window& w : windows) {
    std::vector<std::string> stray = w.before;
    stray.push_back("DIR/no-such-file");
    std::string named = w.program + ": " + w.refusal + "\n";
    if (const auto at = named.find("DIR"); at != std::string::npos)
      named.replace(at, 3, dir.string());
    std::vector<std::string> dump = w.before;
    dump.insert(dump.end(), {"--dump", "--help"});
    std::vector<std::string> shot = {"--screenshot", "DIR/shot.png", "--version"};
    expectCases(w.program,
                {
                    {stray, 2, "", named + "usage: " + w.program},
                    {dump, 0, "usage: " + w.program, ""},
                    {{"-h", "DIR/no-such-file"}, 0, "usage: " + w.program, ""},
                    {shot, 0, w.program + " ", ""},
                },
                dir);
  }
  expectCases("traceviewer", {{{}, 2, "", "traceviewer: no trace file given\nusage: traceviewer"}}, dir);
  expectCases("consoleforms",
              {
                  {{}, 2, "", "consoleforms: name one form (frmIPAddress or frmAbout)\nusage: consoleforms"},
                  {{"frmNone"}, 2, "", "no form named \"frmNone\" (frmIPAddress or frmAbout)\nusage: consoleforms"},
                  {{"frmAbout", "--help"}, 0, "usage: consoleforms", ""},
              },
              dir);
  // The editor's command-line tool and the road's window drawer answer help after a command too.
  expectCases("road-windows",
              {
                  {{"grid", "--help"}, 0, "usage: road-windows", ""},
                  {{"cardwatch", "DIR/shot.png", "--version"}, 0, "road-windows ", ""},
              },
              dir);
  expectCases("orin-model",
              {
                  {{"validate", "--help"}, 0, "usage: orin-model", ""},
                  {{"validate", "--set", "DIR/none", "--version"}, 0, "orin-model ", ""},
                  // A reference column names what the import looks in: every machine-control
                  // entry, every channel or board.
                  {{"describe", "41"}, 0, "names MachineControl by property 1, blank not allowed  deleted", ""},
                  {{"describe", "45"}, 0, "names MachineControl by property 1, blank not allowed  deleted", ""},
                  {{"describe", "46"}, 0, "names MachineControl by property 1, blank not allowed  deleted", ""},
                  {{"describe", "35"},
                   0,
                   "names MasterControlDesc by property 0, else NetworkDescription by property 0, blank not allowed",
                   ""},
              },
              dir);
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("CORVANE_ROOT");
  EXPECT_EQ(entries(), std::vector<std::string>{}) << "nothing drawn or written";
}

// The component tool and the activator as every program: help and the version answered
// wherever they stand, and a word they do not take named with the usage after it (2).
TEST_F(Programs, ComToolAndTheActivatorAnswerHelpAnywhereAndNameTheWordTheyRefuse) {
  setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
  expectCases("comtool",
              {
                  {{"ps", "--help"}, 0, "usage: comtool", ""},
                  {{"call", "Corvane.X", "ITest.echo", "-h"}, 0, "usage: comtool", ""},
                  {{"stop", "Corvane.X", "--version"}, 0, "comtool ", ""},
                  {{"call", "Corvane.X", "ITest.echo", "--", "--help"}, 2, "", "comtool: the schema folder "},
                  {{"stray-word"}, 2, "", "comtool: unknown command stray-word\nusage: comtool"},
                  {{"--bogus"}, 2, "", "comtool: unknown option --bogus\nusage: comtool"},
                  {{"list", "extra"}, 2, "", "comtool: unexpected argument extra\nusage: comtool"},
                  {{"ps", "--bogus"}, 2, "", "comtool: unknown option --bogus\nusage: comtool"},
                  {{"stop"}, 2, "", "comtool: stop needs APPID|CLASS\nusage: comtool"},
                  {{"stop", "a", "b"}, 2, "", "comtool: unexpected argument b\nusage: comtool"},
                  {{"session", "Corvane.X", "more"}, 2, "", "comtool: unexpected argument more\nusage: comtool"},
                  {{"subscribe"}, 2, "", "comtool: subscribe needs CLASS\nusage: comtool"},
                  {{"call", "Corvane.X"}, 2, "", "comtool: call needs a method after Corvane.X\nusage: comtool"},
                  {{"call", "--keep"}, 2, "", "comtool: call needs CLASS and a method\nusage: comtool"},
                  {{"call", "Corvane.X", "m", "--bogus"}, 2, "", "comtool: unknown option --bogus\nusage: comtool"},
                  {{}, 2, "", "comtool: a command is missing\nusage: comtool"},
              },
              dir);
  expectCases(
      "corvane-activator",
      {
          {{"--listen", "::1", "--help"}, 0, "usage: corvane-activator", ""},
          {{"stray", "-h"}, 0, "usage: corvane-activator", ""},
          {{"--listen", "*", "--version"}, 0, "corvane-activator ", ""},
          {{"stray"}, 2, "", "corvane-activator: unexpected argument stray\nusage: corvane-activator"},
          {{"--listen", "::1", "--bogus"}, 2, "", "unknown option --bogus\nusage: corvane-activator"},
          {{"--listen"}, 2, "", "corvane-activator: --listen needs an address\nusage: corvane-activator"},
          {{"--listen", "pc7"}, 2, "", "--listen pc7: not an address (give one such as 192.0.2.7, ::1 or *)\nusage:"},
      },
      dir);
  unsetenv("CORVANE_ROOT");
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

// Over an installation where no suite server is registered, every program that needs one, the
// command-line tools as the window programs, says its own text first, then which server could not
// be reached and why, and what brings it back, each on an error line of its own.
TEST_F(Programs, ProgramsThatCannotReachTheirServerNameItAndTheRemedy) {
  struct Reach {
    std::string program;
    int code;
    std::string own;  // the program's own text
    std::string server = "The CommandDeck server (commanddeckserver) could not be reached (class ";
    std::vector<std::string> args = {};  // none: a window program, started for a screenshot
  };
  const Reach programs[] = {
      {"CardWatch", 0, "Unable to load the CommandDeckServer"},
      {"CommandDeck", 0, "Error -2147221164:Error creating a CommandDeckServer component. Resume?"},
      {"DirectControl", 1, "Can't get information about the active set.  Aborting..."},
      {"JournalViewer", 0, "Unable to load the CommandDeckCtl ActiveX Control"},
      {"LineLoader", 0, "Could not get information about the active set."},
      {"LinkProbe", 1, "DCOM Error Msg: Error creating a CommandDeckServer component"},
      {"LockBreaker", 1, "Can't get information about the active set.  Aborting..."},
      {"RouterTool", 1, "Can't get information about the active set.  Aborting..."},
      {"RouterVault", 1, "Can't get information about the active set.  Aborting..."},
      {"SetInfo", 0, "Error creating a CardWatchServer object (0x80040154): class Corvane.Board.Status.Server",
       "The CardWatch server (cardwatchserver) could not be reached (class Corvane.Board.Status.Server"},
      {"VantorMonitorFollow", 1, "Couldn't get information about the active set.  Aborting..."},
      {"CopyPanel", 1, "Error creating a CommandDeckServer component"},
      {"DeckPanel", 1, "Error creating a CommandDeckServer component"},
      {"DeckSelPanel", 1, "Error creating a CommandDeckServer component"},
      {"DestPanel", 1, "Error creating a CommandDeckServer component"},
      {"GridPanel", 1, "Error creating a CommandDeckServer component"},
      {"KeyPanel", 1, "Error creating a CommandDeckServer component"},
      {"TwinPanel", 1, "Error creating a CommandDeckServer component"},
      {"WidePanel", 1, "Error creating a CommandDeckServer component"},
      {"suitectl", 1, "0x80040154 Error creating a CommandDeckServer component",
       "The CommandDeck server (commanddeckserver) could not be reached (class ",
       {"call", "CommandDeckCtl", "SelectSet", "STUDIO", "--events", "1"}},
      {"decksim", 1, "could not reach the machine-control simulator: ",
       "The server of the machine-control simulator could not be reached (class ", {"status", "0"}},
  };
  const fs::path root = dir / "root";
  fs::create_directories(root);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("CORVANE_ROOT", root.c_str(), 1);
  for (const Reach& r : programs) {
    const std::string lead = "\n" + r.program + ": ";
    std::vector<std::string> argv = {program(r.program)};
    if (r.args.empty())
      argv.insert(argv.end(), {"--screenshot", (dir / "shot.png").string()});
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    const auto run = test::Run(argv, {}, dir);
    const std::string err = "\n" + run.err;
    EXPECT_EQ(run.code, r.code) << r.program << "\n" << run.err;
    const auto own = err.find(lead + r.own);
    const auto server = err.find(lead + r.server);
    const auto remedy = err.find(lead + "Register the suite's servers in the installation " + root.string() +
                                 " with scripts/suite-install, then start " + r.program + " again.\n");
    EXPECT_NE(own, std::string::npos) << r.program << "\n" << run.err;
    EXPECT_NE(server, std::string::npos) << r.program << "\n" << run.err;
    EXPECT_NE(remedy, std::string::npos) << r.program << "\n" << run.err;
    if (own != std::string::npos && server != std::string::npos && remedy != std::string::npos) {
      EXPECT_LT(own, server) << r.program << ": the program's own text comes first\n" << run.err;
      EXPECT_LT(server, remedy) << r.program << "\n" << run.err;
    }
    fs::remove(dir / "shot.png");
  }
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("CORVANE_ROOT");
  fs::remove_all(root);
}

// A board folder the board cannot use is a board that cannot start (1), not a usage fault (2).
TEST_F(Programs, BoardProgramsRefuseAFolderTheyCannotUse) {
  write(dir / "file", "x");
  expectCases("routercontrol",
              {
                  {{"--board", "DIR/file"}, 1, "", "not a folder"},
                  {{"--board", "DIR/file/b"}, 1, "", "cannot make the folder"},
                  {{}, 2, "", "--board DIR is required"},
              },
              dir);
  expectCases("takeprobe",
              {
                  {{"--board", "DIR/file"}, 1, "", "not a folder"},
                  {{}, 2, "", "--board DIR is required"},
                  {{"--board", "DIR", "--shell-socket", "DIR/s"}, 2, "", "takeprobe does not take --shell-socket"},
              },
              dir);
}

// A word no command takes is named as what it is: an option when it begins with "-", else a
// command (or, for the board, which takes no words but options, an unexpected argument).
TEST_F(Programs, ARefusedWordIsNamedAsTheOptionOrTheCommandItIs) {
  for (const char* tool : {"classicset", "orin-model", "orin-translate", "orin-views", "orin-globals"}) {
    SCOPED_TRACE(tool);
    expectCases(tool,
                {
                    {{"--frobnicate"}, 2, "", "unknown option --frobnicate\nusage: "},
                    {{"frobnicate"}, 2, "", "unknown command frobnicate\nusage: "},
                },
                dir);
  }
  expectCases("routercontrol",
              {
                  {{"--frobnicate"}, 2, "", "unknown option \"--frobnicate\""},
                  {{"frobnicate"}, 2, "", "unexpected argument \"frobnicate\""},
              },
              dir);
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

// A window program whose display is named but cannot be reached says which, and fails (1), as it
// does without any display; no toolkit message or abort.
TEST_F(Programs, WindowProgramsNameTheDisplayTheyCannotOpen) {
  for (const char* name :
       {"CardWatch",    "CommandDeck", "CopyPanel",     "DeckPanel", "DeckSelPanel", "DestPanel", "DirectControl",
        "ExpertSetup",  "GridPanel",   "JournalViewer", "KeyPanel",  "LineLoader",   "LinkProbe", "LockBreaker",
        "RemoteConfig", "RouterTool",  "RouterVault",   "SetInfo",   "TKS_Console",  "TwinPanel", "VantorMonitorFollow",
        "WidePanel",    "orin",        "traceviewer",   "uigallery"}) {
    const auto outcome = test::Run(
        {"/usr/bin/env", "-u", "QT_QPA_PLATFORM", "-u", "WAYLAND_DISPLAY", "DISPLAY=:77", program(name)}, {}, dir);
    EXPECT_EQ(outcome.code, 1) << name << "\n" << outcome.err;
    EXPECT_EQ(outcome.err, std::string(name) + ": cannot open the display :77\n") << name;
  }
}

// The README's form, a build folder named relative to where suite-install is run: every link
// it lays in BIN/ leads to its program, wherever the installation is later read from.
TEST_F(Programs, SuiteInstallFromARelativeBuildFolderLaysLinksThatLead) {
  const fs::path root = dir / "root";
  const auto install = test::Run(
      {(source() / "scripts/suite-install").string(), "--build", fs::relative(BUILD_DIR, dir).string(), root.string()},
      {}, dir);
  ASSERT_EQ(install.code, 0) << install.err;
  int links = 0;
  for (const auto& entry : fs::directory_iterator(root / "BIN")) {
    if (!entry.is_symlink())
      continue;
    ++links;
    const fs::path target = fs::read_symlink(entry.path());
    EXPECT_TRUE(target.is_absolute()) << entry.path() << " -> " << target;
    EXPECT_TRUE(fs::exists(entry.path())) << entry.path() << " -> " << target << " leads nowhere";
  }
  EXPECT_GT(links, 0);
  const auto missing =
      test::Run({(source() / "scripts/suite-install").string(), "--build", "nowhere", root.string()}, {}, dir);
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err.rfind("suite-install: no build folder nowhere", 0), 0u) << missing.err;
}

// The interface address is taken as the box that asks for it shows it, dotted, and as the
// number the setting holds; anything else is refused before the installation is touched.
TEST_F(Programs, SuiteInstallTakesTheMulticastInterfaceDottedOrAsItsNumber) {
  struct Case {
    std::string given;
    int code;
    std::string stored;  // the setting as corvane-settings shows it, or the refusal
  };
  const Case cases[] = {
      {"10.10.1.1", 0, "168427777 (number)"},
      {"168427777", 0, "168427777 (number)"},
      {"0.0.0.0", 0, "0 (number)"},
      {"255.255.255.255", 0, "4294967295 (number)"},
      {"10.10.1", 2, "suite-install: --multicast-interface takes an IPv4 address such as 10.10.1.1, not \"10.10.1\""},
      {"256.1.1.1", 2, "not \"256.1.1.1\""},
      {"4294967296", 2, "not \"4294967296\""},
      {"eth0", 2, "not \"eth0\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const fs::path root = dir / "root";
    fs::remove_all(root);
    const auto install = test::Run({(source() / "scripts/suite-install").string(), "--build", BUILD_DIR,
                                    "--multicast-interface", c.given, root.string()},
                                   {}, dir);
    ASSERT_EQ(install.code, c.code) << install.err;
    if (c.code != 0) {
      EXPECT_NE(install.err.find(c.stored), std::string::npos) << install.err;
      EXPECT_FALSE(fs::exists(root));
      continue;
    }
    const auto setting = test::Run({program("corvane-settings"), "--root", root.string(), "get",
                                    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Corvane\\Network", "Multicast Interface"},
                                   {}, dir);
    EXPECT_EQ(setting.out, c.stored + "\n") << setting.err;
  }
  fs::remove_all(dir / "root");
}

}  // namespace

// Every window program ends on SIGINT and on SIGTERM whatever is up: here the start-up message
// box that a new user's empty installation brings (the program goes on as after Escape, and
// ends), or the main window where the program shows no box. A second signal is never needed.
TEST_F(Programs, WindowProgramsEndOnAStopSignalWithTheirStartUpBoxUp) {
  struct Window {
    std::string program;
    std::string shown;  // what standard error names once the window is up
    std::vector<std::string> arguments = {};
  };
  const Window windows[] = {
      {"CardWatch", "Unable to load the CommandDeckServer"},
      {"CommandDeck", "Error creating a CommandDeckServer component. Resume?"},
      {"DirectControl", "Can't get information about the active set."},
      {"ExpertSetup", "shown \"Advanced TKS Configuration\""},
      {"JournalViewer", "Unable to load the CommandDeckCtl ActiveX Control"},
      {"LineLoader", "Could not get information about the active set."},
      {"LockBreaker", "Can't get information about the active set."},
      {"RemoteConfig", "shown \"TKS Configuration\""},
      {"RouterTool", "Can't get information about the active set."},
      {"RouterVault", "Can't get information about the active set."},
      {"SetInfo", "Error creating a CardWatchServer object"},
      {"TKS_Console", "Unable to Find TKS_Server in Registry"},
      {"VantorMonitorFollow", "Couldn't get information about the active set."},
      {"orin", "The Corvane Path was not found in the registry."},
      {"traceviewer", "Could not open the log file", {"DIR/none.nci"}},
  };
  fs::create_directories(dir / "root");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("CORVANE_ROOT", (dir / "root").c_str(), 1);
  setenv("CORVANE_SHOWN_WINDOWS", "1", 1);
  for (const Window& w : windows) {
    for (int signal : {SIGINT, SIGTERM}) {
      const std::string shown = w.program + (signal == SIGINT ? " SIGINT" : " SIGTERM");
      std::vector<std::string> command{program(w.program)};
      for (const std::string& a : w.arguments)
        command.push_back(a.starts_with("DIR/") ? (dir / a.substr(4)).string() : a);
      test::Program p(command, dir);
      // Bounds only guard against a hang: a loaded machine may take many times a quiet one's time.
      ASSERT_TRUE(p.ReadErrorUntil(w.shown, std::chrono::minutes(2)))
          << shown << ": awaited the window naming \"" << w.shown << "\"\nstderr: " << p.err();
      p.Signal(signal);
      const int code = p.WaitExit(std::chrono::minutes(2));
      EXPECT_NE(code, -1) << shown << ": did not end\nstderr: " << p.err();
      EXPECT_LT(code, 128) << shown << ": ended by the signal itself, not by itself\nstderr: " << p.err();
    }
  }
  unsetenv("CORVANE_SHOWN_WINDOWS");
  unsetenv("CORVANE_ROOT");
  unsetenv("QT_QPA_PLATFORM");
  EXPECT_FALSE(fs::exists(fs::path(program("TKS_Console")).parent_path() / "TKS Console.ini"))
      << "the console's box was answered No, as with Escape";
}
