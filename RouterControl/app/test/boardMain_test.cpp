// End to end: the routercontrol program driven through its shell.
#include "RouterControl/app/boardMain.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/host/rebootLib.h"

namespace {

namespace fs = std::filesystem;

class RouterControlProgram : public ::testing::Test {
 protected:
  // One board directory per test process: ctest runs the tests as parallel processes,
  // and other test runs may share the machine. Each in a parent of its own: boards in
  // one parent share a frame (DIR/../frame).
  fs::path board = fs::path(::testing::TempDir()) /
                   (std::string("rc_board_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                    std::to_string(::getpid())) /
                   "b1";
  void SetUp() override { fs::remove_all(board.parent_path()); }
  void TearDown() override { fs::remove_all(board.parent_path()); }

  // Runs the program with `input` on standard input; returns its standard output and exit code.
  std::pair<std::string, int> run(const std::string& input, const std::string& extra = "") {
    fs::path in = board.string() + ".in";
    fs::create_directories(board);
    std::ofstream(in) << input;
    std::string command = std::string(ROUTERCONTROL_BINARY) + " --board " + board.string() +
                          " --virtual-time --exit-on-eof " + extra + " < " + in.string() + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
      out.append(buffer.data(), n);
    }
    int status = ::pclose(pipe);
    fs::remove(in);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  }
};

TEST_F(RouterControlProgram, ShellOnStandardInput) {
  auto [out, code] = run("help\ntickAdvance 30\ntickGet\n");
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("  help "), std::string::npos) << out;
  EXPECT_NE(out.find("  reboot "), std::string::npos) << out;
  EXPECT_NE(out.find("value = 30 = 0x1e\n"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_directory(board / "ata0"));
  EXPECT_TRUE(fs::is_directory(board / "ata1"));
}

// The target shell's ts and tr: a task named is suspended and resumed, as the task list shows; a
// name of no living task, a number, or the shell's own task gets the usage line and -1.
TEST_F(RouterControlProgram, ShellSuspendsAndResumesATask) {
  auto [out, code] = run("tickAdvance 30\nts \"tUrgent\"\ni\ntr \"tUrgent\"\ni\n"
                         "ts \"tNoSuch\"\ntr 4294967296\nts \"tShell\"\ntickGet\n");
  EXPECT_EQ(code, 0);
  const std::regex urgent(R"(\ntUrgent +[0-9a-f]+ +[0-9]+ (\S+))");
  std::vector<std::string> states;
  for (std::sregex_iterator m(out.begin(), out.end(), urgent), end; m != end; ++m) states.push_back((*m)[1]);
  EXPECT_EQ(states, (std::vector<std::string>{"PEND+S", "PEND"})) << out;
  for (const char* usage : {"usage: ts \"NAME\"", "usage: tr \"NAME\""})
    EXPECT_NE(out.find(usage), std::string::npos) << usage << "\n" << out;
  EXPECT_NE(out.rfind("value = 30 = "), out.find("value = 30 = ")) << "tickGet answered after them:\n" << out;
}

TEST_F(RouterControlProgram, RebootExitsWithTheRebootCode) {
  auto [out, code] = run("reboot\ntickGet\n");
  EXPECT_EQ(code, rtos::kRebootExitCode);
  EXPECT_EQ(out.find("value ="), std::string::npos) << "nothing runs after the reboot";
}

TEST_F(RouterControlProgram, BootsIntoTheEngagedSystem) {
  auto [out, code] = run("rendezvousShow\nrealtimeTaskShow\n");
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("Event 0001 (SYSTEM_ENGAGED) has occurred"), std::string::npos) << out;
  EXPECT_EQ(out.find(" No "), std::string::npos) << "every task is released:\n" << out;
  for (const char* task : {"tLogger", "tDeferred", "tCntrlCtrd", "tLegServ", "tSwStatus", "tNpCtrl", "tcfgUpload"}) {
    EXPECT_NE(out.find(task), std::string::npos) << task;
  }
  EXPECT_NE(out.find("tDeferred   33       33366f"), std::string::npos) << out;
}

TEST_F(RouterControlProgram, RebootBoardStopsInOrderAndExitsWithTheRebootCode) {
  auto [out, code] = run("rebootBoard\ntickGet\n");
  EXPECT_EQ(code, rtos::kRebootExitCode);
  EXPECT_EQ(out.find("value ="), std::string::npos);
  std::ifstream log(board / "board.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("steps shown: E0 E4 EC F0 F4 F8 F8 FF\n"), std::string::npos) << text.str();
}

TEST_F(RouterControlProgram, BadOptionIsRefused) {
  auto [out, code] = run("", "--video SECAM");
  EXPECT_EQ(code, 2);
}

// Socket inodes of the process's descriptors.
std::set<std::string> socketInodes(pid_t pid) {
  std::set<std::string> inodes;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code ec;
    std::string target = fs::read_symlink(fd.path(), ec).string();
    if (target.rfind("socket:[", 0) == 0) {
      inodes.insert(target.substr(8, target.size() - 9));
    }
  }
  return inodes;
}

TEST_F(RouterControlProgram, SocketShellAndNoNetworkPort) {
  fs::create_directories(board);
  fs::path socketPath = board / "shell";
  int toChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::close(toChild[1]);
    ::execl(ROUTERCONTROL_BINARY, "routercontrol", "--board", board.c_str(), "--virtual-time", "--exit-on-eof",
            "--shell-socket", socketPath.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toChild[0]);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socketPath.c_str());
  int fd = -1;
  auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // the hang guard
  while (std::chrono::steady_clock::now() < bound) {                        // until the board listens
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      break;
    }
    ::close(fd);
    fd = -1;
  }
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fs::status(socketPath).permissions() & fs::perms::others_all, fs::perms::none);

  std::string command = "tickAdvance 6\n";
  ASSERT_EQ(::write(fd, command.data(), command.size()), static_cast<ssize_t>(command.size()));
  ::shutdown(fd, SHUT_WR);
  std::string reply;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  EXPECT_NE(reply.find("value = 6 = 0x6"), std::string::npos) << reply;

  // The shell has no network port: once the board's tasks have started (six ticks through the
  // shell), none of its sockets is a TCP socket. Its UDP sockets are the LAN protocols' own.
  auto inodes = socketInodes(pid);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string field, inode;
      for (int i = 0; i < 10 && fields >> field; ++i) {
        inode = field;
      }
      EXPECT_EQ(inodes.count(inode), 0u) << table << ": " << line;
    }
  }

  ::close(toChild[1]);  // end of standard input ends the board
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(socketPath));
}

}  // namespace
