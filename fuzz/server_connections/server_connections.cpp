// A component server's connections over their lifetime, against a server of this program's own
// (the target's process starts itself again as the server, with a connection limit of 6, a
// peer's limit of 4 and a first call's time-out of 10 ms): this process's clients connect and
// stay silent, make a creation (a first call) and hold it, drop a connection or a creation, or
// wait past the first call's time-out.
// Input: operations, each a byte (its low two bits the kind, the rest its argument) and, for a
// drop, a byte that picks what goes.
// Checks: a creation is answered with its component or refused by the admission, never failed
// otherwise; once the time-out has passed, the server has closed every silent connection; and
// once every client has gone, the server is not kept full: a new creation is answered. (The
// server sees a connection dropped on its own turns, so the count it refuses by may still hold
// one this process let go: a refusal below the limits is no fault here.)
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <kj/async-io.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/oneClassServer.h"
#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/Server.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"

extern char** environ;

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace server_connections_fuzz {

using namespace platform::com;
using std::chrono::milliseconds;

constexpr const char* kClass = "{5E1A0101-0000-4000-8000-00000000F102}";
constexpr const char* kServeVariable = "CV_FUZZ_SERVER_CONNECTIONS_SERVE";
constexpr std::uint32_t kConnectionLimit = 6, kPeerLimit = 4;
constexpr milliseconds kFirstCall{10};

bool ClosedByPeer(int fd) {
  pollfd p{fd, POLLIN, 0};
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < guard) {
    if (::poll(&p, 1, 1000) == 1) {
      char byte;
      const ssize_t n = ::read(fd, &byte, 1);
      if (n < 0 && errno == EINTR)
        continue;  // the fuzzer's timer
      return n <= 0;
    }
  }
  return false;
}

struct Lab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<ServerLoop> loop;
  pid_t server = -1;
  std::filesystem::path socket;

  Lab() {
    ::setenv("CORVANE_ROOT", (fuzz::ProcessFolder() / "installation").c_str(), 1);
    platform::registry::SettingsStore store;
    using platform::registry::Hive;
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Connection Limit", kConnectionLimit);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Peer Connection Limit", kPeerLimit);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "Peer Connections Per Minute", 4000000000u);
    store.setNumber(Hive::LocalMachine, ComSettings::kKey, "First Call Timeout",
                    static_cast<std::uint32_t>(kFirstCall.count()));
    ClassTable(store).registerServer({kClass, "fuzz class", "", "", "", false}, "/nonexistent");
    loop = std::make_unique<ServerLoop>(io, ComSettings::read());
    socket = run::socketPath(canonicalId(kClass));
    // The server: this very program, told by its environment to serve.
    server = fuzz::StartOwnServer(kServeVariable, socket);
    std::atexit([] {
      auto& lab = LabOf();
      ::kill(lab.server, SIGTERM);
      ::waitpid(lab.server, nullptr, 0);
    });
  }
  static Lab& LabOf();
};

Lab& Lab::LabOf() {
  static auto* lab = new Lab;  // lives for the process, as its server does
  return *lab;
}

}  // namespace server_connections_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv(server_connections_fuzz::kServeVariable))
    fuzz::ServeOneClass(server_connections_fuzz::kClass);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace server_connections_fuzz;
  if (size > 48)
    return 0;
  auto& lab = Lab::LabOf();
  auto& ws = lab.io.waitScope;
  std::vector<int> silent;
  std::list<detail::LoopInstance> held;
  auto create = [&] { return detail::createOnLoop(kClass, 0, "").wait(ws); };
  fuzz::ByteReader in{data, size};
  for (int steps = 0; in.More() && steps < 12; ++steps) {
    const std::uint8_t op = in.Next();
    switch (op & 3) {
      case 0:
        if (silent.size() < 8) {
          const int fd = run::connectUnix(lab.socket);
          fuzz::Require(fd >= 0, "the server's socket takes connections");
          silent.push_back(fd);
        }
        break;
      case 1: {
        if (held.size() >= 8)
          break;
        auto made = create();
        if (SUCCEEDED(made.code)) {
          fuzz::Require(made.object != nullptr, "a creation answered hands out its component");
          held.push_back(kj::mv(made));
        } else {
          fuzz::Require(made.code == RPC_S_SERVER_UNAVAILABLE, "a creation is refused only by the admission");
        }
        break;
      }
      case 2: {
        const std::size_t all = silent.size() + held.size();
        if (all == 0)
          break;
        std::size_t pick = in.Next() % all;
        if (pick < silent.size()) {
          ::close(silent[pick]);
          silent.erase(silent.begin() + static_cast<long>(pick));
        } else {
          auto it = held.begin();
          std::advance(it, static_cast<long>(pick - silent.size()));
          held.erase(it);
        }
        break;
      }
      default: {
        // Each silent connection's end is waited for, not a time: the server closes it once the
        // first call's time-out has passed since it took it.
        for (int fd : silent) {
          fuzz::Require(ClosedByPeer(fd), "a connection that calls nothing in time is closed");
          ::close(fd);
        }
        silent.clear();
        break;
      }
    }
    ws.poll();
  }
  for (int fd : silent) ::close(fd);
  held.clear();
  ws.poll();
  // The server sees its clients go on its own turns: a creation is answered once it has.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (;;) {
    auto made = create();
    if (SUCCEEDED(made.code))
      break;
    fuzz::Require(std::chrono::steady_clock::now() < guard, "a server whose clients went is not kept full");
    std::this_thread::sleep_for(milliseconds(1));
  }
  ws.poll();
  return 0;
}
