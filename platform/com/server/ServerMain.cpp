// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <capnp/rpc-twoparty.h>
#include <fcntl.h>
#include <kj/async-unix.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

#include "cli/program.h"
#include "platform/com/common/ActivatorRecord.h"
#include "platform/com/lane/Lane.h"
#include "platform/com/common/Log.h"
#include "platform/com/server/NotificationList.h"
#include "platform/com/server/PeerAdmission.h"
#include "platform/com/transport/RpcGuard.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/Server.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/LockFile.h"

namespace platform::com {

void setStatus(schema::Status::Builder status, HRESULT code, std::string_view errorText) {
  status.setCode(code);
  if (FAILED(code))
    status.setErrorText(std::string(errorText.empty() ? "failed" : errorText));
}

void logEscapedFailure(const std::string& text) {
  logLine("a call failed: " + text);
}

kj::Promise<void> logEscapedFailures(kj::Promise<void> promise) {
  return promise.catch_([](kj::Exception&& e) {
    logEscapedFailure(e.getDescription().cStr());
    kj::throwFatalException(kj::mv(e));
  });
}

namespace {

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

void usage(std::ostream& out, const char* name) {
  out << "usage: " << name << " [-RegServer] [-UnregServer] [-Embedding]\n"
      << "  -RegServer    write this server's classes to the class table and end\n"
      << "  -UnregServer  remove them and end\n"
      << "  -Embedding    serve, started by a client; ends when no client uses it\n"
      << "Without switches the server serves until SIGTERM or `comtool stop`.\n"
      << "Switches may start with '-' or '/', in any letter case.\n";
}

// A server's classes are written to the class table, or removed from it, as one
// change of the machine hive: another process sees all of them or none, and the
// store's file is synced once rather than once a key.
void registerClasses(const ServerDescription& description) {
  platform::registry::SettingsStore store;
  platform::registry::SettingsStore::Transaction change(store, platform::registry::Hive::ClassesRoot);
  ClassTable table(store);
  auto program = std::filesystem::canonical("/proc/self/exe").string();
  std::vector<ClassRegistration> registrations;
  for (const auto& entry : description.classes) {
    table.registerServer(entry.registration, program);
    registrations.push_back(entry.registration);
  }
  if (description.scriptAppId.empty())
    table.registerAppIds(registrations, description.applicationName, program);
  else
    table.registerScriptAppId(registrations, description.scriptAppId, description.applicationName, program);
  change.commit();
}

void unregisterClasses(const ServerDescription& description) {
  platform::registry::SettingsStore store;
  platform::registry::SettingsStore::Transaction change(store, platform::registry::Hive::ClassesRoot);
  ClassTable table(store);
  auto program = std::filesystem::canonical("/proc/self/exe").string();
  for (const auto& entry : description.classes) {
    table.unregisterAppId(entry.registration.clsid, program);
    table.unregisterServer(entry.registration);
  }
  change.commit();
}

class ComServer;

// The class factory one client's connection sees.
class Factory final : public schema::ClassFactory::Server {
 public:
  Factory(ComServer& server, std::uint64_t connection) : server_(server), connection_(connection) {}
  kj::Promise<void> createInstance(CreateInstanceContext context) override;
  kj::Promise<void> lockServer(LockServerContext context) override;
  kj::Promise<void> serverInfo(ServerInfoContext context) override;

