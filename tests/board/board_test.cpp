// The board process as an operator meets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/testing/programRun.h"
#include "tests/programs/boardShell.h"

namespace {

namespace fs = std::filesystem;

// One session of a board's shell socket, as `socat - UNIX-CONNECT:PATH` would hold it.
class ShellSession {
 public:
  explicit ShellSession(const fs::path& socket) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~ShellSession() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  bool connected() const { return connected_; }
  // False when the board has closed the session already.
  bool send(const std::string& line) {
    const std::string text = line + "\n";
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // Reads until `until` follows what earlier calls found, or the board closes the session.
  // The bound only ends a wait for what never comes, however loaded the machine.
  bool readUntil(const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (text_.find(until, seen_) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0)
        continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      text_.append(buffer, static_cast<std::size_t>(n));
    }
    const auto at = text_.find(until, seen_);
    if (at == std::string::npos)
      return false;
    seen_ = at + until.size();
    return true;
  }
  const std::string& text() const { return text_; }
  // Sends bytes as they are, without reading any answer.
  bool sendRaw(const std::string& text) {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // Ends what the session sends: the board's shell meets the end of its input.
  void endInput() { ::shutdown(fd_, SHUT_WR); }

 private:
  int fd_;
  bool connected_ = false;
  std::string text_;
  std::size_t seen_ = 0;
};

// routercontrol with its standard streams on a pseudo-terminal, as an operator's terminal holds
// it: the board's shell prompts, and a Ctrl-D typed there is the terminal's end of a line.
class TerminalBoard {
 public:
  explicit TerminalBoard(const std::vector<std::string>& argv) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
      return;
    const int terminal = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
      posix_spawn_file_actions_adddup2(&actions, terminal, fd);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(terminal);
  }
  ~TerminalBoard() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
      ::close(master_);
  }
  TerminalBoard(const TerminalBoard&) = delete;
  TerminalBoard& operator=(const TerminalBoard&) = delete;

  void type(const std::string& text) {
    [[maybe_unused]] auto written = ::write(master_, text.data(), text.size());
  }
  // Reads until `until` follows what earlier calls found, or the terminal closes. The bound only
  // ends a wait for what never comes, however loaded the machine.
  bool readUntil(const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (text_.find(until, seen_) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0)
        continue;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0)
        break;  // the board has closed the terminal
      text_.append(buffer, static_cast<std::size_t>(n));
    }
    const auto at = text_.find(until, seen_);
    if (at == std::string::npos)
      return false;
    seen_ = at + until.size();
    return true;
  }
  std::size_t seen() const { return seen_; }
  std::string since(std::size_t from) const { return text_.substr(from); }
  int waitExit() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline)
        return -1;
      readUntil("\x01never");  // keeps the terminal drained meanwhile
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& text() const { return text_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string text_;
  std::size_t seen_ = 0;
};

class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each board in a parent folder of its own (only a folder marked as a router frame pairs boards).
    root = fs::path(::testing::TempDir()) / ("board_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  std::vector<std::string> command(const fs::path& board, std::vector<std::string> extra = {}) const {
    std::vector<std::string> argv = {test::ProgramOfTheRun(ROUTERCONTROL), "--board", board.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }

  // Sends one line and returns the board's answer up to its result line (or what came
  // before the board stopped answering).
  static std::string ask(test::Program& board, const std::string& line) {
    const std::size_t from = board.Seen();
    board.Write(line + "\n");
    board.ReadUntil("value = ");
    return board.Since(from);
  }

  // Waits until a real-time board's application has engaged (it does a moment after the shell
  // answers), then stops its hardware watchdog: the watchdog resets a board whose refresher is
  // held off for two seconds, as a loaded test machine may do, and these tests are about
  // stopping the board themselves.
  static bool engagedWithoutWatchdog(test::Program& board) {
    return engaged(board) && ask(board, "kx7000WatchDogDisable").find("value = 0") != std::string::npos;
  }
  // Waits until the board's application has engaged: its start, which makes the board's files,
  // is over.
  static bool engaged(test::Program& board) {
    bool engaged = false;
    // At most 5 minutes: a bound only for a board that never engages, however loaded the machine.
    for (int i = 0; i < 3000 && !engaged; ++i) {
      engaged = ask(board, "rendezvousShow").find("(SYSTEM_ENGAGED) has occurred") != std::string::npos;
      if (!engaged) ::usleep(100000);
    }
    return engaged;
  }

  // The registered commands, from the shell's help.
  static std::vector<std::string> commands(test::Program& board) {
    const std::size_t from = board.Seen();
    board.Write("help\n");
    board.ReadUntil("value = ");
    std::istringstream lines(board.Since(from));
    std::vector<std::string> names;
    bool inCommands = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("Commands:")) inCommands = true;
      if (line.starts_with("Variables:")) break;
      if (inCommands && line.starts_with("  ")) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        names.push_back(name);
      }
    }
    return names;
  }

  fs::path root;
};

