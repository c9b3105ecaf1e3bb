#include <capnp/rpc-twoparty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "platform/com/activation/Activation.h"

#include "platform/com/common/ClassTable.h"
#include "platform/com/activation/ClientConnection.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/ComSettings.h"
#include "platform/com/lane/Lane.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/server/Server.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/DetachedThread.h"
#include "platform/sys/LockFile.h"
#include "platform/sys/Process.h"

namespace platform::com::detail {

ProxyCore::ProxyCore(std::shared_ptr<ClientConnection> connection, capnp::Capability::Client object, std::string what)
    : connection_(std::move(connection)),
      object_(new capnp::Capability::Client(kj::mv(object))),
      what_(std::move(what)) {}

ProxyCore::~ProxyCore() {
  // Both belong to the RPC thread: the capability goes first, then the connection.
  Runtime::instance().post([object = object_, connection = std::move(connection_)]() mutable {
    delete object;
    connection.reset();
  });
}

void ProxyCore::keepError(std::string text) {
  std::lock_guard lock(mutex_);
  lastError_ = std::move(text);
}

std::optional<std::string> ProxyCore::takeError() {
  std::lock_guard lock(mutex_);
  auto text = std::move(lastError_);
  lastError_.reset();
  return text;
}

bool CallAnswer::take(schema::Status::Reader status) {
  hr_ = status.getCode();
  if (SUCCEEDED(hr_))
    return true;
  withText_ = status.hasErrorText();
  text_ = status.getErrorText();
  return false;
}

HRESULT CallAnswer::run(ProxyCore& core, const std::function<kj::Promise<void>()>& start) {
  try {
    Runtime::instance().run(start, core.what());
  } catch (const ComError& e) {
    hr_ = e.code();
    text_ = e.what();
    withText_ = true;
  }
  if (FAILED(hr_) && withText_)
    core.keepError(text_);
  return hr_;
}

HRESULT CallAnswer::send(ProxyCore& core, Ref<kj::Own<capnp::RequestHook>(capnp::Capability::Client&)> make,
                         Ref<void(capnp::Response<capnp::AnyPointer>&)> read) {
  return run(core, [&]() -> kj::Promise<void> {
    auto sent = make(core.object())->send();
    return kj::implicitCast<kj::Promise<capnp::Response<capnp::AnyPointer>>&>(sent).then(
        [read](capnp::Response<capnp::AnyPointer>&& response) { read(response); });
  });
}

namespace {

// Servers this process started, each reaped the moment it ends by a thread that waits for it,
// so that none is left a zombie however long this process runs without starting another.
struct StartedServers {
  std::mutex mutex;
  std::map<pid_t, platform::sys::ProcessExit> ended;  // guarded by mutex