 private:
  ComServer& server_;
  std::uint64_t connection_;
};

struct Connection {
  Connection(std::uint64_t id, int pid, std::string peer, kj::Own<kj::AsyncIoStream> s, capnp::ReaderOptions options,
             kj::Own<Factory> factory)
      : id(id),
        pid(pid),
        peer(peer),
        stream(guardPeerMessages(
            kj::mv(s), options,
            [peer](kj::StringPtr why) { logLine("ended the connection of " + peer + ": " + why.cStr()); })),
        network(*stream, capnp::rpc::twoparty::Side::SERVER, options),
        rpc(capnp::makeRpcServer(network, capnp::Capability::Client(kj::mv(factory)))) {}
  std::uint64_t id;
  int pid;  // the client's process, as the system named it at the connect
  // What the admission counts it against: "process N", or "PC ADDRESS" once the activator
  // named the client PC it creates for over it.
  std::string peer;
  bool remote = false;
  kj::Own<capnp::MessageStream> stream;
  capnp::TwoPartyVatNetwork network;
  capnp::RpcSystem<capnp::rpc::twoparty::VatId> rpc;
  int locks = 0;  // lockServer(true) calls of this client not yet undone
  // Closes the connection when its client has called nothing within the first call's time-out;
  // dropped at the first call.
  kj::Promise<void> silence = nullptr;
  bool silent = true;                 // its client has called nothing yet
  kj::Promise<void> ended = nullptr;  // the connection's end, seen from its network
  // The messages exchanged with the client when the server last looked (PeerActivity), and
  // since when that holds with none of its calls under way: a connection that exchanged no
  // whole message for the quiet time, with no call of its client being answered, is quiet (see
  // ComServer::admit).
  std::uint64_t heard = 0;
  std::chrono::nanoseconds heardSince{0};
};

class ComServer {
 public:
  ComServer(ServerLoop& loop, const ServerDescription& description, bool embedding, std::filesystem::path socket)
      : loop_(loop),
        socket_(std::move(socket)),
        description_(description),
        embedding_(embedding),
        handLock_(!embedding),
        admission_(loop.settings().peerConnectionLimit, loop.settings().peerConnectionsPerMinute) {
    loop_.onPossiblyIdle = [this] { checkIdle(); };
  }
  ~ComServer() {
    loop_.onPossiblyIdle = nullptr;
    connections_.clear();
  }

  kj::Promise<void> stopped() { return kj::mv(stop_.promise); }

  // A server a client started ends as an idle one when that client never comes: it waits
  // for its server at most the start time-out, and may have ended or given up meanwhile. A
  // starter that names itself (`starter`, its process id) is waited for only while it lives.
  void expectTheStartingClient(std::optional<pid_t> starter) {
    if (!embedding_)
      return;
    const auto wait = loop_.settings().startTimeout;
    loop_.tasks().add(loop_.timer().afterDelay(wait.count() * kj::MILLISECONDS).then([this] { checkIdle(); }));
    if (starter)
      watchStarter(*starter);
  }

  kj::Promise<void> acceptLoop(kj::ConnectionReceiver& receiver) {
    return loop_.acceptEach(receiver, [this](kj::AuthenticatedStream s) { admit(kj::mv(s)); });
  }

  kj::Promise<void> closeRequests(int signal) {
    return loop_.io().unixEventPort.onSignal(signal).then([this, signal](siginfo_t&&) {
      logLine(std::string("close request (") + strsignal(signal) + ")");
      loop_.requestClose();
      handLock_ = false;
      checkIdle();
      return closeRequests(signal);
    });
  }

  kj::Promise<Created> create(std::string_view clsid, std::uint64_t iid, std::uint64_t connection) {
    for (const auto& entry : description_.classes) {
      if (!sameText(entry.registration.clsid, clsid))
        continue;
      try {
        auto connect = [connection](Created created) {
          if (created.component)
            created.component->setConnection(connection);
          return created;
        };
        // The promise keeps the function it is given as it is given: a local passed by name
        // would be called through a reference to this returned frame.
        if (entry.createAsync)
          return entry.createAsync(iid).then(kj::mv(connect));
        return connect(entry.create(iid));
      } catch (const std::exception& e) {
        logLine("creating " + entry.registration.clsid + " failed: " + e.what());
        Created failed;
        failed.errorText = e.what();
        return failed;
      }
    }
    Created none;
    none.code = CLASS_E_CLASSNOTAVAILABLE;
    none.errorText = "this server has no class " + std::string(clsid);
    return none;
  }

  // A call of the connection's client: it has spoken, and stays.
  void called(std::uint64_t connection) {
    auto it = connections_.find(connection);
    if (it != connections_.end()) {
      it->second->silence = nullptr;
      it->second->silent = false;
    }
  }

