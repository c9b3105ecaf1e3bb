#pragma once
// Board processes for tests: routercontrol started with its shell on a pipe.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bsp::test {

namespace fs = std::filesystem;

// The test's folder, inside a folder of this test process's own (other test runs may
// share the machine) that goes when the process ends.
inline fs::path testDir() {
  static const struct Root {
    fs::path path = fs::path(::testing::TempDir()) / ("bsp_" + std::to_string(::getpid()));
    ~Root() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } root;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = root.path / (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A last guard against a hang only: every wait ends on its event.
inline constexpr auto kHangGuard = std::chrono::minutes(5);

// Waits until `done` holds (false only past the hang guard).
inline bool waitFor(const std::function<bool()>& done, std::chrono::seconds bound = kHangGuard) {
  auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// One routercontrol process: its shell on a pipe.
class BoardProcess {
 public:
  BoardProcess(const fs::path& dir, bool standby, std::vector<std::string> extra = {}, bool exitOnEof = true) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {ROUTERCONTROL_BINARY, "--board", dir.string()};
    if (exitOnEof) {
      args.push_back("--exit-on-eof");
    }
    if (standby) {
      args.push_back("--standby");
    }
    args.insert(args.end(), extra.begin(), extra.end());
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
    if (in_ >= 0) {
      close(in_);
    }
    close(out_);
  }

  // Runs a shell command and returns its output up to the shell's result line.
  std::string Shell(const std::string& command) {
    std::string line = command + "\n";
    EXPECT_EQ(write(in_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    std::string text;
    auto until = std::chrono::steady_clock::now() + kHangGuard;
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

  // Ends the console input, as an operator who leaves.
  void CloseInput() {
    close(in_);
    in_ = -1;
  }

  // Waits for the process to end by itself; its exit code, or -1.
  int Wait(std::chrono::seconds bound = kHangGuard) {
    int status = 0;
    bool ended = waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, bound);
    if (!ended) {
      return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

}  // namespace bsp::test