TEST_F(Board, EveryCommandAnswersBadArgumentsWithoutStopping) {
  // Commands that end the board, wait on the network, on the operator's answers or on the
  // routing engine (cellTake waits for a status change, and virtual time stands still here),
  // or rewrite its disks are tried elsewhere.
  const std::set<std::string> apart = {"reboot",  "doReboot", "rebootBoard", "stopBoard", "reset",    "clockSet",
                                       "sntpTimeGet", "download", "upload",   "hdFormat",  "ataMkBoot", "diskPart",
                                       "diskPart40",  "copyboot", "setClock", "more",      "help",     "tickAdvance",
                                       "cellTake"};
  const std::vector<std::string> arguments = {"", "-1", "500", "4294967296", "\"abc\"", "0x7fffffff",
                                              "\"/etc/passwd\"", "1, 2, 3, 4"};
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof", "--assert", "abort"}));
  const auto names = commands(board);
  ASSERT_GT(names.size(), 80u);
  for (const auto& name : names) {
    if (apart.contains(name)) continue;
    for (const auto& argument : arguments) {
      const std::string line = name + (argument.empty() ? "" : " " + argument);
      // Blank lines answer a pager or a question the command may ask.
      const std::string answer = ask(board, line + "\n\n\n\n");
      ASSERT_NE(answer.find("value = "), std::string::npos) << "\"" << line << "\" gave no answer:\n" << answer;
      EXPECT_EQ(answer.find("Assertion failed"), std::string::npos) << line << ":\n" << answer;
      // A watchdog a command has started resets the board once a later command lets time move:
      // it is stopped again, so that the commands after it are tried on a running board.
      if (name.starts_with("kx7000WatchDog"))
        ask(board, "kx7000WatchDogDisable");
    }
  }
  const auto outcome = board.Finish();
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.err.find("Assertion failed"), std::string::npos) << outcome.err;
}

TEST_F(Board, TickAdvanceRefusesWhatIsOutOfRange) {
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof"}));
  for (const char* bad : {"tickAdvance -1", "tickAdvance \"abc\"", "tickAdvance 4294967296", "tickAdvance"}) {
    const auto answer = ask(board, bad);
    EXPECT_NE(answer.find("usage: tickAdvance TICKS"), std::string::npos) << bad << ":\n" << answer;
    EXPECT_NE(answer.find("value = -1"), std::string::npos) << bad;
  }
  EXPECT_NE(ask(board, "tickAdvance 120").find("value = 120 = "), std::string::npos);
  EXPECT_NE(ask(board, "upTime").find("up 2 seconds"), std::string::npos);
}

TEST_F(Board, ANetworkWaitUnderVirtualTimeIsShown) {
  // The wait runs in real time (at most 64 s) and says so at once; the board is not kept
  // for its end.
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof"}));
  ASSERT_NE(ask(board, "tickGet").find("value = "), std::string::npos);
  board.Write("clockSet \"127.0.0.1:9\"\n");
  EXPECT_TRUE(board.ReadUntil("waiting for 127.0.0.1:9 (at most 64 s)...")) << board.out();
}

TEST_F(Board, EveryCommandTheHelpListsExistsOrIsMarked) {
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof"}));
  const auto names = commands(board);
  const std::set<std::string> registered(names.begin(), names.end());
  const auto help = ask(board, "kx7000Help");
  std::istringstream words(help);
  int listed = 0;
  std::set<std::string> notBuilt;
  for (std::string word; words >> word;) {
    if (word.find_first_of("*") == std::string::npos && !registered.contains(word)) continue;
    if (word == "*" || word.starts_with("**")) continue;
    const bool marked = word.ends_with("*");
    const std::string name = marked ? word.substr(0, word.size() - 1) : word;
    EXPECT_EQ(registered.contains(name), !marked) << name << (marked ? " is marked but registered" : " is missing");
    if (marked)
      notBuilt.insert(name);
    ++listed;
  }
  EXPECT_GT(listed, 50);
  // Only the names that no part of the system defines are missing; the run timers' show is there.
  EXPECT_EQ(notBuilt, (std::set<std::string>{"feedbackShow", "physicalLevelShow", "versionShowAS"}));
  EXPECT_TRUE(registered.contains("timerReset"));
  EXPECT_NE(ask(board, "timerShow 1").find("No runs available\nvalue = -1"), std::string::npos);
}

