// A component server's connections that make one call and then stay, against a server of this
// program's own (the target's process starts itself again as the server, with a connection limit
// of 6, a peer's limit of 4 and a first call's time-out of 10 ms): creations for three client PCs
// (the creation's peer), each made once and then held without another call, some dropped, some
// called again, and a creation for a PC that holds nothing while the others stay.
// Input: operations, each a byte (its low two bits the kind, the rest picks the PC or what goes).
// Checks: a creation is answered with its component or refused by the admission, never failed
// otherwise; a held component's call is answered or fails as its connection gone, never hangs;
// while two PCs keep the server full of connections that called once, a creation for the third
// is answered in the end (the quiet ones give way, and no PC holds more than its share); once
// every client has gone, a new creation is answered.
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

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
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
namespace called_connections_fuzz {

using namespace platform::com;
using std::chrono::milliseconds;

constexpr const char* kClass = "{5E1A0101-0000-4000-8000-00000000F103}";
constexpr const char* kServeVariable = "CV_FUZZ_CALLED_CONNECTIONS_SERVE";
constexpr std::uint32_t kConnectionLimit = 6, kPeerLimit = 4;
constexpr milliseconds kFirstCall{10};

class Made final : public schema::Unknown::Server {
 protected:
  kj::Promise<void> queryInterface(QueryInterfaceContext context) override {
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
};

// A call on a held component: answered, or failed because its connection is gone.
bool Called(capnp::Capability::Client& object, kj::WaitScope& ws) {
  auto request = object.castAs<schema::Unknown>().queryInterfaceRequest();
  try {
    request.send().wait(ws);
    return true;
  } catch (const kj::Exception& e) {
    return e.getType() == kj::Exception::Type::DISCONNECTED;
  }
}

// This program as the server: serves the class until it is asked to close.
[[noreturn]] void Serve() {
  // The server ends with the process that started it, however that one ends.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  ServerDescription description;
  description.applicationName = "fuzz server";
  FactoryEntry entry;
  entry.registration = {kClass, "fuzz class", "", "", "", false};
  entry.create = [](std::uint64_t) {
    Created made;
    made.code = S_OK;
    made.object = capnp::Capability::Client(kj::heap<Made>());
    return made;
  };
  description.classes.push_back(entry);
  char name[] = "fuzz-server";
  char* argv[] = {name, nullptr};
  std::_Exit(ServerMain(1, argv, description));
}

// This program's own command line, as it was started.
std::vector<std::string> OwnCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    args.push_back(all.substr(at, end - at));
    at = end == std::string::npos ? all.size() : end + 1;
  }
  return args;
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
    const auto args = OwnCommandLine();
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::setenv(kServeVariable, "1", 1);
    const int spawned = ::posix_spawn(&server, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
    ::unsetenv(kServeVariable);
    fuzz::Require(spawned == 0, "the server starts");
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    int fd = -1;
    while ((fd = run::connectUnix(socket)) < 0 && std::chrono::steady_clock::now() < guard)
      std::this_thread::sleep_for(milliseconds(10));
    fuzz::Require(fd >= 0, "the server listens");
    ::close(fd);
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

}  // namespace called_connections_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::getenv(called_connections_fuzz::kServeVariable))
    called_connections_fuzz::Serve();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace called_connections_fuzz;
  if (size > 32)
    return 0;
  auto& lab = Lab::LabOf();
  auto& ws = lab.io.waitScope;
  static const char* const kPeers[] = {"10.61.0.1", "10.61.0.2", "10.61.0.3"};
  struct Held {
    int peer;
    detail::LoopInstance made;
  };
  std::list<Held> held;
  auto create = [&](int peer) { return detail::createOnLoop(kClass, 0, kPeers[peer]).wait(ws); };
  // A creation for `peer`, kept when answered.
  auto createAndHold = [&](int peer) {
    auto made = create(peer);
    if (SUCCEEDED(made.code)) {
      fuzz::Require(made.object != nullptr, "a creation answered hands out its component");
      held.push_back({peer, kj::mv(made)});
      return true;
    }
    fuzz::Require(made.code == RPC_S_SERVER_UNAVAILABLE, "a creation is refused only by the admission");
    return false;
  };
  fuzz::ByteReader in{data, size};
  for (int steps = 0; in.More() && steps < 10; ++steps) {
    const std::uint8_t op = in.Next();
    switch (op & 3) {
      case 0:  // a PC creates once and stays
        if (held.size() < 10)
          createAndHold((op >> 2) % 2);
        break;
      case 1: {  // a held component is called again
        if (held.empty())
          break;
        auto it = held.begin();
        std::advance(it, static_cast<long>((op >> 2) % held.size()));
        KJ_IF_MAYBE (object, it->made.object) {
          fuzz::Require(Called(*object, ws), "a held component's call is answered or its connection is gone");
        }
        break;
      }
      case 2: {  // a held one goes
        if (held.empty())
          break;
        auto it = held.begin();
        std::advance(it, static_cast<long>((op >> 2) % held.size()));
        held.erase(it);
        break;
      }
      default: {
        // The two PCs fill the server with connections that called once, then the third PC,
        // which holds nothing, asks: it is answered once the quiet ones give way (waited for,
        // the bound only ends a hang).
        for (int peer = 0; held.size() < 8; peer = 1 - peer)
          if (!createAndHold(peer) && !createAndHold(1 - peer))
            break;
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        for (;;) {
          auto made = create(2);
          if (SUCCEEDED(made.code))
            break;
          fuzz::Require(made.code == RPC_S_SERVER_UNAVAILABLE, "a creation is refused only by the admission");
          fuzz::Require(std::chrono::steady_clock::now() < guard,
                        "a PC that holds nothing is answered while others keep connections that called once");
          std::this_thread::sleep_for(milliseconds(10));
        }
        break;
      }
    }
    ws.poll();
  }
  held.clear();
  ws.poll();
  // The server sees its clients go on its own turns: a creation is answered once it has.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (;;) {
    auto made = create(2);
    if (SUCCEEDED(made.code))
      break;
    fuzz::Require(std::chrono::steady_clock::now() < guard, "a server whose clients went is not kept full");
    std::this_thread::sleep_for(milliseconds(1));
  }
  ws.poll();
  return 0;
}
