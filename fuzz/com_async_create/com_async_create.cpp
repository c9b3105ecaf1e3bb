// The component layer's creation from a server's loop (CreateInstanceAsync: createOnLoop, whose
// every attempt connects on a thread of its own) driven by a schedule of creations, cancellations
// and turns of the loop, against servers this process serves on their sockets: one that makes the
// component, one that refuses it, one that closes every connection without a word (the creation
// tries again, then gives up), one that never answers; and a class that names no program, and one
// the class table does not hold.
//
// Input: operations, each a byte (its low two bits the kind) and its argument: a creation of the
// class the rest picks, the drop of a creation under way (the one the next byte picks), turns of
// the loop, or a wait for a creation.
// Checks: every creation that is waited for ends with its class's answer (a made component
// answers a call); a dropped creation, and any creation of a server that never answers, leaves
// nothing behind: once its thread has posted its answer, the process holds no more descriptors
// than before the input.
#include <unistd.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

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
namespace com_async_create_fuzz {

namespace fs = std::filesystem;
using namespace platform::com;
using schema::Unknown;

// What the servers of the classes do.
enum class Kind { kMakes, kRefuses, kCloses, kSilent, kNoProgram, kUnknown };
struct CreateClass {
  const char* clsid;
  Kind kind;
};
const CreateClass kCreateClasses[] = {
    {"{5E1A0001-0000-4000-8000-00000000F001}", Kind::kMakes},
    {"{5E1A0002-0000-4000-8000-00000000F002}", Kind::kRefuses},
    {"{5E1A0003-0000-4000-8000-00000000F003}", Kind::kCloses},
    {"{5E1A0004-0000-4000-8000-00000000F004}", Kind::kSilent},
    {"{5E1A0005-0000-4000-8000-00000000F005}", Kind::kNoProgram},
    {"{5E1A0006-0000-4000-8000-00000000F006}", Kind::kUnknown},
};

class MadeComponent final : public Unknown::Server {
 protected:
  kj::Promise<void> queryInterface(QueryInterfaceContext context) override {
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
};

class CreateFactory final : public schema::ClassFactory::Server {
 public:
  explicit CreateFactory(Kind kind) : kind_(kind) {}

 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    if (kind_ == Kind::kSilent) {
      // Never answers; the call ends when its connection goes (without this, a call that
      // has not allowed cancellation outlives its dropped connection and is never freed).
      context.allowCancellation();
      return kj::NEVER_DONE;
    }
    auto r = context.getResults();
    if (kind_ == Kind::kRefuses) {
      r.initStatus().setCode(static_cast<std::int32_t>(E_NOINTERFACE));
      r.getStatus().setErrorText("no such interface");
    } else {
      r.initStatus().setCode(0);
      r.setObject(capnp::Capability::Client(kj::heap<MadeComponent>()));
    }
    return kj::READY_NOW;
  }

 private:
  Kind kind_;
};

struct CreateConnection {
  kj::Own<kj::AsyncIoStream> stream;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
};

struct CreateLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<ServerLoop> loop;
  std::list<CreateConnection> connections;  // of the servers, dropped after every input
  std::vector<kj::Own<kj::ConnectionReceiver>> receivers;
  struct Errors final : kj::TaskSet::ErrorHandler {
    void taskFailed(kj::Exception&&) override {}
  } errors;
  kj::TaskSet accepting{errors};

