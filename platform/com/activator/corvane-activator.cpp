// corvane-activator: creates classes of this PC for clients on other PCs. It listens on
// one TCP port with TLS 1.2 or later and requires a client certificate of the product
// CA; each createInstance is activated locally and the component handed back through it.
// Servers themselves never listen on TCP.
#include <arpa/inet.h>
#include <capnp/rpc-twoparty.h>
#include <kj/async-unix.h>
#include <signal.h>

#include <cstring>
#include <iostream>
#include <map>

#include "cli/program.h"
#include "platform/com/activation/Activation.h"
#include "platform/com/common/ActivatorRecord.h"
#include "platform/com/activation/AsyncInstance.h"
#include "platform/com/activation/ClientConnection.h"
#include "platform/com/common/Log.h"
#include "platform/com/server/PeerAdmission.h"
#include "platform/com/transport/RpcGuard.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/Server.h"
#include "platform/com/transport/Tls.h"
#include "platform/registry/SettingsStore.h"

namespace platform::com {
namespace {

constexpr const char* kUsage =
    "usage: corvane-activator [--listen ADDRESS]\n"
    "Creates this PC's classes for clients on other PCs, over TLS on the port of the\n"
    "setting \"Port\" (HKLM\\Software\\Tarnwood\\Corvane\\Components). Runs only when the\n"
    "setting \"Remote Access\" is 1; the key, certificate and CA files are settings too.\n"
    "  --listen ADDRESS   the local address to listen on (default: every address)\n";

// One client PC's connection: its class factory and the local connections it made.
struct RemoteConnection;

class RemoteFactory final : public schema::ClassFactory::Server {
 public:
  explicit RemoteFactory(RemoteConnection& owner) : owner_(owner) {}
  kj::Promise<void> createInstance(CreateInstanceContext context) override;
  kj::Promise<void> lockServer(LockServerContext context) override;
  kj::Promise<void> serverInfo(ServerInfoContext context) override;