  // The activator creates for a client on another PC over a connection of its own: from its
  // first creation on, the connection counts against that PC, no longer against the activator,
  // so that one PC cannot take the slots every PC shares. Only the activator's word is taken:
  // the process holding its record, as the system names it. The refusal's text when the
  // connection is not the activator's or that PC is over its limits (the connection stays
  // counted as it was).
  struct Refusal {
    HRESULT code;
    std::string text;
  };
  std::optional<Refusal> createFor(std::uint64_t connection, const std::string& address) {
    auto it = connections_.find(connection);
    if (it == connections_.end())
      return Refusal{RPC_S_SERVER_UNAVAILABLE, "the connection has ended"};
    auto& c = *it->second;
    const std::string peer = "PC " + address;
    if (c.peer == peer)
      return std::nullopt;
    if (c.remote)
      return Refusal{RPC_S_SERVER_UNAVAILABLE, "this connection creates for " + c.peer};
    if (run::ActivatorRecord::holder() != std::optional<pid_t>(c.pid)) {
      logLine("refused a creation for " + peer + " by " + c.peer + ": only the activator creates for another PC");
      return Refusal{E_ACCESSDENIED, "refused a creation for " + peer + ": only the activator creates for another PC"};
    }
    if (auto refusal = admission_.transfer(c.peer, peer, loop_.steadyNow())) {
      logLine("refused a creation for " + peer + " (through " + c.peer + "): " + *refusal);
      return Refusal{RPC_S_SERVER_UNAVAILABLE, "refused a connection of " + peer + ": " + *refusal};
    }
    c.peer = peer;
    c.remote = true;
    return std::nullopt;
  }

  void lock(std::uint64_t connection, bool take) {
    auto it = connections_.find(connection);
    if (it == connections_.end())
      return;
    if (take) {
      ++it->second->locks;
    } else if (it->second->locks > 0) {
      --it->second->locks;
    }
    checkIdle();
  }

  // Offers a component made for a client on that client's lane; its id there, 0 when the
  // connection has no lane (see Lane.h). `served`: its server, called straight, or null.
  std::uint32_t offerOnLane(std::uint64_t connection, capnp::Capability::Client object,
                            capnp::Capability::Server* served) {
    auto it = connections_.find(connection);
    if (it == connections_.end())
      return 0;
    KJ_IF_MAYBE (lane, laneOf(*it->second->stream)) {
      if (lane->open())
        return lane->offer(kj::mv(object), served);
    }
    return 0;
  }

  void info(schema::ClassFactory::ServerInfoResults::Builder r) {
    r.setPid(::getpid());
    r.setConnections(static_cast<std::uint32_t>(connections_.size()));
    r.setComponents(static_cast<std::uint32_t>(loop_.liveComponents()));
    r.setSubscriptions(static_cast<std::uint32_t>(NotificationListBase::liveSubscriptions()));
    r.setEmbedding(embedding_);
  }

