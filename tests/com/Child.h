#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/Process.h"

extern char** environ;

namespace platform::com::testing {

// A child process with pipes to its standard input and output.
class Child {
 public:
  // With `socketInput`, its standard input is a Unix socket rather than a pipe; with
  // `quiet`, its standard error goes to /dev/null; with `ownSession`, it starts a session of its
  // own (where sessions are scheduled as groups, it then shares a processor as a program started
  // on its own does, not as one of this process's group).
  Child(const std::filesystem::path& program, const std::vector<std::string>& args, bool socketInput = false,
        bool quiet = false, bool ownSession = false) {
    int in[2], out[2];
    int rc = socketInput ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) : ::pipe2(in, O_CLOEXEC);
    if (rc != 0 || ::pipe2(out, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (quiet)
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> text{program.string()};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& t : text) argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownSession)
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    rc = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (rc != 0)
      throw std::runtime_error("cannot start " + program.string());
  }
  ~Child() {
    closeInput();
    ::close(output_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // The next line of its output, without the newline; nothing after `timeout` or at its end.
  // The default only ends the wait for a line that never comes, however loaded the machine.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::minutes(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        auto line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0)
        return std::nullopt;
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
        continue;
      char chunk[256];
      auto n = ::read(output_, chunk, sizeof chunk);
      if (n <= 0)
        return std::nullopt;
      buffer_.append(chunk, n);
    }
  }
  // Writes all of `data` to its standard input; false when it is gone.
  // The write end of its standard input, for another process to write to in this one's place.
  int input() const { return input_; }
  // The read end of its standard output, for a reader of its own (after readLine has taken
  // everything the child wrote so far).
  int output() const { return output_; }
  bool write(const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
      auto n = ::write(input_, p, size);
      if (n <= 0)
        return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  void closeInput() {
    if (input_ >= 0)
      ::close(input_);
    input_ = -1;
  }
  void kill(int sig) { ::kill(pid_, sig); }
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
};

// A new folder of the test's own in the tests' temporary folder (TMPDIR), named after
// `prefix`, so that the run's check of that folder sees it if it is left behind.
std::filesystem::path makeTestFolder(const std::string& prefix);

// Whether process `pid` has ended (gone, or a zombie its parent has not reaped yet).
bool processEnded(pid_t pid);

// Kills every server still running in the installation root (by the pids of their
// instance locks), any process started on the root that holds no lock yet (a server that a
// killed server was starting would wait for that client for the start time-out), and the
// helpers they started on the root's files (the BOOTP server's dnsmasq reads its
// configuration there), which a killed server leaves running. It returns once every one of
// them has ended and a last look finds none, so that none writes in the root after it: a
// root removed then stays removed.
// (These three are compiled once, in Child.cpp, not in every test source that includes this.)
void killServers(const std::filesystem::path& root);

}  // namespace platform::com::testing
