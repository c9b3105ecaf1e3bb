#include "platform/com/Runtime.h"

#include <poll.h>
#include <signal.h>

#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/com/Delivery.h"
#include "platform/com/HResult.h"
#include "platform/com/Log.h"
#include "platform/com/LoopInbox.h"

namespace platform::com::detail {

namespace {

class LogErrors : public kj::TaskSet::ErrorHandler {
 public:
  void taskFailed(kj::Exception&& e) override { logLine("RPC thread: " + std::string(e.getDescription().cStr())); }
};

HRESULT codeOf(const kj::Exception& e) {
  return e.getType() == kj::Exception::Type::DISCONNECTED ? RPC_E_DISCONNECTED : E_FAIL;
}

ComError failureOf(const kj::Exception& e, const std::string& what) {
  return ComError(codeOf(e), what + ": " + std::string(e.getDescription().cStr()));
}

// Whether this thread runs the RPC loop now.
thread_local bool drivingLoop = false;
// This thread has an event loop of its own (a server's), so it cannot enter the RPC loop.
thread_local bool hasOwnLoop = false;

struct Driving {
  Driving() { drivingLoop = true; }
  ~Driving() { drivingLoop = false; }
  Driving(const Driving&) = delete;
  Driving& operator=(const Driving&) = delete;
};

std::string linkOf(const std::filesystem::path& fd) {
  std::error_code ec;
  auto target = std::filesystem::read_symlink(fd, ec);
  return ec ? std::string() : target.string();
}

// The epoll sets this process has open.
std::set<int> epollSets() {
  std::set<int> fds;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec))
    if (linkOf(entry.path()) == "anon_inode:[eventpoll]")
      fds.insert(std::atoi(entry.path().filename().c_str()));
  return fds;
}

// The epoll set that a UnixEventPort made between the two snapshots: new, and watching
// just the port's own wake-up eventfd and signalfd. -1 when there is no such one set.
int portEpollSet(const std::set<int>& before, const std::set<int>& after) {
  int found = -1;
  for (int fd : after) {
    if (before.count(fd))
      continue;
    if (found >= 0)
      return -1;
    found = fd;
  }
  if (found < 0)
    return -1;
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(found));
  std::multiset<std::string> watched;
  for (std::string word; info >> word;) {
    if (word != "tfd:")
      continue;
    int fd = -1;
    info >> fd;
    watched.insert(linkOf("/proc/self/fd/" + std::to_string(fd)));
  }
  return watched == std::multiset<std::string>{"anon_inode:[eventfd]", "anon_inode:[signalfd]"} ? found : -1;
}

// kj keeps a thread's event loop to itself; the loop's executor knows it. An explicit
// instantiation may name a private member, so this one hands out Executor::getLoop.
using GetLoop = kj::EventLoop& (kj::Executor::*)() const;
kj::EventLoop& loopOf(const kj::Executor& executor);
template <GetLoop member>
struct LoopOf {
  friend kj::EventLoop& loopOf(const kj::Executor& executor) { return (executor.*member)(); }
};
template struct LoopOf<&kj::Executor::getLoop>;

enum class Holder { nobody, rpcThread, caller };

// How long the RPC thread, waiting for callers to leave the loop, waits before it looks
// again: what arrives just after a call may wait this long.
constexpr std::chrono::milliseconds kLookAgain{1};

// Whether a timer due at `next` comes before `planned` (nothing: never).
bool earlier(const kj::Maybe<kj::TimePoint>& next, const kj::Maybe<kj::TimePoint>& planned) {
  KJ_IF_MAYBE (n, next) {
    KJ_IF_MAYBE (p, planned) {
      return *n < *p;
    }
    return true;
  }
  return false;
}

}  // namespace

