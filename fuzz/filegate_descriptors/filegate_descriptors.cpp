// The file gate when its clients use up its descriptors: the real file-access component on a
// server loop of this process, under a descriptor limit that its clients' opens reach, over a
// registry component that this process serves on its socket (and that may end its connections,
// so that the gate must make it again while its descriptors are held).
//
// Input: operations, each a byte (its low two bits the kind, the next two the client, the rest
// a count): a run of opens sent at once, closes of files the client holds, the end of the
// registry's connections, a client's release and a new client in its place.
// Checks: every open is answered, either with a handle or with "No more file handles
// available." (0x80040208); no client holds more than 128 files and all together no more than
// the gate's bound; the process always keeps descriptors free beyond the gate's files; once its
// clients are released the gate holds no descriptor more than before, and serves an open again.
#include <sys/resource.h>
#include <unistd.h>

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "fuzz/processCounts.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/ServerLoop.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/ErrorRecord.h"
#include "suite/schema/setup.capnp.h"
#include "suite/servers/FileGateServer/FileAccessComponent.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace filegate_descriptors_fuzz {

namespace fs = std::filesystem;
using namespace suite::filegate;
using suite::schema::IFileAccess;

constexpr const char* kDescriptorsRegistry = "{006D72F9-845A-11D0-98CD-0060974F96EB}";
constexpr std::uint16_t kAppDataActive = 0x0006;
constexpr std::int32_t kNoHandlesCode = static_cast<std::int32_t>(0x80040208u);
// The descriptors the limit leaves beyond those open when the lab is made.
constexpr rlim_t kSpare = 120;

int DescriptorsNow() {
  return fuzz::OpenDescriptors() - 3;  // ".", ".." and the listing's own
}

std::string& DescriptorsRoot() {
  static std::string root;
  return root;
}

class DescriptorsRegistryComponent final : public suite::schema::ICorvaneRegistry::Server {
 protected:
  kj::Promise<void> getRootPath(GetRootPathContext context) override {
    auto r = context.getResults();
    r.initStatus().setCode(0);
    r.setPath(DescriptorsRoot());
    r.setPathLen(static_cast<std::int16_t>(DescriptorsRoot().size() + 1));
    return kj::READY_NOW;
  }
};
class DescriptorsFactory final : public platform::com::schema::ClassFactory::Server {
 protected:
  kj::Promise<void> createInstance(CreateInstanceContext context) override {
    auto r = context.getResults();
    r.initStatus().setCode(0);
    r.setObject(capnp::Capability::Client(kj::heap<DescriptorsRegistryComponent>()));
    return kj::READY_NOW;
  }
};

struct DescriptorsConnection {
  kj::Own<kj::AsyncIoStream> stream;
  kj::Own<capnp::TwoPartyVatNetwork> network;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> rpc;
};

struct DescriptorsLab {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  std::unique_ptr<platform::com::ServerLoop> loop;
  std::list<DescriptorsConnection> connections;
  kj::Own<kj::ConnectionReceiver> receiver;
  struct Errors final : kj::TaskSet::ErrorHandler {
    void taskFailed(kj::Exception&&) override {}
  } errors;
  kj::TaskSet accepting{errors};
  rlim_t limit = 0;
  int before = 0;  // the descriptors open between inputs

  // The most files the gate lets all its clients hold: the limit less a descriptor for each
  // connection its loop admits and 64 of its own, and never less than half the limit, rounded
  // up (an odd limit, as one more descriptor of the fuzzer's own makes it, leaves the odd one
  // to files).
  rlim_t FilesBound() const {
    return limit - std::min<rlim_t>(loop->settings().connectionLimit + 64, limit / 2);
  }