  void adopt(platform::sys::Process server) {
    platform::sys::StartDetached([this, server = std::move(server)]() mutable {
      const pid_t pid = server.pid();
      platform::sys::ProcessExit exit;
      try {
        exit = server.wait();
      } catch (const std::system_error&) {
        return;  // reaped elsewhere: nothing is left to wait for
      }
      std::lock_guard lock(mutex);
      ended[pid] = exit;
    });
  }
};

StartedServers& startedServers() {
  static auto* servers = new StartedServers;
  return *servers;
}

}  // namespace

namespace {

platform::sys::Process startServer(const ClassEntry& entry, const std::string& appId, const std::string& what) {
  try {
    return platform::sys::Process::start(
        entry.localServer, {"-Embedding"},
        {.outputFile = run::logPath(appId),
         .nullInput = true,
         .newSession = true,
         .environment = {std::string(run::kStarterVariable) + "=" + std::to_string(::getpid())}});
  } catch (const std::system_error& e) {
    throw ComError(CO_E_SERVER_EXEC_FAILURE, what + ": cannot start " + entry.localServer + ": " + e.code().message());
  }
}

}  // namespace

int connectOrStart(const ClassEntry& entry, const ComSettings& settings, const std::string& what) {
  const std::string appId = canonicalId(entry.appId.empty() ? entry.clsid : entry.appId);
  const auto socket = run::socketPath(appId);
  if (int fd = run::connectUnix(socket); fd >= 0)
    return fd;
  run::prepare(settings);
  // Two clients starting together start one server: the second waits here, then connects.
  auto startLock = platform::sys::LockFile::acquire(run::startLockPath(appId));
  if (int fd = run::connectUnix(socket); fd >= 0)
    return fd;
  if (entry.localServer.empty())
    throw ComError(REGDB_E_CLASSNOTREG, what + ": the class table names no program for it");
  std::optional<platform::sys::Process> server = startServer(entry, appId, what);
  const auto deadline = std::chrono::steady_clock::now() + settings.startTimeout;
  auto pause = std::chrono::milliseconds(2);
  constexpr int kRestarts = 8;
  int restarts = 0;
  for (;;) {
    if (int fd = run::connectUnix(socket); fd >= 0) {
      startedServers().adopt(std::move(*server));
      return fd;
    }
    if (auto exit = server->wait(std::chrono::milliseconds(0))) {
      {
        std::lock_guard lock(startedServers().mutex);
        startedServers().ended[server->pid()] = *exit;
      }
      // The instance that has just gone idle still holds its lock while it ends: start again
      // once it has let go of it, however long its end takes within the start time-out. A
      // free lock and the same answer again is a class whose program serves under another
      // class's instance, which would meet that lock for ever: a few restarts only.
      if (!exit->signalled && exit->code == kExitAlreadyRunning && restarts < kRestarts) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() > 0 && platform::sys::LockFile::acquireFor(run::instanceLockPath(appId), left)) {
          ++restarts;
          server = startServer(entry, appId, what);
          continue;
        }
      }
      throw ComError(CO_E_SERVER_EXEC_FAILURE,
                     what + ": the server " + entry.localServer + " ended at its start with " + exit->describe());
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      startedServers().adopt(std::move(*server));
      throw ComError(CO_E_SERVER_EXEC_FAILURE, what + ": the server " + entry.localServer + " did not listen on " +
                                                   socket.string() + " within the start time-out");
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

std::string describeLocal(const ClassEntry& entry) {
  return "class " + entry.clsid + " at " +
         run::socketPath(canonicalId(entry.appId.empty() ? entry.clsid : entry.appId)).string();
}

std::optional<platform::sys::ProcessExit> startedServerExit(pid_t pid) {
  std::lock_guard lock(startedServers().mutex);
  auto it = startedServers().ended.find(pid);
  if (it == startedServers().ended.end())
    return std::nullopt;
  return it->second;
}

std::shared_ptr<ProxyCore> createInstance(std::string_view clsidOrProgId, const std::optional<std::string>& host,
                                          std::uint64_t iid) {
  platform::registry::SettingsStore store;
  auto settings = ComSettings::read(store);
  auto entry = ClassTable(store).find(clsidOrProgId);
  // A class created on a named PC need not be in this PC's table.
  if (host && !host->empty())
    return createRemoteInstance(entry ? entry->clsid : std::string(clsidOrProgId), *host, settings, iid);
  if (!entry)
    throw ComError(REGDB_E_CLASSNOTREG, "class " + std::string(clsidOrProgId) + " is not in the class table");
  if (!entry->remoteServerName.empty())
    return createRemoteInstance(entry->clsid, entry->remoteServerName, settings, iid);

  const std::string what = describeLocal(*entry);
  const auto appId = canonicalId(entry->appId.empty() ? entry->clsid : entry->appId);
  // A server ends the moment it has gone idle; a connection it took just before closes without an
  // answer. A new connection then reaches a new server (or one that refuses again, a few times).
  constexpr int kAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    int fd = connectOrStart(*entry, settings, what);
    try {
      return createOver(
          [fd]() -> kj::Promise<kj::Own<kj::AsyncIoStream>> { return socketStream(Runtime::instance().reactor(), fd); },
          kj::Own<TlsSetup>(), entry->clsid, iid, what, settings);
    } catch (const ComError& e) {
      if (e.code() != RPC_S_SERVER_UNAVAILABLE)
        throw;
      // Connected, then closed without an answer: a server lets in only its own user and the
      // members of the settings' group, and says nothing to others.
      struct stat socket {};
      if (::stat(run::socketPath(appId).c_str(), &socket) == 0 &&
          !run::peerAllowed(::geteuid(), socket.st_uid, settings))
        throw ComError(E_ACCESSDENIED, "the server of " + std::string(clsidOrProgId) + " refused this user");
      if (attempt == kAttempts)
        throw;
    }
  }
}

std::shared_ptr<ProxyCore> createOver(const std::function<kj::Promise<kj::Own<kj::AsyncIoStream>>()>& open,
                                      kj::Own<TlsSetup> tls, const std::string& clsid, std::uint64_t iid,
                                      const std::string& what, const ComSettings& settings) {
  auto& runtime = Runtime::instance();
  std::shared_ptr<ClientConnection> connection;
  std::optional<capnp::Capability::Client> object;
  HRESULT hr = S_OK;
  std::string text;
  bool connected = false;
  try {
    runtime.run(
        [&]() -> kj::Promise<void> {
          return open().then([&](kj::Own<kj::AsyncIoStream> stream) {
            connected = true;
            capnp::ReaderOptions options;
            options.traversalLimitInWords = settings.messageLimit / sizeof(capnp::word);
            connection = std::make_shared<ClientConnection>(kj::mv(stream), options, settings.outstandingCallLimit);
            connection->tls = kj::mv(tls);
            auto req = connection->factory().createInstanceRequest();
            req.setClsid(clsid);
            req.setIid(iid);
            req.setUseLane(laneOf(*connection->stream) != nullptr);
            return req.send().then([&](auto&& response) {
              hr = response.getStatus().getCode();
              if (FAILED(hr)) {
                text = response.getStatus().getErrorText();
              } else {
                object = response.getObject();
                // A local server offers the component on the connection's lane too.
                KJ_IF_MAYBE (lane, laneOf(*connection->stream)) {
                  if (response.getLane() != 0 && lane->open())
                    object = Lane::client(kj::addRef(*lane), response.getLane(), kj::mv(*object));
                }
              }
            });
          });
        },
        what);
  } catch (const ComError& e) {
    // Not reached, or the connection broke before the answer (a refused peer).
    hr = !connected || e.code() == RPC_E_DISCONNECTED ? RPC_S_SERVER_UNAVAILABLE : e.code();
    text = e.what();
  }
  if (FAILED(hr) || !object) {
    // The connection and any answer belong to the RPC thread.
    auto leftovers =
        std::make_shared<std::pair<std::optional<capnp::Capability::Client>, std::shared_ptr<ClientConnection>>>(
            std::move(object), std::move(connection));
    runtime.post([leftovers]() mutable {
      leftovers->first.reset();
      leftovers->second.reset();
    });
    throw ComError(FAILED(hr) ? hr : E_FAIL, text.empty() ? what + ": " + hresultHex(hr) : text);
  }
  return std::make_shared<ProxyCore>(std::move(connection), std::move(*object), what);
}

}  // namespace platform::com::detail