struct Runtime::Impl {
  // The loop and what lives on it: touched only by the thread that holds the loop.
  kj::UnixEventPort* port = nullptr;
  kj::EventLoop* loop = nullptr;
  kj::AsyncIoContext* io = nullptr;
  LoopInbox* inbox = nullptr;
  kj::TaskSet* tasks = nullptr;
  // The port's epoll set, which the idle RPC thread watches without holding the loop;
  // -1: not found, and then only the RPC thread runs the loop.
  int epollSet = -1;

  std::mutex mutex;
  std::condition_variable released;   // the RPC thread left the loop
  Holder holder = Holder::rpcThread;  // guarded by mutex
  bool rpcIdle = false;               // the RPC thread waits in poll(); guarded by mutex
  kj::Maybe<kj::TimePoint> rpcWakes;  // its next timer then; guarded by mutex

  kj::TimerImpl& timer() { return static_cast<kj::TimerImpl&>(port->getTimer()); }

  // Runs what is ready on the loop and what the sockets hold, until nothing is left.
  void runReady() {
    loop->run();
    port->poll();
    while (loop->isRunnable()) {
      loop->run();
      port->poll();
    }
  }

  // The RPC thread (which stays in the loop's scope): runs the loop whenever it is free
  // and something is ready.
  void serve() {
    for (;;) {
      {
        std::unique_lock lock(mutex);
        // While callers take turns on the loop the thread stays out of their way: a caller
        // does not wake it when it leaves, so it looks again every so often.
        while (holder != Holder::nobody) released.wait_for(lock, kLookAgain);
        holder = Holder::rpcThread;
        rpcIdle = false;
      }
      kj::Maybe<kj::TimePoint> next;
      int timeout = -1;
      {
        Driving driving;
        runReady();
        next = timer().nextEvent();
        KJ_IF_MAYBE (ms, timer().timeoutToNextEvent(kj::systemPreciseMonotonicClock().now(), kj::MILLISECONDS,
                                                    static_cast<std::uint64_t>(INT_MAX))) {
          timeout = static_cast<int>(*ms);
        }
      }
      {
        std::lock_guard lock(mutex);
        holder = Holder::nobody;
        rpcIdle = true;
        rpcWakes = next;
      }
      released.notify_all();
      pollfd ready{epollSet, POLLIN, 0};
      ::poll(&ready, 1, timeout);
    }
  }

  // Takes the loop for a caller; false when another caller has it (or none may).
  bool holdForCaller() {
    if (epollSet < 0 || hasOwnLoop)
      return false;
    std::unique_lock lock(mutex);
    for (;;) {
      if (holder == Holder::caller)
        return false;
      if (holder == Holder::nobody) {
        holder = Holder::caller;
        return true;
      }
      released.wait(lock);  // the RPC thread is running a turn
    }
  }

  // Gives the loop back; wakes the RPC thread when it waits in poll() for a later timer
  // than one set meanwhile. (When it waits for the loop, it looks again by itself.)
  void releaseFromCaller(const kj::Maybe<kj::TimePoint>& next) {
    bool wake;
    {
      std::lock_guard lock(mutex);
      holder = Holder::nobody;
      wake = rpcIdle && earlier(next, rpcWakes);
    }
    if (wake)
      port->wake();
  }

  // Runs the call on this thread: sends, then waits on the loop's sockets for the answer
  // (running whatever else arrives meanwhile). False when this thread has a loop of its own.
  bool callHere(const std::function<kj::Promise<void>()>& start, const std::string& what,
                std::optional<ComError>& error) {
    kj::Maybe<kj::TimePoint> next;
    {
      std::optional<kj::WaitScope> scope;
      try {
        scope.emplace(*loop);
      } catch (const kj::Exception&) {
        hasOwnLoop = true;
        releaseFromCaller(nullptr);
        return false;
      }
      Driving driving;
      bool done = false;
      auto call = kj::evalNow([&start] { return start(); })
                      .then([&done] { done = true; },
                            [&](kj::Exception&& e) {
                              error = failureOf(e, what);
                              done = true;
                            })
                      .eagerlyEvaluate(nullptr);
      loop->run();
      while (!done) {
        port->wait();
        loop->run();
      }
      next = timer().nextEvent();
    }
    releaseFromCaller(next);
    return true;
  }
};