 private:
  void admit(kj::AuthenticatedStream s) {
    auto* local = dynamic_cast<kj::LocalPeerIdentity*>(s.peerIdentity.get());
    if (!local) {
      logLine("refused a connection of unknown origin");
      return;
    }
    auto creds = local->getCredentials();
    int pid = -1;
    KJ_IF_MAYBE (p, creds.pid) {
      pid = *p;
    }
    bool allowed = false;
    std::string who = "an unknown user";
    KJ_IF_MAYBE (u, creds.uid) {
      allowed = run::peerAllowed(*u, loop_.settings());
      who = "user " + std::to_string(*u);
    }
    if (!allowed) {
      logLine("refused a connection of " + who + " (process " + std::to_string(pid) +
              "): not this server's user nor of its group");
      return;
    }
    const std::string peer = "process " + std::to_string(pid);
    const auto now = loop_.steadyNow();
    noteWhatCame(now);
    // A full server makes room by closing a connection that has called nothing yet, or else one
    // that sent no whole message and got no answer for the quiet time and waits for none:
    // connections that never call, or call once and then say nothing or send a message they
    // never finish, however often they are opened again, never keep another client out; a
    // client whose call is being answered keeps its place however long the call takes.
    std::optional<std::uint64_t> displaced;
    if (connections_.size() >= loop_.settings().connectionLimit) {
      std::vector<HeldConnection> held;
      const auto quietTime = std::chrono::nanoseconds(loop_.settings().quietTime);
      for (auto& [id, c] : connections_) held.push_back({id, c->peer, c->silent, quiet(*c, now, quietTime)});
      displaced = connectionToDisplace(held);
      if (!displaced) {
        logLine("refused a connection of " + peer + ": already " + std::to_string(connections_.size()) +
                " connections");
        return;
      }
    }
    if (auto refusal = admission_.admit(peer, now)) {
      logLine("refused a connection of " + peer + ": " + *refusal);
      return;
    }
    if (displaced) {
      const auto& victim = *connections_.at(*displaced);
      logLine("ended the connection of " + victim.peer + ": the server is full and " +
              (victim.silent ? std::string("it had called nothing")
                             : "nothing had come from it for " + std::to_string(loop_.settings().quietTime.count()) +
                                   " ms or more") +
              "; its place goes to " + peer);
      loop_.disconnected(*displaced);
      drop(*displaced);
    }
    auto id = nextId_++;
    capnp::ReaderOptions options;
    options.traversalLimitInWords = loop_.settings().messageLimit / sizeof(capnp::word);
    auto c = kj::heap<Connection>(id, pid, peer, ownStream(kj::mv(s.stream)), options, kj::heap<Factory>(*this, id));
    c->heardSince = now;
    c->ended = c->network.onDisconnect()
                   .then([this, id]() {
                     loop_.disconnected(id);
                     // Not from inside the connection's own callback.
                     loop_.tasks().add(kj::evalLater([this, id] { end(id); }));
                   })
                   .eagerlyEvaluate([](kj::Exception&&) {});
    // A client that connects and says nothing holds a slot of every other client's: it has
    // the first call's time-out to make a call.
    const auto wait = loop_.settings().firstCallTimeout;
    c->silence = loop_.timer()
                     .afterDelay(wait.count() * kj::MILLISECONDS)
                     .then([this, id, peer, wait] {
                       logLine("ended the connection of " + peer + ": nothing called within " +
                               std::to_string(wait.count()) + " ms");
                       loop_.tasks().add(kj::evalLater([this, id] {
                         loop_.disconnected(id);
                         end(id);
                       }));
                     })
                     .eagerlyEvaluate(nullptr);
    connections_.emplace(id, kj::mv(c));
  }

  // Whether the connection is quiet at `now` (as noteWhatCame last saw it): none of its client's
  // calls is under way, and it exchanged no whole message for `quietTime`. A connection whose
  // messages are not known (not over a stream of our own) is never taken for quiet.
  static bool quiet(Connection& c, std::chrono::nanoseconds now, std::chrono::nanoseconds quietTime) {
    KJ_IF_MAYBE (activity, peerActivityOf(*c.stream)) {
      return activity->callsUnderWay == 0 && now - c.heardSince >= quietTime;
    }
    return false;
  }
  // Notes, at each connection's admission, what each client did since the last look: a
  // connection that exchanged a whole message since, or has a call under way, is heard from
  // `now` on. (A look at each admission is enough: the quiet ones are wanted only at an
  // admission, and a connection heard between two looks counts as heard at the later one, never
  // as quiet too early.)
  void noteWhatCame(std::chrono::nanoseconds now) {
    for (auto& [id, c] : connections_) {
      KJ_IF_MAYBE (activity, peerActivityOf(*c->stream)) {
        if (activity->exchanged != c->heard || activity->callsUnderWay > 0) {
          c->heard = activity->exchanged;
          c->heardSince = now;
        }
      }
    }
  }

  // The connection is gone: its slot and its peer's count are free.
  void end(std::uint64_t id) {
    drop(id);
    checkIdle();
  }
  void drop(std::uint64_t id) {
    auto it = connections_.find(id);
    if (it != connections_.end()) {
      admission_.ended(it->second->peer);
      connections_.erase(it);
    }
  }

  // The accepted socket under a stream of our own (see SocketStream.h); kj's goes.
  kj::Own<kj::AsyncIoStream> ownStream(kj::Own<kj::AsyncIoStream> accepted) {
    int fd = -1;
    KJ_IF_MAYBE (f, accepted->getFd()) {
      fd = ::fcntl(*f, F_DUPFD_CLOEXEC, 0);
    }
    if (fd < 0)
      return accepted;
    accepted = nullptr;
    return socketStream(loop_.io().unixEventPort, fd);
  }

  bool inUse() const {
    // An open connection counts too: its client is about to create, or holds a lock.
    return handLock_ || loop_.liveComponents() > 0 || !connections_.empty();
  }

