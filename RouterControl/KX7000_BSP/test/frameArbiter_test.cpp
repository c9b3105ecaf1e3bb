#include "RouterControl/KX7000_BSP/frameArbiter.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bsp {
namespace {

namespace fs = std::filesystem;

fs::path testDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = fs::path(::testing::TempDir()) / "bsp" / (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Waits, up to a generous bound, until `done` holds.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(15)) {
  auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(FrameArbiter, BoardsShareTheFrameBySlot) {
  auto frame = testDir() / "frame";
  FrameArbiter master(frame, 0);
  auto second = std::make_unique<FrameArbiter>(frame, 0);
  EXPECT_EQ(second->Slot(), 1) << "a taken slot sends the board to the other one";
  EXPECT_THROW(FrameArbiter(frame, 1), std::runtime_error);

  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kTakeControl);
  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kActive);
  auto view = second->WriteControl(FrameArbiter::kCtlEnable);
  EXPECT_EQ(view.state, FrameArbiter::kIdle);
  EXPECT_TRUE(view.remoteActive);

  // The slave asks; the master lets go by clearing take control; the slave gets the frame.
  second->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlSoftActivate);
  EXPECT_EQ(master.Poll().state, FrameArbiter::kRelinquish);
  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
  EXPECT_EQ(second->Poll().state, FrameArbiter::kTakeControl);
  EXPECT_EQ(second->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive);
  EXPECT_EQ(FrameArbiter::Peek(frame, 1), FrameArbiter::kActive);

  second.reset();  // the active board goes away
  EXPECT_EQ(FrameArbiter::Peek(frame, 1), FrameArbiter::kIdle);
  EXPECT_EQ(master.Poll().state, FrameArbiter::kTakeControl);
}

// One routercontrol process: its shell on a pipe.
class BoardProcess {
 public:
  BoardProcess(const fs::path& dir, bool standby) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {ROUTERCONTROL_BINARY, "--board", dir.string(), "--exit-on-eof"};
    if (standby) {
      args.push_back("--standby");
    }
    std::vector<char*> argv;
    for (auto& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~BoardProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(in_);
    close(out_);
  }

  // Runs a shell command and returns its output up to the shell's result line.
  std::string Shell(const std::string& command) {
    std::string line = command + "\n";
    EXPECT_EQ(write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    std::string text;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (text.find("value = ") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) == 1) {
        char buffer[4096];
        ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) {
          break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return text;
  }

  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

TEST(BoardPair, KillingTheActiveBoardHandsControlToTheStandby) {
  auto dir = testDir();
  auto frame = dir / "frame";
  BoardProcess first(dir / "b1", false);
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(frame, 0) == FrameArbiter::kActive; }));
  BoardProcess second(dir / "b2", true);
  std::string shown = second.Shell("fpnlStatusShow");
  EXPECT_NE(shown.find("IDLE State ACT 0, RLQ 0, R_A 32, SLV 16"), std::string::npos) << shown;

  first.Kill();
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(frame, 1) == FrameArbiter::kActive; }));
  shown = second.Shell("frontPanelShow");
  EXPECT_NE(shown.find("SLAVE, ACTIVE"), std::string::npos) << shown;
}

}  // namespace
}  // namespace bsp