Runtime& Runtime::instance() {
  // Made once and never destroyed: the RPC thread runs until the process ends.
  static Runtime* runtime = new Runtime();
  return *runtime;
}

Runtime::Runtime() : impl_(new Impl) {
  ::signal(SIGPIPE, SIG_IGN);
  std::promise<void> ready;
  std::thread([impl = impl_, &ready] {
    auto before = epollSets();
    auto io = kj::setupAsyncIo();
    impl->epollSet = portEpollSet(before, epollSets());
    LoopInbox inbox(io.unixEventPort);
    LogErrors errors;
    kj::TaskSet tasks(errors);
    auto running = inbox.run().eagerlyEvaluate(nullptr);
    impl->port = &io.unixEventPort;
    impl->loop = &loopOf(kj::getCurrentThreadExecutor());
    impl->io = &io;
    impl->inbox = &inbox;
    impl->tasks = &tasks;
    if (impl->epollSet < 0) {
      // Without the port's epoll set the RPC thread keeps the loop and every call goes
      // through it.
      Driving driving;
      ready.set_value();
      kj::NEVER_DONE.wait(io.waitScope);
    }
    {
      std::lock_guard lock(impl->mutex);
      impl->holder = Holder::nobody;
    }
    ready.set_value();
    impl->serve();
  }).detach();
  ready.get_future().wait();
}

bool Runtime::onRpcThread() const {
  return drivingLoop;
}

kj::AsyncIoContext& Runtime::io() {
  return *impl_->io;
}

void Runtime::post(std::function<void()> work) {
  if (onRpcThread()) {
    // Later, not inside whatever callback of a connection is running now.
    impl_->tasks->add(kj::evalLater([work = std::move(work)] { work(); }));
  } else {
    impl_->inbox->post(std::move(work));
  }
}

void Runtime::run(const std::function<kj::Promise<void>()>& start, const std::string& what) {
  if (onRpcThread())
    throw ComError(E_FAIL, what + ": a synchronous call cannot be made on the RPC thread; use the asynchronous form");
  auto* queue = dynamic_cast<PostedQueue*>(installedDelivery());
  if (queue && !queue->ownedByThisThread())
    queue = nullptr;

  // A thread without a queue of its own runs the loop itself when it is free: no hand-over
  // to the RPC thread and back.
  if (!queue && impl_->holdForCaller()) {
    std::optional<ComError> error;
    if (impl_->callHere(start, what, error)) {
      if (error)
        throw *error;
      return;
    }
  }

  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;              // guarded by mutex
    std::optional<ComError> error;  // guarded by mutex
  };
  auto state = std::make_shared<State>();
  auto finish = [state, queue](std::optional<ComError> error) {
    auto set = [state, error = std::move(error)]() mutable {
      std::lock_guard lock(state->mutex);
      state->error = std::move(error);
      state->done = true;
      state->cv.notify_all();
    };
    // Through the caller's own queue, so that deliveries posted before the answer run first.
    if (queue) {
      queue->post(std::move(set));
    } else {
      set();
    }
  };
  impl_->inbox->post([this, &start, &what, finish] {
    impl_->tasks->add(kj::evalNow([&start] { return start(); })
                          .then([finish]() { finish(std::nullopt); },
                                [finish, &what](kj::Exception&& e) { finish(failureOf(e, what)); }));
  });
  auto isDone = [&] {
    std::lock_guard lock(state->mutex);
    return state->done;
  };
  if (queue) {
    queue->runUntil(isDone);
  } else {
    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return state->done; });
  }
  std::lock_guard lock(state->mutex);
  if (state->error)
    throw *state->error;
}

}  // namespace platform::com::detail