  CreateLab() {
    ::setenv("CORVANE_ROOT", (fuzz::ProcessFolder() / "installation").c_str(), 1);
    loop = std::make_unique<ServerLoop>(io, ComSettings{});
    platform::registry::SettingsStore store;
    ClassTable table(store);
    fs::create_directories(run::directory());
    for (const auto& c : kCreateClasses) {
      if (c.kind == Kind::kUnknown)
        continue;
      table.registerServer({c.clsid, "fuzz class", "", "", "", false},
                           c.kind == Kind::kNoProgram ? "" : "/nonexistent");
      if (c.kind == Kind::kNoProgram)
        continue;
      const int fd = run::listenUnix(run::socketPath(canonicalId(c.clsid)), 0600);
      fuzz::Require(fd >= 0, "a class's socket listens");
      receivers.push_back(io.lowLevelProvider->wrapListenSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP));
      accepting.add(Accept(*receivers.back(), c.kind));
    }
    // The loop opens the settings store its creations read at the first of them and keeps
    // it: opened here, its files are not counted as left open by the first input.
    auto first = CreateInstanceAsync<Unknown>(kCreateClasses[std::size(kCreateClasses) - 1].clsid).wait(io.waitScope);
    fuzz::Require(first.code == REGDB_E_CLASSNOTREG, "a class the table does not hold is not registered");
  }
  kj::Promise<void> Accept(kj::ConnectionReceiver& receiver, Kind kind) {
    return receiver.accept().then([this, &receiver, kind](kj::Own<kj::AsyncIoStream> stream) {
      if (kind != Kind::kCloses) {
        auto& c = connections.emplace_back();
        c.stream = kj::mv(stream);
        c.network = kj::heap<capnp::TwoPartyVatNetwork>(*c.stream, capnp::rpc::twoparty::Side::SERVER);
        c.rpc = kj::heap(capnp::makeRpcServer(*c.network, kj::heap<CreateFactory>(kind)));
      }
      return Accept(receiver, kind);
    });
  }
};

CreateLab& CreateLabOf() {
  static auto* lab = new CreateLab;  // lives for the process, as a server's loop does
  return *lab;
}

HRESULT Expected(Kind kind) {
  switch (kind) {
    case Kind::kMakes:
      return S_OK;
    case Kind::kRefuses:
      return E_NOINTERFACE;
    case Kind::kCloses:
      return RPC_S_SERVER_UNAVAILABLE;
    case Kind::kNoProgram:
    case Kind::kUnknown:
      return REGDB_E_CLASSNOTREG;
    case Kind::kSilent:
      break;
  }
  return E_FAIL;
}

struct Creation {
  Kind kind;
  kj::Promise<void> done = nullptr;
  std::optional<AsyncInstance<Unknown>> made;
};

void Check(CreateLab& lab, Creation& c) {
  auto& made = *c.made;
  fuzz::Require(made.code == Expected(c.kind), "a creation ends with its class's answer");
  if (c.kind != Kind::kMakes)
    return;
  auto answer = made.client.queryInterfaceRequest().send().wait(lab.io.waitScope);
  fuzz::Require(answer.getStatus().getCode() == 0, "a made component answers");
}

}  // namespace com_async_create_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace com_async_create_fuzz;
  if (size > 64)
    return 0;
  auto& lab = CreateLabOf();
  auto& ws = lab.io.waitScope;
  const int descriptors = fuzz::OpenDescriptors();
  const int threads = fuzz::ThreadsBefore();
  fuzz::Require(threads > 0, "the process's threads are counted");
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
          const auto& cls = kCreateClasses[(op >> 2) % std::size(kCreateClasses)];
          auto& c = creations.emplace_back();
          c.kind = cls.kind;
          c.done = CreateInstanceAsync<Unknown>(cls.clsid)
                       .then([&c](AsyncInstance<Unknown> made) { c.made = kj::mv(made); })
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
          if (auto it = pick(); it != creations.end() && it->kind != Kind::kSilent && !it->made) {
            it->done.wait(ws);
            it->done = nullptr;
          }
          break;
      }
    }
    for (auto& c : creations) {
      if (c.kind == Kind::kSilent || c.made)
        continue;
      c.done.wait(ws);
    }
    for (auto& c : creations)
      if (c.made)
        Check(lab, c);
  }
  fuzz::RequireNothingLeftOpen(threads, descriptors, [&] { ws.poll(); }, [&] { lab.connections.clear(); });
  return 0;
}
