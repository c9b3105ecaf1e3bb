#include "platform/com/activation/Presence.h"

#include <capnp/rpc-twoparty.h>
#include <strings.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/com/common/ComSettings.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/common/HResult.h"
#include "platform/com/common/Log.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/schema/presence.capnp.h"
#include "platform/sys/LockFile.h"

namespace platform::com {

namespace {

constexpr const char* kFolder = "programs";

class IgnoreErrors : public kj::TaskSet::ErrorHandler {
 public:
  void taskFailed(kj::Exception&&) override {}
};
IgnoreErrors ignoreErrors;

struct PeerConnection {
  PeerConnection(kj::Own<kj::AsyncIoStream> s, capnp::Capability::Client bootstrap)
      : stream(kj::mv(s)),
        network(*stream, capnp::rpc::twoparty::Side::SERVER),
        rpc(capnp::makeRpcServer(network, kj::mv(bootstrap))) {}
  kj::Own<kj::AsyncIoStream> stream;
  capnp::TwoPartyVatNetwork network;
  capnp::RpcSystem<capnp::rpc::twoparty::VatId> rpc;
};

// Requests of one connection, run once its client has its answers and has gone (or at the
// latest after a while): a close may end the program, which must not cut an answer short.
struct Pending {
  std::vector<std::function<void()>> actions;
  void runAll() {
    auto now = std::move(actions);
    actions.clear();
    for (auto& a : now) a();
  }
};

}  // namespace

struct PresencePublisher::State {
  std::string programName;
  std::uint64_t started = 0;
  Callbacks callbacks;
  ComSettings settings;
  std::filesystem::path path;
  int fd = -1;
  std::atomic<bool> live{true};  // false once the publisher is gone (checked on the UI thread)
  std::mutex mutex;
  std::vector<PublishedWindow> windows;  // guarded by mutex
  // On the RPC thread:
  kj::Own<FdWatch> listening;  // of fd, while connections are taken
  kj::Own<kj::TaskSet> tasks;
  std::map<std::uint64_t, kj::Own<PeerConnection>> connections;
  std::uint64_t nextConnection = 1;
};

namespace {

using State = PresencePublisher::State;

// Runs a raise or close request on the UI thread, then publishes the windows again.
void onUiThread(const std::shared_ptr<State>& state, std::string caption, bool raise) {
  deliver([state, caption = std::move(caption), raise] {
    if (!state->live)
      return;
    auto& act = raise ? state->callbacks.raise : state->callbacks.close;
    if (act)
      act(caption);
    if (state->live && state->callbacks.windows) {
      auto now = state->callbacks.windows();
      std::lock_guard lock(state->mutex);
      state->windows = std::move(now);
    }
  });
}

class PresenceServer final : public schema::Presence::Server {
 public:
  PresenceServer(std::shared_ptr<State> state, std::shared_ptr<Pending> pending)
      : state_(std::move(state)), pending_(std::move(pending)) {}

  kj::Promise<void> programName(ProgramNameContext context) override {
    auto r = context.getResults();
    r.setName(state_->programName);
    r.setPid(::getpid());
    r.setStarted(state_->started);
    return kj::READY_NOW;
  }
  kj::Promise<void> windows(WindowsContext context) override {
    std::lock_guard lock(state_->mutex);
    auto list = context.getResults().initWindows(static_cast<unsigned>(state_->windows.size()));
    for (unsigned i = 0; i < list.size(); ++i) {
      list[i].setCaption(state_->windows[i].caption);
      list[i].setState(static_cast<schema::WindowState>(state_->windows[i].state));
    }
    return kj::READY_NOW;
  }
  kj::Promise<void> raise(RaiseContext context) override { return act(context, true); }
  kj::Promise<void> close(CloseContext context) override { return act(context, false); }