  // An idle server stays the idle delay for a next client; one asked to close ends once its
  // clients are gone, without it.
  void checkIdle() {
    if (inUse() || stopping_)
      return;
    auto delay = loop_.settings().idleDelay;
    if (delay.count() == 0 || loop_.closeRequested()) {
      stop();
      return;
    }
    loop_.tasks().add(loop_.timer().afterDelay(delay.count() * kj::MILLISECONDS).then([this] {
      if (!inUse())
        stop();
    }));
  }

  void stop() {
    if (stopping_)
      return;
    stopping_ = true;
    // Off the socket's name at once: a client arriving now starts the next server rather than
    // connecting to this ending one.
    std::error_code ec;
    std::filesystem::remove(socket_, ec);
    stop_.fulfiller->fulfill();
  }

  void watchStarter(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
      if (errno == ESRCH)
        starterEnded();
      return;  // without process descriptors the start time-out alone ends the wait
    }
    starter_ = kj::AutoCloseFd(fd);
    starterWatch_ = kj::heap<kj::UnixEventPort::FdObserver>(loop_.io().unixEventPort, fd,
                                                            kj::UnixEventPort::FdObserver::OBSERVE_READ);
    // A process descriptor reads as ready once its process has ended.
    starterEnd_ = starterWatch_->whenBecomesReadable().then([this] { starterEnded(); }).eagerlyEvaluate(nullptr);
  }

  void starterEnded() {
    logLine("the client that started this server has ended");
    checkIdle();
  }

