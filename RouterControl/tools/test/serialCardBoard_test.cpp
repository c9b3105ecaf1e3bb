// End to end: a board made by scripts/two-router-board from the two-router set boots its
// emulated serial-processor card from the programs the set builder wrote, and the card's
// channels answer from the board shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RouterControl/core/testing/programRun.h"

namespace {

namespace fs = std::filesystem;
using rc::test::RunCommand;

class SerialCardBoard : public ::testing::Test {
 protected:
  fs::path parent = fs::path(::testing::TempDir()) / ("rc_serial_board_" + std::to_string(::getpid()));
  fs::path board = parent / "b1";
  void SetUp() override { fs::remove_all(parent); }
  void TearDown() override { fs::remove_all(parent); }

  std::pair<std::string, int> MakeBoard() {
    return RunCommand(std::string(SOURCE_ROOT) + "/scripts/two-router-board " + board.string() +
                      " " BUILD_ROOT " 2>&1");
  }
  std::pair<std::string, int> Shell(const std::string& input) {
    const fs::path in = parent / "shell.in";
    std::ofstream(in) << input;
    return RunCommand(std::string(ROUTERCONTROL_BINARY) + " --board " + board.string() +
                      " --virtual-time --exit-on-eof < " + in.string() + " 2>&1");
  }
};

TEST_F(SerialCardBoard, SetBuiltBoardBootsItsCardAndAnswersOnEveryChannel) {
  auto [made, madeCode] = MakeBoard();
  ASSERT_EQ(madeCode, 0) << made;
  for (const char* file : {"cf_loadr.sfa", "cf_loadr.bin", "cf_seril.sfa", "cf_seril.bin", "RTRU.sfa", "RTRU.bin"}) {
    EXPECT_TRUE(fs::is_regular_file(board / "ata0" / file)) << file;
  }
  EXPECT_EQ(fs::file_size(board / "ata0" / "cf_loadr.sfa"), 100u);

  auto [out, code] = Shell(
      "tickAdvance 300\nserialShow\ninfoChannelShow\nmsgTest 42,0\ndpmShow 0,1\nserialMetricsShow 0,0\n"
      "controlChannelShow\n");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("0 - Rev 0x12  I/O Base @ 0x240  DPRAM Address @ 0xa4000"), std::string::npos) << out;
  EXPECT_NE(out.find("Read interrupts 1,"), std::string::npos) << "the card's \"Ready.\" was read:\n" << out;
  EXPECT_NE(out.find("value = 42 = 0x2a"), std::string::npos) << "the card answered 42:\n" << out;
  for (const char* area : {" Serial Channel  In  0xA4000     4094", "   Info Channel  In  0xA6000     2046",
                           "Control Channel  In  0xA7000     2046", "                Out  0xA7800     2046"}) {
    EXPECT_NE(out.find(area), std::string::npos) << area << "\n" << out;
  }
  EXPECT_NE(out.find("Metrics for serial card 0"), std::string::npos) << out;
  EXPECT_NE(out.find("     1    0:       RTRU   38400"), std::string::npos) << "port 0 open:\n" << out;
  for (const char* shown :
       {"loader started              = yes 1", "protocols started           = yes", "No Protocol Load Errors."}) {
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
  }
  EXPECT_EQ(out.find("Event 76"), std::string::npos) << out;
  EXPECT_EQ(out.find("Unable to get metrics"), std::string::npos) << out;
}

// The board running in real time links card port 2's pseudo-terminal at DIR/port2: an ES
// control panel at address 4 there asks for its status and gets exactly the framed reply, and
// its take switches the crosspoint.
TEST_F(SerialCardBoard, AnEsPanelOnThePseudoTerminalOfPort2DrivesTheRouter) {
  auto [made, madeCode] = MakeBoard();
  ASSERT_EQ(madeCode, 0) << made;
  const std::string binary = ROUTERCONTROL_BINARY, dir = board.string(), socket = (board / "shell").string();
  std::vector<std::string> args = {binary, "--board", dir, "--shell-socket", socket};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (parent / "board.log").c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  struct Stop {
    pid_t pid;
    ~Stop() {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  } stop{pid};

  using Bytes = std::vector<std::uint8_t>;
  // Every wait below ends on what it waits for; the hang guard only ends one for what never comes.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  const auto waiting = [&] { return std::chrono::steady_clock::now() < guard; };
  // Writes `frame` on the line until `want` bytes come back (the port opens once the card runs).
  int line = -1;
  auto ask = [&](const Bytes& frame, std::size_t want) {
    Bytes heard;
    while (heard.size() < want && waiting()) {
      if (line < 0) {
        line = ::open((board / "port2").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (line >= 0) {
          termios mode{};
          ::tcgetattr(line, &mode);
          ::cfmakeraw(&mode);
          ::tcsetattr(line, TCSANOW, &mode);
        }
      }
      if (line >= 0 && heard.empty() && ::write(line, frame.data(), frame.size()) < 0)
        break;
      pollfd p{line, POLLIN, 0};
      if (line >= 0 && ::poll(&p, 1, 500) > 0) {
        std::uint8_t buffer[64];
        const ssize_t n = ::read(line, buffer, sizeof buffer);
        if (n > 0)
          heard.insert(heard.end(), buffer, buffer + n);
      } else if (line < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
    }
    return heard;
  };
  EXPECT_EQ(ask({0x02, 0x04, 0x02, 0x22, 0x41, 0x97}, 8), (Bytes{0x02, 0x05, 0x23, 0x01, 0x41, 0x00, 0x02, 0x94}));
  // Take input 7 to output 3 of level 0.
  EXPECT_EQ(ask({0x02, 0x04, 0x09, 0x01, 0x42, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03, 0x02, 0xA4}, 3),
            (Bytes{0x02, 0x00, 0x00}));
  if (line >= 0)
    ::close(line);

  // The take lands at the next video frame: ask the shell until it shows.
  auto shell = [&](const std::string& command) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::write(fd, command.data(), command.size()) == static_cast<ssize_t>(command.size())) {
      while (answer.find("value =") == std::string::npos && waiting()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 250) <= 0)
          continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
          break;
        answer.append(buffer, static_cast<std::size_t>(n));
      }
    }
    ::close(fd);
    return answer;
  };
  std::string answer;
  while (answer.find("      3     7") == std::string::npos && waiting()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    answer = shell("matrixShow 0,3,1\n");
  }
  EXPECT_NE(answer.find("      3     7"), std::string::npos) << answer;
}

}  // namespace