 private:
  template <typename Context>
  kj::Promise<void> act(Context& context, bool raise) {
    std::string caption = context.getParams().getCaption();
    bool found = false;
    {
      std::lock_guard lock(state_->mutex);
      for (const auto& w : state_->windows) found = found || w.caption == caption;
    }
    if (found) {
      pending_->actions.push_back([state = state_, caption, raise] { onUiThread(state, caption, raise); });
      state_->tasks->add(
          detail::Runtime::instance().timer().afterDelay(2 * kj::SECONDS).then([pending = pending_] {
            pending->runAll();
          }));
    }
    context.getResults().setFound(found);
    return kj::READY_NOW;
  }
  std::shared_ptr<State> state_;
  std::shared_ptr<Pending> pending_;
};

// Takes an accepted connection (`fd`, owned) when its peer is of this program's user or group.
void admit(const std::shared_ptr<State>& state, int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0;
  if (!known || !run::peerAllowed(cred.uid, state->settings)) {
    ::close(fd);
    const std::string who = known ? "user " + std::to_string(cred.uid) : std::string("an unknown user");
    logLine("presence: refused a connection of " + who + ": not this program's user nor of its group");
    return;
  }
  auto id = state->nextConnection++;
  auto pending = std::make_shared<Pending>();
  auto c = kj::heap<PeerConnection>(socketStream(detail::Runtime::instance().reactor(), fd),
                                capnp::Capability::Client(kj::heap<PresenceServer>(state, pending)));
  state->tasks->add(c->network.onDisconnect().then([state, id, pending] {
    pending->runAll();
    state->tasks->add(kj::evalLater([state, id] { state->connections.erase(id); }));
  }));
  state->connections.emplace(id, kj::mv(c));
}

// Takes every connection waiting on the listening socket, then waits for the next.
kj::Promise<void> acceptLoop(std::shared_ptr<State> state) {
  for (;;) {
    int fd = ::accept4(state->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      admit(state, fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED)
      continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      logLine(std::string("presence: accept: ") + std::strerror(errno));
    return state->listening->whenReadable().then([state] { return acceptLoop(state); });
  }
}

// A program name as a file name of the run directory.
bool plainName(std::string_view name) {
  return !name.empty() && name.size() <= 200 && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Whether the program a presence socket is named after (<pid>.sock) still runs.
bool programRuns(const std::filesystem::path& socket) {
  const std::string stem = socket.stem().string();
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), pid);
  if (error != std::errc() || end != stem.data() + stem.size() || pid <= 0)
    return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Reaches the program at `socket` and runs `use` on its presence, at most two seconds;
// false when it cannot be reached, is refused, or fails. A socket whose program ended is
// removed.
bool withPresence(const std::filesystem::path& socket,
                  const std::function<kj::Promise<void>(schema::Presence::Client&)>& use) {
  struct stat st {};
  if (::lstat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
    return false;
  auto settings = ComSettings::read();
  if (!run::peerAllowed(st.st_uid, settings)) {
    logLine("presence: refused " + socket.string() + ": a socket of user " + std::to_string(st.st_uid));
    return false;
  }
  int fd = run::connectUnix(socket);
  if (fd < 0) {
    // Refused: its program ended, or has bound its socket and not yet begun to listen (a
    // program starting). Only the socket of a program that no longer runs goes.
    if (errno == ECONNREFUSED && !programRuns(socket)) {
      std::error_code ec;
      std::filesystem::remove(socket, ec);
    }
    return false;
  }
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || !run::peerAllowed(cred.uid, settings)) {
    ::close(fd);
    logLine("presence: refused " + socket.string() + ": its program is of another user");
    return false;
  }
  auto& runtime = detail::Runtime::instance();
  try {
    runtime.run(
        [&]() -> kj::Promise<void> {
          struct Client {
            kj::Own<kj::AsyncIoStream> stream;
            kj::Own<capnp::TwoPartyClient> rpc;
            schema::Presence::Client presence = nullptr;
          };
          auto c = kj::heap<Client>();
          c->stream = socketStream(runtime.reactor(), fd);
          c->rpc = kj::heap<capnp::TwoPartyClient>(*c->stream);
          c->presence = c->rpc->bootstrap().castAs<schema::Presence>();
          auto work = use(c->presence);
          return runtime.timer().timeoutAfter(2 * kj::SECONDS, kj::mv(work)).attach(kj::mv(c));
        },
        "program at " + socket.string());
  } catch (const ComError& e) {
    logLine(std::string("presence: skipped ") + e.what());
    return false;
  }
  return true;
}

// The next number of the run directory's start order.
std::uint64_t nextStart(const std::filesystem::path& dir) {
  auto path = dir / "started.lock";
  auto lock = platform::sys::LockFile::acquire(path);
  std::uint64_t last = 0;
  std::ifstream(path) >> last;
  lock.write(std::to_string(last + 1) + "\n");
  return last + 1;
}

std::optional<RunningProgram> ask(const std::filesystem::path& socket, std::uint64_t* started = nullptr) {
  RunningProgram p;
  bool ok = withPresence(socket, [&p, started](schema::Presence::Client& presence) {
    auto name = presence.programNameRequest().send().then([&p, started](auto&& r) {
      p.programName = r.getName();
      p.pid = r.getPid();
      if (started)
        *started = r.getStarted();
    });
    auto windows = presence.windowsRequest().send().then([&p](auto&& r) {
      for (auto w : r.getWindows())
        p.windows.push_back({w.getCaption(), static_cast<PublishedState>(w.getState())});
    });
    return name.then([windows = kj::mv(windows)]() mutable { return kj::mv(windows); });
  });
  if (!ok)
    return std::nullopt;
  return p;
}

std::filesystem::path socketOf(pid_t pid) {
  return run::directory() / kFolder / (std::to_string(pid) + ".sock");
}

bool request(const ProgramWindow& w, bool raise) {
  bool found = false;
  bool ok = withPresence(socketOf(w.pid), [&](schema::Presence::Client& presence) -> kj::Promise<void> {
    if (raise) {
      auto req = presence.raiseRequest();
      req.setCaption(w.window.caption);
      return req.send().then([&found](auto&& r) { found = r.getFound(); });
    }
    auto req = presence.closeRequest();
    req.setCaption(w.window.caption);
    return req.send().then([&found](auto&& r) { found = r.getFound(); });
  });
  return ok && found;
}

std::optional<ProgramWindow> find(const std::function<bool(const std::string&)>& match) {
  for (auto& p : ProgramWindows::Running())
    for (auto& w : p.windows)
      if (match(w.caption))
        return ProgramWindow{p.pid, p.programName, w};
  return std::nullopt;
}

}  // namespace

PresencePublisher::PresencePublisher(std::string programName, Callbacks callbacks)
    : state_(std::make_shared<State>()) {
  state_->programName = std::move(programName);
  state_->callbacks = std::move(callbacks);
  state_->settings = ComSettings::read();
  auto dir = run::prepareFolder(state_->settings, kFolder);
  state_->started = nextStart(dir);
  state_->path = dir / (std::to_string(::getpid()) + ".sock");
  // A socket of an ended program that had this process id.
  std::filesystem::remove(state_->path);
  try {
    state_->fd = run::listenUnix(state_->path, run::socketMode(state_->settings));
  } catch (const std::system_error& e) {
    throw ComError(E_FAIL, std::string("cannot publish this program's windows: ") + e.what());
  }
  refresh();
  auto state = state_;
  ::fcntl(state_->fd, F_SETFL, ::fcntl(state_->fd, F_GETFL) | O_NONBLOCK);
  detail::Runtime::instance().post([state] {
    state->tasks = kj::heap<kj::TaskSet>(ignoreErrors);
    state->listening = detail::Runtime::instance().reactor().watch(state->fd, Reactor::kRead);
    state->tasks->add(acceptLoop(state));
  });
}

PresencePublisher::~PresencePublisher() {
  state_->live = false;
  std::error_code ec;
  std::filesystem::remove(state_->path, ec);
  detail::Runtime::instance().post([state = state_] {
    state->connections.clear();
    state->tasks = nullptr;
    state->listening = nullptr;
    ::close(state->fd);
  });
}

void PresencePublisher::refresh() {
  if (!state_->callbacks.windows)
    return;
  auto now = state_->callbacks.windows();
  std::lock_guard lock(state_->mutex);
  state_->windows = std::move(now);
}

std::vector<RunningProgram> ProgramWindows::Running() {
  std::vector<std::pair<std::uint64_t, RunningProgram>> found;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(run::directory() / kFolder, ec)) {
    if (e.path().extension() != ".sock")
      continue;
    std::uint64_t started = 0;
    if (auto p = ask(e.path(), &started))
      found.emplace_back(started, std::move(*p));
  }
  // Start order: the order the programs began to publish.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RunningProgram> all;
  for (auto& [started, p] : found) all.push_back(std::move(p));
  return all;
}

std::optional<ProgramWindow> ProgramWindows::FindByTitle(std::string_view title) {
  return find([title](const std::string& caption) {
    return caption.size() == title.size() && ::strncasecmp(caption.data(), title.data(), title.size()) == 0;
  });
}

std::optional<ProgramWindow> ProgramWindows::FindByTitlePrefix(std::string_view prefix) {
  return find([prefix](const std::string& caption) { return caption.starts_with(prefix); });
}

std::optional<RunningProgram> ProgramWindows::PreviousInstance(const std::string& programName) {
  if (!plainName(programName))
    throw ComError(E_INVALIDARG, "\"" + programName + "\" cannot name a program");
  static std::mutex mutex;
  static std::map<std::string, platform::sys::LockFile> held;  // for the life of the process
  std::lock_guard lock(mutex);
  if (held.count(programName))
    return std::nullopt;
  auto dir = run::prepareFolder(ComSettings::read(), kFolder);
  auto path = dir / (programName + ".lock");
  if (auto mine = platform::sys::LockFile::tryAcquire(path)) {
    mine->write(std::to_string(::getpid()) + "\n");
    held.emplace(programName, std::move(*mine));
    return std::nullopt;
  }
  RunningProgram running;
  running.programName = programName;
  std::ifstream in(path);
  in >> running.pid;
  if (running.pid > 0)
    if (auto p = ask(socketOf(running.pid)))
      running.windows = std::move(p->windows);
  return running;
}

bool ProgramWindows::BringToFront(const ProgramWindow& window) {
  return request(window, true);
}

bool ProgramWindows::PostClose(const ProgramWindow& window) {
  return request(window, false);
}

}  // namespace platform::com