  ServerLoop& loop_;
  kj::AutoCloseFd starter_;
  kj::Own<kj::UnixEventPort::FdObserver> starterWatch_;
  kj::Promise<void> starterEnd_ = nullptr;  // goes before the watch it waits on
  std::filesystem::path socket_;
  const ServerDescription& description_;
  bool embedding_;
  bool handLock_;  // the lock of a server started by hand, given back by a close request
  bool stopping_ = false;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, kj::Own<Connection>> connections_;
  PeerAdmission admission_;
  kj::PromiseFulfillerPair<void> stop_ = kj::newPromiseAndFulfiller<void>();
};

kj::Promise<void> Factory::createInstance(CreateInstanceContext context) {
  server_.called(connection_);
  auto params = context.getParams();
  if (params.hasRemotePeer() && params.getRemotePeer().size() > 0) {
    if (auto refusal = server_.createFor(connection_, params.getRemotePeer().cStr())) {
      setStatus(context.getResults().initStatus(), refusal->code, refusal->text);
      return kj::READY_NOW;
    }
  }
  return server_.create(params.getClsid().cStr(), params.getIid(), connection_)
      .then([context, &server = server_, connection = connection_,
             useLane = params.getUseLane()](Created created) mutable {
        auto results = context.getResults();
        setStatus(results.initStatus(), created.code, created.errorText);
        KJ_IF_MAYBE (object, created.object) {
          if (useLane)
            results.setLane(server.offerOnLane(connection, *object, created.server));
          results.setObject(kj::mv(*object));
        }
      });
}

kj::Promise<void> Factory::lockServer(LockServerContext context) {
  server_.called(connection_);
  server_.lock(connection_, context.getParams().getLock());
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> Factory::serverInfo(ServerInfoContext context) {
  server_.called(connection_);
  auto results = context.getResults();
  setStatus(results.initStatus(), S_OK);
  server_.info(results);
  return kj::READY_NOW;
}

int serve(const ServerDescription& description, bool embedding) {
  auto settings = ComSettings::read();
  run::prepare(settings);
  // The starter names itself for this server only, never for the processes it starts.
  std::optional<pid_t> starter;
  if (const char* named = std::getenv(run::kStarterVariable)) {
    char* end = nullptr;
    const long pid = std::strtol(named, &end, 10);
    if (embedding && end != named && *end == '\0' && pid > 0)
      starter = static_cast<pid_t>(pid);
    ::unsetenv(run::kStarterVariable);
  }
  const std::string appId = canonicalId(description.scriptAppId.empty() ? description.classes.front().registration.clsid
                                                                        : description.scriptAppId);
  auto instanceLock = platform::sys::LockFile::tryAcquire(run::instanceLockPath(appId));
  if (!instanceLock) {
    // The holder wrote its process id on the lock's first line.
    std::ifstream holder(run::instanceLockPath(appId));
    long pid = 0;
    holder >> pid;
    std::cerr << programName() << ": already serving " << run::directory().parent_path().string();
    if (pid > 0)
      std::cerr << " (pid " << pid << ")";
    std::cerr << "\n";
    return kExitAlreadyRunning;
  }
  instanceLock->write(std::to_string(::getpid()) + "\n" + (embedding ? "embedding" : "manual") + "\n");
  useLogFile(run::logPath(appId).string());
  for (const auto& text : settings.refused) logLine(text + ": its default stands");
  // Only the holder of the instance lock replaces a socket file left by a killed server.
  const auto socket = run::socketPath(appId);
  std::filesystem::remove(socket);
  int fd = run::listenUnix(socket, run::socketMode(settings));

  kj::UnixEventPort::captureSignal(SIGTERM);
  kj::UnixEventPort::captureSignal(SIGINT);
  auto io = kj::setupAsyncIo();
  {
    ServerLoop loop(io, settings);
    ComServer server(loop, description, embedding, socket);
    auto receiver = io.lowLevelProvider->wrapListenSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
    loop.tasks().add(server.acceptLoop(*receiver));
    loop.tasks().add(server.closeRequests(SIGTERM));
    loop.tasks().add(server.closeRequests(SIGINT));
    logLine(std::string("serving ") + appId + (embedding ? " (started by a client)" : " (started by hand)"));
    server.expectTheStartingClient(starter);
    std::shared_ptr<void> serving;
    if (description.onServing)
      serving = description.onServing();
    server.stopped().wait(io.waitScope);
    serving.reset();
  }
  std::filesystem::remove(socket);
  logLine("ended: idle");
  return 0;
}

}  // namespace

ServerCommand standardCommandLine(const std::vector<std::string>& args) {
  ServerCommand command;
  for (const auto& a : args) {
    if (a == "--help" || a == "-h") {
      usage(std::cout, programName());
      command.exitCode = 0;
      return command;
    }
    if (a == "--version") {
      std::cout << programName() << " " << cli::buildIdentity() << "\n";
      command.exitCode = 0;
      return command;
    }
  }
  // The switches are words after '-' or '/'; a long option other than these is a mistake.
  for (const auto& a : args) {
    if (a.rfind("--", 0) == 0) {
      std::cerr << programName() << ": unknown option " << a << "\n";
      usage(std::cerr, programName());
      command.exitCode = 2;
      return command;
    }
  }
  // The switches, split at every '-' and '/', walked in order.
  std::string all;
  for (const auto& a : args) all += a + " ";
  std::vector<std::string> tokens;
  std::string token;
  for (char c : all + "-") {
    if (c == '-' || c == '/') {
      auto b = token.find_first_not_of(" \t");
      auto e = token.find_last_not_of(" \t");
      if (b != std::string::npos)
        tokens.push_back(token.substr(b, e - b + 1));
      token.clear();
    } else {
      token += c;
    }
  }
  for (const auto& t : tokens) {
    if (sameText(t, "UnregServer")) {
      command.registration.push_back(ServerCommand::Step::Unregister);
    } else if (sameText(t, "RegServer")) {
      command.registration.push_back(ServerCommand::Step::Register);
    } else if (sameText(t, "Embedding")) {
      command.embedding = true;
      break;
    }
  }
  return command;
}

int ServerMain(int argc, char** argv, const ServerDescription& description) {
  ::signal(SIGPIPE, SIG_IGN);
  try {
    const auto& read = description.commandLine ? description.commandLine : CommandLine(standardCommandLine);
    auto command = read(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (command.exitCode)
      return *command.exitCode;
    for (auto step : command.registration) {
      if (step == ServerCommand::Step::Register) {
        registerClasses(description);
      } else {
        unregisterClasses(description);
      }
    }
    if (!command.registration.empty())
      return 0;
    return serve(description, command.embedding);
  } catch (const std::exception& e) {
    std::cerr << programName() << ": " << e.what() << "\n";
    logLine(std::string("ended: ") + e.what());
    return 1;
  } catch (const kj::Exception& e) {
    std::cerr << programName() << ": " << e.getDescription().cStr() << "\n";
    return 1;
  }
}

}  // namespace platform::com
