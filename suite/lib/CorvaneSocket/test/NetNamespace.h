#pragma once
// A network namespace of the test's own: the calling thread (and every thread and
// process it starts afterwards) moves into a fresh namespace with only its loopback,
// brought up, with the multicast groups and broadcasts routed onto it. Nothing sent in
// it can leave the machine. The thread returns to its namespace on destruction, and
// the namespace disappears with the last socket in it.
//
// Needs root (tests run as root here and in CI); otherwise available() is false and
// reason() says why, for GTEST_SKIP.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace suite::socket::testing {

class NetNamespace {
 public:
  NetNamespace() {
    original_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (original_ < 0 || ::unshare(CLONE_NEWNET) != 0) {
      reason_ = std::string("cannot create a network namespace: ") + std::strerror(errno);
      return;
    }
    entered_ = true;
    for (const auto& command : {std::vector<std::string>{"ip", "link", "set", "lo", "up"},
                                std::vector<std::string>{"ip", "route", "add", "224.0.0.0/4", "dev", "lo"},
                                std::vector<std::string>{"ip", "route", "add", "default", "dev", "lo"}}) {
      if (!run(command)) {
        reason_ = "could not set up the namespace's loopback with ip";
        return;
      }
    }
    available_ = true;
  }
  ~NetNamespace() {
    if (entered_)
      ::setns(original_, CLONE_NEWNET);
    if (original_ >= 0)
      ::close(original_);
  }
  NetNamespace(const NetNamespace&) = delete;
  NetNamespace& operator=(const NetNamespace&) = delete;

  bool available() const { return available_; }
  const std::string& reason() const { return reason_; }

 private:
  static bool run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  int original_ = -1;
  bool entered_ = false;
  bool available_ = false;
  std::string reason_;
};

}  // namespace suite::socket::testing