// The watchdog refuses a restart while it is not enabled, and nothing is armed by it.
TEST_F(Board, TheWatchdogRefusesARestartBeforeItIsEnabled) {
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof"}));
  // The refresher arms the watchdog as the application starts.
  bool armed = false;
  for (int i = 0; i < 6000 && !armed; ++i) {  // at most 5 minutes: only for a hang
    armed = ask(board, "kx7000Show").find("Watchdog is enabled") != std::string::npos;
    if (!armed)
      ::usleep(50000);
  }
  ASSERT_TRUE(armed);
  EXPECT_NE(ask(board, "kx7000WatchDogDisable").find("value = 0"), std::string::npos);
  EXPECT_NE(ask(board, "kx7000WatchDogRestart").find("value = -1"), std::string::npos);
  EXPECT_NE(ask(board, "kx7000Show").find("Watchdog is disabled\n"), std::string::npos);
  EXPECT_NE(ask(board, "kx7000WatchDogEnable").find("value = 0"), std::string::npos);
  EXPECT_NE(ask(board, "kx7000WatchDogRestart").find("value = 0"), std::string::npos);
  EXPECT_NE(ask(board, "kx7000Show").find("Watchdog is enabled and running\n"), std::string::npos);
}

TEST_F(Board, BoardPathsStayOnTheBoardsDisks) {
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof"}));
  struct Case {
    std::string line, answer;
  };
  const Case cases[] = {
      {"crcShow \"/etc/passwd\"", "crcShow: \"/etc/passwd\" is not on the board's disks"},
      {"crcShow \"/ata0/NONE.DAT\"", "crcShow: Can't open \"/ata0/NONE.DAT\""},
      {"configVerify \"/etc/passwd\"", "configVerify: \"/etc/passwd\" is not on the board's disks"},
      {"versionStringShow \"/etc/passwd\"", "versionStringShow: \"/etc/passwd\" is not on the board's disks"},
      {"configRestore \"/ata0/NONE.DAT\"", "configRestore: Can't open \"/ata0/NONE.DAT\""},
      {"dir \"/nonexistent\"", "/nonexistent is Not a DOS file system device."},
      {"dir \"/ata0/" + std::string(300, 'a') + "\"", "Error: path too long"},
      {"dir \"/ata0/" + std::string(1 << 20, 'a') + "\"", "Error: path too long"},
  };
  for (const Case& c : cases) {
    const auto answer = ask(board, c.line);
    EXPECT_NE(answer.find(c.answer), std::string::npos) << c.line.substr(0, 60) << ":\n" << answer.substr(0, 500);
    // configRestore answers with its result code: 2, refused.
    const bool restore = c.line.starts_with("configRestore");
    EXPECT_NE(answer.find(restore ? "value = 2 = " : "value = -1"), std::string::npos) << c.line.substr(0, 60);
  }
}

TEST_F(Board, AFreshBoardStartsWithoutErrorLines) {
  const auto outcome = test::Run(command(root / "b", {"--virtual-time", "--exit-on-eof"}), "upTime\n");
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ((outcome.out + outcome.err).find("Can't open status file"), std::string::npos) << outcome.out
                                                                                           << outcome.err;
  EXPECT_NE(outcome.out.find("up 0 seconds"), std::string::npos) << outcome.out;
  const std::string said = "No configuration set /ata0/CONFIG.DAT";
  const auto first = outcome.err.find(said);
  EXPECT_NE(first, std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find(said, first + 1), std::string::npos) << "said once:\n" << outcome.err;
}

TEST_F(Board, SignalsStopTheBoardInOrderWithTheirOwnCode) {
  for (const int signal : {SIGTERM, SIGINT}) {
    // Standard input stays open: the shell is waiting on it when the signal comes.
    test::Program board(command(root / "b"));
    ASSERT_TRUE(engagedWithoutWatchdog(board)) << board.out();
    ::kill(board.pid(), signal);
    EXPECT_EQ(board.WaitExit(), 128 + signal) << "signal " << signal << "\n" << board.err();
  }
}

