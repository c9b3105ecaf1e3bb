#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/activation/Activation.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/test/TestIds.h"
#include "platform/com/test/test.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "tests/com/Child.h"

namespace platform::com::testing {

using namespace std::chrono_literals;
using platform::com::test::ITest;
using platform::com::test::ITestEvents;

inline std::filesystem::path binary(const std::string& relative) {
  const char* dir = std::getenv("CORVANE_BINARY_DIR");
  return std::filesystem::path(dir ? dir : ".") / relative;
}
inline std::filesystem::path testServer() {
  return binary("platform/com/test/comtestserver");
}

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A TCP port of the loopback that nothing listens on at the moment of asking.
inline std::uint16_t freeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A wait on a condition ends when the condition holds, however loaded the machine; this bound
// only ends a wait for something that never comes (a fault), so it lies far beyond what any
// working step takes.
inline constexpr auto kHangGuard = std::chrono::minutes(10);

// Polls `condition` until it holds (or the hang guard ends the wait).
template <typename F>
bool eventually(F&& condition) {
  auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition())
      return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

// A short installation root of its own with the test server registered.
class ComFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = makeTestFolder("cvcom");
    // Reachable by others as a path only; the run directory inside keeps them out.
    ::chmod(root_.c_str(), 0711);
    ::setenv("CORVANE_ROOT", root_.c_str(), 1);
    auto reg = platform::sys::Process::start(testServer(), {"-RegServer"});
    ASSERT_EQ(reg.wait().code, 0);
    // A client waits for the server it started until that server listens, however loaded the
    // machine: the start time-out here only ends the wait for a server that never comes (a
    // case of the time-out itself sets its own).
    setting("Start Timeout", static_cast<std::uint32_t>(std::chrono::milliseconds(kHangGuard).count()));
  }
  void TearDown() override {
    if (HasFailure())
      std::cerr << "server log:\n" << readFile(logFile());
    // Servers still running end with their clients; ask any left to close.
    killServers(root_);
    std::filesystem::remove_all(root_, ec_);
  }

  std::filesystem::path root() const { return root_; }
  std::string appId() const { return canonicalId(test::kTestClsid); }
  std::filesystem::path logFile() const { return run::logPath(appId()); }
  void setting(const char* name, std::uint32_t value) {
    platform::registry::SettingsStore store;
    store.setNumber(platform::registry::Hive::LocalMachine, ComSettings::kKey, name, value);
  }

  static int processIdOf(ComPtr<ITest>& test) {
    int pid = 0;
    EXPECT_EQ(test.call([](auto& c) { return c.processIdRequest().send(); }, [&](auto& r) { pid = r.getPid(); }), S_OK);
    return pid;
  }
  static std::uint32_t subscriberCount(ComPtr<ITest>& test) {
    std::uint32_t n = 0;
    test.call([](auto& c) { return c.subscriberCountRequest().send(); }, [&](auto& r) { n = r.getCount(); });
    return n;
  }
  static std::uint64_t unanswered(ComPtr<ITest>& test) {
    std::uint64_t n = 0;
    test.call([](auto& c) { return c.unansweredRequest().send(); }, [&](auto& r) { n = r.getCount(); });
    return n;
  }
  static HRESULT fire(ComPtr<ITest>& test, std::uint32_t count) {
    return test.call([count](auto& c) {
      auto req = c.fireRequest();
      req.setCount(count);
      return req.send();
    });
  }
  static bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

 private:
  std::filesystem::path root_;
  std::error_code ec_;
};

}  // namespace platform::com::testing
