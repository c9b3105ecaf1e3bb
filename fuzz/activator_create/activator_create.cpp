// The activator's creations for client PCs (createOnLoop with the PC it creates for, as
// corvane-activator's class factory calls it) driven by a schedule of creations for PCs of any
// name, drops of creations under way and turns of the loop, against a server this process serves
// on its socket that notes the PC each creation names.
//
// Input: operations, each a byte (its low two bits the kind, the rest its argument): a creation
// for a PC whose name is the next bytes (as many as the argument says, at most 15; none: a
// creation of the loop's own), the drop of a creation under way (the one the next byte picks),
// turns of the loop, or a wait for a creation.
// Checks: every creation waited for is answered with its component, and the server heard the
// very PC it was made for (none for the loop's own); once every connecting thread has ended, the
// dropped creations and the connections of the answered ones leave no descriptor open.
#include <unistd.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace activator_create_fuzz {

namespace fs = std::filesystem;
using namespace platform::com;
using schema::Unknown;

constexpr const char* kRemoteClass = "{5E1A0101-0000-4000-8000-00000000F101}";

class RemoteMade final : public Unknown::Server {
 protected:
  kj::Promise<void> queryInterface(QueryInterfaceContext context) override {
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
};

// The PCs the server heard creations named ("" for none), in order.
std::vector<std::string>& RemoteHeard() {
  static auto* heard = new std::vector<std::string>;
  return *heard;
}

class RemoteFactory final : public schema::ClassFactory::Server {
 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    auto p = context.getParams();
    RemoteHeard().push_back(p.hasRemotePeer() ? std::string(p.getRemotePeer().cStr()) : std::string());
    auto r = context.getResults();
    r.initStatus().setCode(0);
    r.setObject(capnp::Capability::Client(kj::heap<RemoteMade>()));
    return kj::READY_NOW;
  }
};

struct RemoteConnection {
  kj::Own<kj::AsyncIoStream> stream;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
};

struct RemoteLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<ServerLoop> loop;
  std::list<RemoteConnection> connections;  // of the server, dropped after every input
  kj::Own<kj::ConnectionReceiver> receiver;
  struct Errors final : kj::TaskSet::ErrorHandler {
    void taskFailed(kj::Exception&&) override {}
  } errors;
  kj::TaskSet accepting{errors};

  RemoteLab() {
    ::setenv("CORVANE_ROOT", (fuzz::ProcessFolder() / "installation").c_str(), 1);
    loop = std::make_unique<ServerLoop>(io, ComSettings{});
    platform::registry::SettingsStore store;
    ClassTable(store).registerServer({kRemoteClass, "fuzz class", "", "", "", false}, "/nonexistent");
    fs::create_directories(run::directory());
    const int fd = run::listenUnix(run::socketPath(canonicalId(kRemoteClass)), 0600);
    fuzz::Require(fd >= 0, "the class's socket listens");
    receiver = io.lowLevelProvider->wrapListenSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
    accepting.add(Accept());
    // The loop opens the settings store at its first creation and keeps it.
    auto first = detail::createOnLoop(kRemoteClass, 0, "").wait(io.waitScope);
    fuzz::Require(first.code == S_OK, "a first creation is answered");
  }
  kj::Promise<void> Accept() {
    return receiver->accept().then([this](kj::Own<kj::AsyncIoStream> stream) {
      auto& c = connections.emplace_back();
      c.stream = kj::mv(stream);
      c.network = kj::heap<capnp::TwoPartyVatNetwork>(*c.stream, capnp::rpc::twoparty::Side::SERVER);
      c.rpc = kj::heap(capnp::makeRpcServer(*c.network, kj::heap<RemoteFactory>()));
      return Accept();
    });
  }
};

RemoteLab& RemoteLabOf() {
  static auto* lab = new RemoteLab;  // lives for the process, as a server's loop does
  return *lab;
}

struct Creation {
  std::string pc;
  kj::Promise<void> done = nullptr;
  std::optional<detail::LoopInstance> made;
};

}  // namespace activator_create_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace activator_create_fuzz;
  if (size > 64)
    return 0;
  auto& lab = RemoteLabOf();
  auto& ws = lab.io.waitScope;
  const int descriptors = fuzz::OpenDescriptors();
  const int threads = fuzz::ThreadsBefore();
  fuzz::Require(threads > 0, "the process's threads are counted");
  RemoteHeard().clear();
  {
    std::list<Creation> creations;
    std::size_t at = 0;
    auto next = [&] { return at < size ? data[at++] : std::uint8_t{0}; };
    auto pick = [&]() -> std::list<Creation>::iterator {
      if (creations.empty())
        return creations.end();
      auto it = creations.begin();
      std::advance(it, next() % creations.size());
      return it;
    };
    for (int steps = 0; at < size && steps < 12; ++steps) {
      const std::uint8_t op = next();
      switch (op & 3) {
        case 0: {
          if (creations.size() >= 6)
            break;
          auto& c = creations.emplace_back();
          // A PC's name of any bytes but NUL, which no text carries.
          for (int i = (op >> 2) % 16; i > 0 && at < size; --i) c.pc += static_cast<char>(next() | 1);
          c.done = detail::createOnLoop(kRemoteClass, 0, c.pc)
                       .then([&c](detail::LoopInstance made) { c.made = kj::mv(made); })
                       .eagerlyEvaluate(nullptr);
          break;
        }
        case 1:  // dropped while under way
          if (auto it = pick(); it != creations.end())
            creations.erase(it);
          break;
        case 2:
          for (int i = (op >> 2) % 4; i >= 0; --i) ws.poll();
          break;
        default:
          if (auto it = pick(); it != creations.end() && !it->made) {
            it->done.wait(ws);
            it->done = nullptr;
          }
          break;
      }
    }
    for (auto& c : creations)
      if (!c.made)
        c.done.wait(ws);
    auto heard = RemoteHeard();
    for (auto& c : creations) {
      fuzz::Require(c.made->code == S_OK, "a creation for a PC is answered");
      auto it = std::find(heard.begin(), heard.end(), c.pc);
      fuzz::Require(it != heard.end(), "the server hears the PC the creation is for");
      heard.erase(it);
      auto object = c.made->object;
      fuzz::Require(object != nullptr, "a made component is handed back");
    }
  }
  fuzz::RequireNothingLeftOpen(threads, descriptors, [&] { ws.poll(); }, [&] { lab.connections.clear(); });
  return 0;
}