  DescriptorsLab() {
    const auto top = fuzz::ProcessFolder() / "descriptors";
    ::setenv("CORVANE_ROOT", (top / "installation").c_str(), 1);
    DescriptorsRoot() = (top / "root").string();
    fs::create_directories(top / "root" / "AppData" / "active");
    fuzz::WriteFile(top / "root" / "AppData" / "active" / "LOG.TXT", std::span<const std::uint8_t>());
    suite::common::SetErrorRecordWriter([](const std::string&) { return true; });
    loop = std::make_unique<platform::com::ServerLoop>(io, platform::com::ComSettings{});
    platform::registry::SettingsStore store;
    platform::com::ClassTable(store).registerServer({kDescriptorsRegistry, "fuzz registry", "", "", "", false},
                                                    "/nonexistent");
    fs::create_directories(platform::com::run::directory());
    const int fd = platform::com::run::listenUnix(
        platform::com::run::socketPath(platform::com::canonicalId(kDescriptorsRegistry)), 0600);
    fuzz::Require(fd >= 0, "the registry's socket listens");
    receiver = io.lowLevelProvider->wrapListenSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
    accepting.add(Accept());
    // A first open settles what the loop keeps for good (its settings store).
    {
      IFileAccess::Client first = kj::heap<FileAccessComponent>();
      fuzz::Require(Open(first, 1).front() >= 0, "the gate opens a file");
    }
    Settle();
    rlimit r{};
    fuzz::Require(::getrlimit(RLIMIT_NOFILE, &r) == 0, "the descriptor limit is read");
    r.rlim_cur = static_cast<rlim_t>(DescriptorsNow()) + kSpare;
    fuzz::Require(::setrlimit(RLIMIT_NOFILE, &r) == 0, "the descriptor limit is lowered");
    limit = r.rlim_cur;
  }
  kj::Promise<void> Accept() {
    return receiver->accept().then([this](kj::Own<kj::AsyncIoStream> stream) {
      auto& c = connections.emplace_back();
      c.stream = kj::mv(stream);
      c.network = kj::heap<capnp::TwoPartyVatNetwork>(*c.stream, capnp::rpc::twoparty::Side::SERVER);
      c.rpc = kj::heap(capnp::makeRpcServer(*c.network, kj::heap<DescriptorsFactory>()));
      return Accept();
    });
  }
  // `count` opens sent at once: each answer's handle, or -1 for "No more file handles available.".
  std::vector<std::int32_t> Open(IFileAccess::Client& client, int count) {
    std::vector<capnp::RemotePromise<IFileAccess::OpenResults>> sent;
    for (int i = 0; i < count; ++i) {
      auto r = client.openRequest();
      r.setFilename("LOG.TXT");
      r.setFilenamelen(8);
      r.setMode(0x0001 | 0x0040);
      r.setLocation(kAppDataActive);
      sent.push_back(r.send());
    }
    std::vector<std::int32_t> handles;
    for (auto& p : sent) {
      auto opened = p.wait(io.waitScope);
      const auto code = opened.getStatus().getCode();
      if (code == 0) {
        handles.push_back(opened.getHandle());
        continue;
      }
      fuzz::Require(code == kNoHandlesCode &&
                        std::string(opened.getStatus().getErrorText().cStr()) == "No more file handles available.",
                    "a refused open answers that no file handle is left");
      handles.push_back(-1);
    }
    return handles;
  }
  // Waits until the error records of refused opens are written and their holds gone.
  void Settle() {
    for (long turns = 0; loop->liveComponents() > 0; ++turns) {
      fuzz::Require(turns < 100000000, "an input's components and error records are released");
      std::this_thread::yield();
      io.waitScope.poll();
    }
  }
};

DescriptorsLab& DescriptorsLabOf() {
  static auto* lab = new DescriptorsLab;  // lives for the process, as a server's loop does
  return *lab;
}

struct Client {
  IFileAccess::Client gate = kj::heap<FileAccessComponent>();
  std::vector<std::int32_t> held;
};

}  // namespace filegate_descriptors_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace filegate_descriptors_fuzz;
  if (size > 16)
    return 0;
  auto& lab = DescriptorsLabOf();
  // The registry's ends of the connections the gate let go of are this process's too: they go
  // between inputs, so that what an input leaves is the gate's alone.
  lab.connections.clear();
  lab.io.waitScope.poll();
  lab.before = DescriptorsNow();
  {
    std::vector<Client> clients(3);
    for (std::size_t at = 0; at < size; ++at) {
      const std::uint8_t op = data[at];
      auto& client = clients[((op >> 2) & 3) % clients.size()];
      const int count = 1 + (op >> 4) * 4;  // 1 to 61
      switch (op & 3) {
        case 0:
          for (auto handle : lab.Open(client.gate, count))
            if (handle >= 0)
              client.held.push_back(handle);
          break;
        case 1:
          for (int i = 0; i < count && !client.held.empty(); ++i) {
            auto c = client.gate.closeRequest();
            c.setHandle(client.held.back());
            client.held.pop_back();
            fuzz::Require(c.send().wait(lab.io.waitScope).getStatus().getCode() == 0, "a held file closes");
          }
          break;
        case 2:
          lab.connections.clear();
          lab.io.waitScope.poll();
          break;
        default:
          client = Client();
          lab.io.waitScope.poll();
          break;
      }
      std::size_t total = 0;
      for (const auto& c : clients) {
        fuzz::Require(c.held.size() <= 128, "a client holds no more than its bound of files");
        total += c.held.size();
      }
      fuzz::Require(total <= lab.FilesBound(), "all clients together hold no more than the gate's bound");
      fuzz::Require(static_cast<rlim_t>(DescriptorsNow()) + 8 <= lab.limit,
                    "the gate keeps descriptors free for its own work");
    }
    // After all that, a file is opened again once the others are closed.
    clients.clear();
    lab.io.waitScope.poll();
    Client last;
    fuzz::Require(lab.Open(last.gate, 1).front() >= 0, "the gate serves an open once its files are closed");
  }
  lab.io.waitScope.poll();
  lab.Settle();
  for (int i = 0; i < 200 && DescriptorsNow() > lab.before; ++i) {
    lab.connections.clear();
    lab.io.waitScope.poll();
  }
  fuzz::Require(DescriptorsNow() <= lab.before, "released clients leave no descriptor open");
  return 0;
}