TEST_F(Board, CtrlCDuringTickAdvanceStopsOnlyTheAdvance) {
  test::Program board(command(root / "b", {"--virtual-time"}));
  ASSERT_NE(ask(board, "tickGet").find("value = 0 = "), std::string::npos);
  board.Write("tickAdvance 2000000000\n");
  // The advance is running once the board's tick count moves; it is then interrupted.
  ASSERT_TRUE(board.ReadUntil("tickAdvance: "));
  ::kill(board.pid(), SIGINT);
  ASSERT_TRUE(board.ReadUntil("interrupted after"));
  ASSERT_TRUE(board.ReadUntil("value = "));
  EXPECT_NE(ask(board, "tickGet").find("value = "), std::string::npos) << "the board still answers";
  ::kill(board.pid(), SIGTERM);
  EXPECT_EQ(board.Finish().code, 128 + SIGTERM);
}

TEST_F(Board, ABoardFolderAndItsShellSocketServeOneBoard) {
  const auto socket = root / "shell.sock";
  test::Program first(command(root / "b", {"--shell-socket", socket.string()}));
  ASSERT_TRUE(engagedWithoutWatchdog(first)) << first.out();
  const auto second = test::Run(command(root / "b"));
  EXPECT_EQ(second.code, 1);
  EXPECT_NE(second.err.find("routercontrol: the board folder " + (root / "b").string() + " is in use by another board"),
            std::string::npos)
      << second.err;
  // Another board on the same socket is refused and leaves the first one's socket alone.
  const auto thief = test::Run(command(root / "other", {"--shell-socket", socket.string()}));
  EXPECT_EQ(thief.code, 1);
  EXPECT_NE(thief.err.find("cannot serve the shell on"), std::string::npos) << thief.err;
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << "the first board still answers";
  ::close(fd);
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.Finish().code, 128 + SIGTERM);
  // Once the first board has stopped, its folder serves a new one.
  EXPECT_EQ(test::Run(command(root / "b", {"--virtual-time", "--exit-on-eof"}), "tickGet\n").code, 0);
}

