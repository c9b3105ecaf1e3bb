#pragma once
// What the benchmarks of the suite's servers share: an installation root of their own with
// the suite's servers registered and the sample facility as the active set, its
// communication port a free one of the loopback (so that nothing leaves the machine), and
// router status reports sent to that port.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/removeAtExit.h"
#include "platform/com/common/ComSettings.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "tests/com/Child.h"
#include "tests/programs/boardShell.h"

namespace cvbench {

// A file of the build tree, from the benchmark's own place in it (build/bench/AREA/).
inline std::filesystem::path built(const std::string& relative) {
  return std::filesystem::canonical("/proc/self/exe").parent_path() / "../.." / relative;
}

inline std::filesystem::path sourceDir() {
  const char* source = std::getenv("CORVANE_SOURCE_DIR");
  return source ? std::filesystem::path(source) : std::filesystem::canonical(built(".."));
}

// A free UDP port on the loopback for the servers of a run to bind later. It is drawn from
// below the system's ephemeral ports, which the kernel hands to every socket bound to port 0 on
// the machine (the tests', other benchmarks', the servers' own): a port taken from there may be
// handed on again between this choice and the server's bind, and the run would be lost
// ("Address already in use"). Below them only a program that names the port takes it, and the
// port is reserved for the run against the tests and benchmarks running alongside that choose
// theirs so too: the suite's sockets share their ports, and a server of another run bound to the
// same port after this run's server would take every datagram sent to it, which this run's
// subscribers would then wait for in vain.
inline std::uint16_t freePort() {
  return ::test::FreeLoopbackPort(SOCK_DGRAM);
}

// An installation root with the suite's servers registered and the sample facility compiled
// as the active set; `CORVANE_ROOT` names it for the whole run.
struct Installation {
  Installation() : port(freePort()) {
    char templ[] = "/tmp/cvbench.XXXXXX";
    root = ::mkdtemp(templ);
    bench::RemoveWhenGone(root);  // and whatever runs there, should the run be interrupted
    ::setenv("CORVANE_ROOT", root.c_str(), 1);
    auto install = platform::sys::Process::start(
        "/bin/bash",
        {(sourceDir() / "scripts/suite-install").string(), "--build", std::filesystem::canonical(built("")).string(),
         "--port", std::to_string(port), root.string()},
        {.outputFile = root / "install.log"});
    ok = install.wait().code == 0;
    if (ok) {
      auto compile =
          platform::sys::Process::start(built("RouterControl/tools/cfgbuild"),
                                        {"--compiled", (sourceDir() / "examples/sample-facility/facility.txt").string(),
                                         (root / "active" / "COMPLETE.CFG").string()},
                                        {.outputFile = root / "cfgbuild.log"});
      auto import = platform::sys::Process::start(
          built("platform/registry/corvane-settings"),
          {"--root", root.string(), "import", (sourceDir() / "tests/suite/data/sample-active-set.reg").string()},
          {.outputFile = root / "import.log"});
      ok = compile.wait().code == 0 && import.wait().code == 0;
      // A server started by a client ends when its last client goes; a client that connects
      // in that moment loses its connection. The servers stay a while, so that a benchmark
      // that creates its objects again meets the same server.
      platform::registry::SettingsStore store;
      store.setNumber(platform::registry::Hive::LocalMachine, platform::com::ComSettings::kKey, "Idle Delay", 5000);
    }
  }
  ~Installation() {
    platform::com::testing::killServers(root);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  std::filesystem::path root;
  std::uint16_t port;
  bool ok = false;
};

// The run's installation, made at first use.
inline Installation& installation() {
  static Installation it;
  return it;
}

// Output status reports of 51 entries over the sample facility's 5 outputs and 3 levels,
// every entry a change: each output and level flips between inputs 1 and 2 at every entry
// that names it. The panel carries the report's number.
class ReportSender {
 public:
  explicit ReportSender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~ReportSender() { ::close(fd_); }
  ReportSender(const ReportSender&) = delete;
  ReportSender& operator=(const ReportSender&) = delete;
  static constexpr int kEntries = 51;
  void send(int n) {
    std::vector<std::uint8_t> d{
        0,       static_cast<std::uint8_t>(8 + 12 * kEntries), 0, 24, 0, 49, 0, 1, 0x80, 0x50, 0x80, 0, '2', 1, 0, 0, 0,
        kEntries};
    auto word = [&](std::uint16_t w) {
      d.push_back(static_cast<std::uint8_t>(w >> 8));
      d.push_back(static_cast<std::uint8_t>(w));
    };
    for (int j = 0; j < kEntries; ++j) {
      const int pair = j % 15;
      last_[pair] = last_[pair] == 1 ? 2 : 1;
      for (std::uint16_t w : {std::uint16_t{0}, std::uint16_t{1}, static_cast<std::uint16_t>(pair / 5),
                              static_cast<std::uint16_t>(pair % 5), last_[pair], static_cast<std::uint16_t>(n)})
        word(w);
    }
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  }

 private:
  int fd_;
  sockaddr_in to_{};
  std::uint16_t last_[15] = {};
};

}  // namespace cvbench