 private:
  RemoteConnection& owner_;
};

struct RemoteConnection {
  RemoteConnection(kj::Own<kj::AsyncIoStream> s, capnp::ReaderOptions options, std::string peer)
      : peer(peer),
        stream(guardPeerMessages(
            kj::mv(s), options,
            [peer](kj::StringPtr why) { logLine("ended the connection of " + peer + ": " + why.cStr()); })),
        network(*stream, capnp::rpc::twoparty::Side::SERVER, options),
        rpc(capnp::makeRpcServer(network, capnp::Capability::Client(kj::heap<RemoteFactory>(*this)))) {}
  std::string peer;  // the client PC's address
  // The local connections go after the RPC system that hands out their components.
  std::vector<kj::Own<detail::ClientConnection>> local;
  kj::Own<capnp::MessageStream> stream;
  capnp::TwoPartyVatNetwork network;
  capnp::RpcSystem<capnp::rpc::twoparty::VatId> rpc;
  // Closes the connection when its client has called nothing within the first call's time-out
  // of its handshake's end; dropped at the first call.
  kj::Promise<void> silence = nullptr;
  bool called = false;                // its client has called since the handshake
  kj::Promise<void> ended = nullptr;  // the connection's end, seen from its network
};

kj::Promise<void> RemoteFactory::lockServer(LockServerContext context) {
  owner_.silence = nullptr;
  owner_.called = true;
  setStatus(context.getResults().initStatus(), E_ACCESSDENIED, "servers are not locked over the network");
  return kj::READY_NOW;
}

kj::Promise<void> RemoteFactory::serverInfo(ServerInfoContext context) {
  owner_.silence = nullptr;
  owner_.called = true;
  setStatus(context.getResults().initStatus(), E_ACCESSDENIED, "not over the network");
  return kj::READY_NOW;
}

kj::Promise<void> RemoteFactory::createInstance(CreateInstanceContext context) {
  owner_.silence = nullptr;
  owner_.called = true;
  auto params = context.getParams();
  std::string name = params.getClsid();
  auto iid = params.getIid();
  platform::registry::SettingsStore store;
  auto entry = ClassTable(store).find(name);
  if (!entry || !entry->remoteServerName.empty()) {
    // A class this PC does not serve itself is never passed on to a third PC.
    setStatus(context.getResults().initStatus(), REGDB_E_CLASSNOTREG,
              "class " + name + " is not in the class table of this PC");
    return kj::READY_NOW;
  }
  auto& owner = owner_;
  // The local server counts the creation against the client PC, not against this process that
  // every PC shares.
  return detail::createOnLoop(entry->clsid, iid, owner.peer).then([&owner, context](detail::LoopInstance made) mutable {
    auto results = context.getResults();
    setStatus(results.initStatus(), made.code, made.errorText);
    KJ_IF_MAYBE (object, made.object) {
      results.setObject(kj::mv(*object));
      if (made.connection)
        owner.local.push_back(kj::mv(made.connection));
    }
    // Only a connection that carries a component is kept; a refused one closes on a later
    // turn, outside its own answer.
    if (made.connection)
      ServerLoop::current().tasks().add(kj::evalLater([connection = kj::mv(made.connection)] {}));
  });
}

// The address of a connection's far end, without its port ("192.0.2.7", "::1").
std::string peerAddress(kj::AsyncIoStream& stream) {
  sockaddr_storage address{};
  kj::uint length = sizeof address;
  stream.getpeername(reinterpret_cast<sockaddr*>(&address), &length);
  char text[INET6_ADDRSTRLEN] = "?";
  if (address.ss_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  else if (address.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
  return text;
}

class Activator {
 public:
  Activator(ServerLoop& loop, detail::TlsSetup& tls)
      : loop_(loop),
        tls_(tls),
        admission_(loop.settings().peerConnectionLimit, loop.settings().peerConnectionsPerMinute) {}

  kj::Promise<void> acceptLoop(kj::ConnectionReceiver& receiver) {
    return loop_.acceptEach(receiver, [this](kj::AuthenticatedStream s) { admit(kj::mv(s)); });
  }

 private:
  // One client PC's place: its handshake, then its connection once the handshake is done.
  struct Slot {
    std::string address;  // the PC's, without the port
    std::string peer;     // as kj names it, with the port
    kj::Promise<void> handshake = nullptr;
    kj::Own<RemoteConnection> connection;
    // Nothing called yet: its handshake is under way, or its client has not called since.
    bool silent() const { return !connection || !connection->called; }
  };

  void admit(kj::AuthenticatedStream s) {
    auto peer = std::string(s.peerIdentity->toString().cStr());
    // A peer is its PC, whatever port it came from; its handshake counts as one of its connections.
    const std::string address = peerAddress(*s.stream);
    // Handshakes under way count against the limit as connections do; a full activator makes
    // room by closing a place that has called nothing yet, so that connections that never
    // finish their handshake or never call keep no client out, however often they come again.
    std::optional<std::uint64_t> displaced;
    if (slots_.size() >= loop_.settings().connectionLimit) {
      std::vector<HeldConnection> held;
      for (const auto& [id, slot] : slots_) held.push_back({id, slot.address, slot.silent()});
      displaced = connectionToDisplace(held);
      if (!displaced) {
        logLine("refused a connection from " + peer + ": already " + std::to_string(slots_.size()) + " connections");
        return;
      }
    }
    if (auto refusal = admission_.admit(address, loop_.steadyNow())) {
      logLine("refused a connection from " + peer + ": " + *refusal);
      return;
    }
    if (displaced) {
      const auto& victim = slots_.at(*displaced);
      logLine("ended the connection of " + victim.peer + ": " +
              (victim.connection ? "it had called nothing" : "its handshake was not done") +
              " and the activator is full; its place goes to " + peer);
      end(*displaced);
    }
    const auto id = nextId_++;
    auto& slot = slots_[id];
    slot.address = address;
    slot.peer = peer;
    // The handshake of one peer never holds up the others; a silent one is given up.
    slot.handshake = loop_.timer()
                         .timeoutAfter(30 * kj::SECONDS, tls_.context().wrapServer(kj::mv(s)))
                         .then([this, id](kj::AuthenticatedStream secured) { connected(id, kj::mv(secured)); },
                               [this, id](kj::Exception&& e) {
                                 auto it = slots_.find(id);
                                 if (it != slots_.end())
                                   logLine("refused " + it->second.peer + ": " + e.getDescription().cStr());
                                 // Not from inside the handshake's own promise.
                                 loop_.tasks().add(kj::evalLater([this, id] { end(id); }));
                               })
                         .eagerlyEvaluate([this, id](kj::Exception&& e) {
                           logLine(std::string("a connection failed: ") + e.getDescription().cStr());
                           loop_.tasks().add(kj::evalLater([this, id] { end(id); }));
                         });
  }

  void connected(std::uint64_t id, kj::AuthenticatedStream secured) {
    auto it = slots_.find(id);
    if (it == slots_.end())
      return;
    auto& slot = it->second;
    capnp::ReaderOptions options;
    options.traversalLimitInWords = loop_.settings().messageLimit / sizeof(capnp::word);
    auto c = kj::heap<RemoteConnection>(kj::mv(secured.stream), options, slot.address);
    c->ended = c->network.onDisconnect()
                   .then([this, id] { loop_.tasks().add(kj::evalLater([this, id] { end(id); })); })
                   .eagerlyEvaluate([](kj::Exception&&) {});
    const auto wait = loop_.settings().firstCallTimeout;
    c->silence = loop_.timer()
                     .afterDelay(wait.count() * kj::MILLISECONDS)
                     .then([this, id, peer = slot.peer, wait] {
                       logLine("ended the connection of " + peer + ": nothing called within " +
                               std::to_string(wait.count()) + " ms");
                       loop_.tasks().add(kj::evalLater([this, id] { end(id); }));
                     })
                     .eagerlyEvaluate(nullptr);
    slot.connection = kj::mv(c);
  }

  // The place is gone (its handshake failed or was given up, its connection ended): it and its
  // PC's count are free.
  void end(std::uint64_t id) {
    auto it = slots_.find(id);
    if (it == slots_.end())
      return;
    admission_.ended(it->second.address);
    slots_.erase(it);
  }

  ServerLoop& loop_;
  detail::TlsSetup& tls_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Slot> slots_;  // in the order of admission
  PeerAdmission admission_;
};

// "*" (every address) or a numeric IPv4 or IPv6 address of this PC.
bool isAddress(const std::string& text) {
  in6_addr v6{};
  in_addr v4{};
  return text == "*" || ::inet_pton(AF_INET, text.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, text.c_str(), &v6) == 1;
}

int activatorMain(int argc, char** argv) {
  const cli::Program program("corvane-activator", kUsage);
  // --help, -h and --version are answered wherever they stand, before any other word is read.
  if (int code = 0; program.answerStandardOption(argc, argv, &code))
    return code;
  std::string listen = "*";
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--listen") {
      if (i + 1 >= argc)
        return program.usageError("--listen needs an address");
      listen = argv[++i];
      if (!isAddress(listen))
        return program.usageError("--listen " + listen + ": not an address (give one such as 192.0.2.7, ::1 or *)");
      continue;
    }
    return program.usageError((a.starts_with("-") ? "unknown option " : "unexpected argument ") + std::string(a));
  }
  ::signal(SIGPIPE, SIG_IGN);
  try {
    auto settings = ComSettings::read();
    settings.requireUsable({"Remote Access", "Port"});
    if (!settings.remoteAccess) {
      std::cerr << "corvane-activator: remote access is off (setting \"Remote Access\" is not 1)\n";
      return 1;
    }
    detail::TlsSetup tls(settings, true);
    // The servers take the word of this process alone that a creation is for another PC.
    run::prepare(settings);
    auto record = run::ActivatorRecord::take();
    if (!record) {
      const auto holder = run::ActivatorRecord::holder();
      std::cerr << "corvane-activator: another activator"
                << (holder ? " (process " + std::to_string(*holder) + ")" : std::string())
                << " creates this PC's classes for other PCs\n";
      return 1;
    }
    kj::UnixEventPort::captureSignal(SIGTERM);
    kj::UnixEventPort::captureSignal(SIGINT);
    auto io = kj::setupAsyncIo();
    ServerLoop loop(io, settings);
    auto address = io.provider->getNetwork().parseAddress(listen, settings.port).wait(io.waitScope);
    auto receiver = address->listen();
    Activator activator(loop, tls);
    loop.tasks().add(activator.acceptLoop(*receiver));
    logLine("listening on " + listen + ":" + std::to_string(settings.port));
    std::cout << "listening on port " << receiver->getPort() << std::endl;
    io.unixEventPort.onSignal(SIGTERM).exclusiveJoin(io.unixEventPort.onSignal(SIGINT)).wait(io.waitScope);
    logLine("ended: close request");
    return 0;
  } catch (const ComError& e) {
    std::cerr << "corvane-activator: " << e.what() << "\n";
  } catch (const kj::Exception& e) {
    std::cerr << "corvane-activator: " << e.getDescription().cStr() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "corvane-activator: " << e.what() << "\n";
  }
  return 1;
}

}  // namespace
}  // namespace platform::com

int main(int argc, char** argv) {
  return platform::com::activatorMain(argc, argv);
}