TEST_F(Board, TheShellSocketTakesAWaitingSessionOnceDescriptorsAreFree) {
  const auto socket = root / "shell.sock";
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof", "--shell-socket", socket.string()}));
  ASSERT_TRUE(engaged(board)) << board.out() << board.err();
  // No descriptor left: the board's limit lies below every descriptor its tasks may close.
  rlimit before{};
  ASSERT_EQ(::prlimit(board.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
  rlimit limit = before;
  limit.rlim_cur = STDERR_FILENO + 1;
  ASSERT_EQ(::prlimit(board.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

  // The accept already waiting holds a descriptor from before: its session has no second one,
  // and says so.
  {
    ShellSession refused(socket);
    ASSERT_TRUE(refused.connected());
    EXPECT_TRUE(refused.readUntil("shell: no descriptor or memory for a session; try again later")) << refused.text();
  }
  // The next waits in the socket's queue instead of stopping the socket.
  ShellSession waiting(socket);
  ASSERT_TRUE(waiting.connected());
  ASSERT_TRUE(waiting.send("upTime"));
  ASSERT_TRUE(board.ReadErrorUntil("shell socket: cannot accept a session (Too many open files)")) << board.err();
  ASSERT_EQ(::prlimit(board.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
  ASSERT_TRUE(waiting.readUntil("value = ")) << waiting.text() << board.err();
  EXPECT_NE(waiting.text().find("up 0 seconds"), std::string::npos) << waiting.text();
  EXPECT_TRUE(board.ReadErrorUntil("shell socket: accepting sessions again")) << board.err();
  ShellSession fresh(socket);
  ASSERT_TRUE(fresh.connected());
  ASSERT_TRUE(fresh.send("tickGet"));
  EXPECT_TRUE(fresh.readUntil("value = ")) << fresh.text();
  EXPECT_EQ(board.Finish().code, 0);
}

// Sixteen sessions at once: a seventeenth takes the place of the one that has waited longest for
// a line, which is told so and ended, so that sessions left silent never keep the operator out;
// the others go on.
TEST_F(Board, TheShellSocketServesABoundedNumberOfSessionsAtOnce) {
  const auto socket = root / "shell.sock";
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof", "--shell-socket", socket.string()}));
  ASSERT_NE(ask(board, "tickGet").find("value = "), std::string::npos) << board.out() << board.err();
  std::vector<std::unique_ptr<ShellSession>> held;
  for (int i = 0; i < 16; ++i) {
    held.push_back(std::make_unique<ShellSession>(socket));
    ASSERT_TRUE(held.back()->connected());
    ASSERT_TRUE(held.back()->send("tickGet"));
    ASSERT_TRUE(held.back()->readUntil("value = ")) << i << ": " << held.back()->text();
    // The prompt that follows: the session waits for its next line, later than the one before.
    ASSERT_TRUE(held.back()->readUntil("-> ")) << i << ": " << held.back()->text();
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto fresh = std::make_unique<ShellSession>(socket);
    ASSERT_TRUE(fresh->connected());
    ASSERT_TRUE(fresh->send("upTime"));
    EXPECT_TRUE(fresh->readUntil("value = ")) << fresh->text();
    ASSERT_TRUE(fresh->readUntil("-> ")) << fresh->text();
    EXPECT_TRUE(held.front()->readUntil("shell: session ended: all sessions were in use")) << held.front()->text();
    EXPECT_FALSE(held.front()->readUntil("value = ")) << "the session ended";
    held.erase(held.begin());
    held.push_back(std::move(fresh));
  }
  EXPECT_TRUE(board.ReadErrorUntil("shell socket: all 16 sessions in use: ended the one that had waited longest"))
      << board.err();
  for (auto& session : held) {
    ASSERT_TRUE(session->send("tickGet"));
    EXPECT_TRUE(session->readUntil("value = ")) << session->text();
  }
  EXPECT_EQ(board.Finish().code, 0);
}

// configShow of image 0 lists the images and reads the number of the one to show from the
// shell's input, whatever it is: an operator's terminal, a script's pipe, a remote session. A
// number shows that image; an empty line shows none; a Ctrl-D on the terminal cancels the
// question and the shell reads on; the end of a pipe's or a socket's input shows none and says so.
TEST_F(Board, ConfigShowAsksForItsImageOnEveryInput) {
  const fs::path board = root / "b";
  fs::create_directories(board / "ata0");
  ASSERT_EQ(test::Run({CFGBUILD, fs::path(SOURCE_ROOT) / "examples/two-router/facility.txt",
                       (board / "ata0" / "CONFIG.DAT").string()})
                .code,
            0);
  struct Answer {
    std::string typed;  // empty: the input's end (a Ctrl-D on the terminal)
    std::string said;
    std::string value;
  };
  const Answer answers[] = {
      {"3\n", "\n== SwitcherOutputImage ====", "value = 0 = "},
      {"\n", "configShow: no image given\n", "value = -1 = "},
      {"", "configShow: no image given", "value = -1 = "},
  };
  const std::string kList = "Included Images:\n ## Name\n -- -----------------------------------\n  0 ";
  const auto expect = [&](std::string text, const Answer& a) {
    std::erase(text, '\r');  // a terminal ends its lines with \r\n
    EXPECT_NE(text.find(kList), std::string::npos) << text;
    EXPECT_NE(text.find(a.said), std::string::npos) << text;
    EXPECT_NE(text.find(a.value), std::string::npos) << text;
  };
  {
    SCOPED_TRACE("terminal");
    TerminalBoard terminal(command(board, {"--virtual-time"}));
    ASSERT_TRUE(terminal.readUntil("-> ")) << terminal.text();
    for (const Answer& a : answers) {
      SCOPED_TRACE(a.typed);
      const std::size_t from = terminal.seen();
      terminal.type("configShow 0\n");
      ASSERT_TRUE(terminal.readUntil("Show Image : ")) << terminal.since(from);
      terminal.type(a.typed.empty() ? "\x04" : a.typed);
      EXPECT_TRUE(terminal.readUntil("value = ")) << terminal.since(from);
      ASSERT_TRUE(terminal.readUntil("-> ")) << terminal.since(from);
      expect(terminal.since(from), a);
    }
    // The Ctrl-D ended the question only: the shell answers on, and stopBoard ends the board.
    const std::size_t from = terminal.seen();
    terminal.type("tickGet\n");
    EXPECT_TRUE(terminal.readUntil("value = ")) << terminal.since(from);
    terminal.type("stopBoard\n");
    EXPECT_EQ(terminal.waitExit(), 0) << terminal.text();
    EXPECT_EQ(terminal.text().find("end of input"), std::string::npos) << terminal.text();
  }
  {
    SCOPED_TRACE("pipe");
    test::Program piped(command(board, {"--virtual-time", "--exit-on-eof"}));
    for (const Answer& a : answers) {
      SCOPED_TRACE(a.typed);
      const std::size_t from = piped.Seen();
      piped.Write("configShow 0\n");
      if (a.typed.empty())
        piped.CloseInput();
      else
        piped.Write(a.typed);
      EXPECT_TRUE(piped.ReadUntil("value = ")) << piped.Since(from);
      expect(piped.Since(from), a);
      if (a.typed.empty()) {
        EXPECT_NE(piped.Since(from).find("configShow: no image given: the input ended\n"), std::string::npos);
      }
    }
    EXPECT_EQ(piped.Finish().code, 0);
  }
  {
    SCOPED_TRACE("socket");
    const auto socket = root / "shell.sock";
    test::Program served(command(board, {"--virtual-time", "--exit-on-eof", "--shell-socket", socket.string()}));
    ASSERT_NE(ask(served, "tickGet").find("value = "), std::string::npos) << served.err();
    ShellSession session(socket);
    ASSERT_TRUE(session.connected());
    for (const Answer& a : answers) {
      SCOPED_TRACE(a.typed);
      const std::size_t from = session.text().size();
      session.sendRaw("configShow 0\n");
      if (a.typed.empty())
        session.endInput();
      else
        session.sendRaw(a.typed);
      EXPECT_TRUE(session.readUntil("value = ")) << session.text().substr(from);
      expect(session.text().substr(from), a);
      if (a.typed.empty()) {
        EXPECT_NE(session.text().find("configShow: no image given: the input ended\n", from), std::string::npos);
      }
    }
    EXPECT_EQ(served.Finish().code, 0);
  }
}

// stopBoard's answer is the last thing the board prints where it was typed: no prompt follows it
// as the board ends, on the operator's terminal or over the shell socket.
TEST_F(Board, StopBoardsAnswerIsTheLastLineOnATerminalAndOverTheSocket) {
  const fs::path board = root / "b";
  {
    SCOPED_TRACE("terminal");
    TerminalBoard terminal(command(board, {"--virtual-time"}));
    ASSERT_TRUE(terminal.readUntil("-> ")) << terminal.text();
    terminal.type("stopBoard\n");
    EXPECT_EQ(terminal.waitExit(), 0) << terminal.text();
    terminal.readUntil("\x01never");  // what the board wrote before its end, to the terminal's close
    const std::string after = terminal.text().substr(terminal.text().rfind("stopBoard\r\n"));
    EXPECT_NE(after.find("RouterControlSystem stopped"), std::string::npos) << after;
    EXPECT_TRUE(after.ends_with("\r\nvalue = 0 = 0x0\r\n")) << after;
  }
  {
    SCOPED_TRACE("socket");
    const auto socket = root / "shell.sock";
    test::Program served(command(board, {"--virtual-time", "--shell-socket", socket.string()}));
    ASSERT_NE(ask(served, "tickGet").find("value = "), std::string::npos) << served.err();
    ShellSession session(socket);
    ASSERT_TRUE(session.connected());
    ASSERT_TRUE(session.readUntil("-> ")) << session.text();
    const std::size_t from = session.text().size();
    ASSERT_TRUE(session.send("stopBoard"));
    session.readUntil("\x01never");  // to the session's end
    EXPECT_EQ(session.text().substr(from), "value = 0 = 0x0\n");
    EXPECT_EQ(served.WaitExit(), 0) << served.err();
  }
}

// Sixteen sessions whose clients send lines that print and read nothing hold their output, not a
// line: once a session's output has gone unread for a while, a newcomer takes its place as it
// takes that of a session waiting for a line, and the operator gets a shell.
TEST_F(Board, TheShellSocketDisplacesASessionWhoseOutputGoesUnread) {
  const auto socket = root / "shell.sock";
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof", "--shell-socket", socket.string()}));
  ASSERT_NE(ask(board, "tickGet").find("value = "), std::string::npos) << board.out() << board.err();
  std::string flood;
  for (int i = 0; i < 400; ++i) flood += "help\n";
  std::vector<std::unique_ptr<ShellSession>> held;
  for (int i = 0; i < 16; ++i) {
    held.push_back(std::make_unique<ShellSession>(socket));
    ASSERT_TRUE(held.back()->connected());
    ASSERT_TRUE(held.back()->sendRaw(flood));
  }
  // A newcomer is told the sessions are in use (or takes the place of a session caught waiting
  // for a line before its output filled) until one of the sixteen has gone unread long enough;
  // then it takes that one's place. The bound only ends a wait for what never comes.
  const std::string unread =
      "shell socket: all 16 sessions in use: ended one whose client had read none of its output for 2 s";
  std::vector<std::unique_ptr<ShellSession>> served;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!board.ReadErrorUntil(unread, std::chrono::seconds(1))) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no unread session was ever displaced\n" << board.err();
    auto fresh = std::make_unique<ShellSession>(socket);
    ASSERT_TRUE(fresh->connected());
    fresh->send("upTime");  // fails when the board has refused the session already
    if (fresh->readUntil("value = ")) {
      EXPECT_NE(fresh->text().find("up 0 seconds"), std::string::npos) << fresh->text();
      served.push_back(std::move(fresh));
    } else {
      ASSERT_NE(fresh->text().find("shell: all sessions are in use; try again later"), std::string::npos)
          << fresh->text();
    }
  }
  ASSERT_FALSE(served.empty());
  ASSERT_TRUE(served.back()->send("tickGet"));
  EXPECT_TRUE(served.back()->readUntil("value = ")) << served.back()->text();
  held.clear();
  EXPECT_EQ(board.Finish().code, 0);
}

// Each remote session's task has a name of its own, so that one session's ts never names
// another's; every suspend from the shell is in the board log with its task and session, and a
// remote session's suspensions end when it leaves.
TEST_F(Board, EachRemoteSessionHasATaskOfItsOwnAndItsSuspensionsEndWithIt) {
  const auto socket = root / "shell.sock";
  test::Program board(command(root / "b", {"--virtual-time", "--exit-on-eof", "--shell-socket", socket.string()}));
  ASSERT_NE(ask(board, "tickGet").find("value = "), std::string::npos) << board.out() << board.err();
  auto first = std::make_unique<ShellSession>(socket);
  ShellSession second(socket);
  ASSERT_TRUE(first->connected() && second.connected());
  ASSERT_TRUE(first->send("tickGet") && first->readUntil("value = "));
  ASSERT_TRUE(second.send("i") && second.readUntil("value = ")) << second.text();
  EXPECT_NE(second.text().find("tShellRem1 "), std::string::npos) << second.text();
  EXPECT_NE(second.text().find("tShellRem2 "), std::string::npos) << second.text();
  EXPECT_EQ(second.text().find("tShellRem "), std::string::npos) << second.text();
  // The shared name names no task any more.
  ASSERT_TRUE(first->send("ts \"tShellRem\"") && first->readUntil("value = "));
  EXPECT_NE(first->text().find("usage: ts \"NAME\""), std::string::npos) << first->text();
  ASSERT_TRUE(first->readUntil("-> "));
  ASSERT_TRUE(first->send("ts \"tLogger\"") && first->readUntil("value = 0 = "));
  EXPECT_TRUE(board.ReadErrorUntil("ts: tLogger suspended from the shell session tShellRem1")) << board.err();
  const auto loggerState = [&] {
    const std::size_t from = second.text().size();
    second.send("i");
    second.readUntil("value = ");
    const std::string shown = second.text().substr(from);
    const auto at = shown.find("tLogger ");
    return at == std::string::npos ? shown : shown.substr(at, shown.find('\n', at) - at);
  };
  const auto suspended = [](const std::string& state) {
    return state.find("SUSPEND") != std::string::npos || state.find("+S") != std::string::npos;
  };
  EXPECT_TRUE(suspended(loggerState()));
  first.reset();  // the session that suspended it leaves
  EXPECT_TRUE(board.ReadErrorUntil("ts: tLogger resumed: the shell session tShellRem1 that suspended it has ended"))
      << board.err();
  const std::string after = loggerState();
  EXPECT_FALSE(suspended(after)) << after;
  EXPECT_EQ(board.Finish().code, 0);
}

}  // namespace
