#include "platform/com/activation/Runtime.h"

#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/com/common/Delivery.h"
#include "platform/com/transport/EpollPort.h"
#include "platform/com/common/HResult.h"
#include "platform/com/common/Log.h"
#include "platform/com/transport/LoopInbox.h"

namespace platform::com::detail {

// "The RPC thread", in this layer's comments, is whichever thread runs the client loop at the
// time: the runtime's own thread between calls, or a thread in a synchronous call, one at a
// time, each taking the loop over from the last. So a notify sink of a process without a
// Delivery may run on a thread that waits in a synchronous call of its own, as it would run
// on the runtime's thread while that call waited.

namespace {

class LogErrors : public kj::TaskSet::ErrorHandler {
 public:
  void taskFailed(kj::Exception&& e) override { logLine("RPC thread: " + std::string(e.getDescription().cStr())); }
};

HRESULT codeOf(const kj::Exception& e) {
  return e.getType() == kj::Exception::Type::DISCONNECTED ? RPC_E_DISCONNECTED : E_FAIL;
}

// Whether this thread runs the loop now.
thread_local bool runningLoop = false;
// This thread has a kj loop of its own (a server's), so it cannot enter ours.
thread_local bool ownLoop = false;

}  // namespace

struct Runtime::Impl {
  EpollPort port;
  kj::EventLoop loop{port};
  LogErrors errors;
  // Made on the loop, by the RPC thread, before anyone else can take it.
  kj::Own<LoopInbox> inbox;
  kj::Own<kj::TaskSet> tasks;
  kj::Promise<void> running = nullptr;

  // The RPC thread's polls after a turn (serve): whether the last found more, and the turns
  // since the last was tried.
  static constexpr int kDrainTryEvery = 8;
  bool drainPays = true;
  int sinceDrainTried = 0;

  // Who runs the loop: one thread at a time.
  std::mutex mutex;
  bool taken = false;  // guarded by mutex
  // Whether another thread asked for the loop (a synchronous call) since the RPC thread last
  // looked; set under mutex, read by the RPC thread between its turns.
  std::atomic<bool> othersAsked{false};
  // The RPC thread's turns since another thread last asked for the loop. After a few, the thread
  // keeps the loop and sleeps on the set itself (keep): a process whose calls come in as a sink's
  // (a status subscriber's) then wakes once a turn, not on the wait outside and again on the set.
  static constexpr int kQuietTurnsBeforeKeeping = 2;
  int quietTurns = 0;

  // `outsideWaiter`: the RPC thread takes it, the only thread that waits outside: nobody is left
  // for the set's events to wake, so the port need not stop them.
  bool take(bool outsideWaiter = false) {
    std::lock_guard lock(mutex);
    if (!outsideWaiter)
      othersAsked.store(true, std::memory_order_relaxed);
    if (taken)
      return false;
    taken = true;
    port.taken(!outsideWaiter);
    return true;
  }
  // Work left queued and events that came meanwhile go to the RPC thread at once.
  // `polled`: the RPC thread lets go after polling the set (serve).
  void release(bool polled = false) {
    if (loop.isRunnable())
      port.wake();
    std::lock_guard lock(mutex);
    taken = false;
    port.released(polled);
  }

  // The RPC thread: sleeps while the loop has nothing to do or another thread runs it.
  void serve() {
    for (;;) {
      if (quietTurns >= kQuietTurnsBeforeKeeping && take(true)) {
        keep();
        continue;
      }
      port.waitOutside();
      if (!take(true))
        continue;  // the taker takes in the events, and lets go with the set watched again
      {
        // The set's events are taken in and what they bring is run, again while the set gave
        // as many as it gives at once. After a turn that took fewer, the set is polled once
        // more while such polls find more (a busy peer's next frames, which then cost one poll,
        // not the wait outside and a poll after it); once one finds nothing, only every few
        // turns, as a try. Otherwise the thread goes back to the wait outside, which wakes
        // for what came since: the kernel passes over the set's wake-up of events that were
        // taken in meanwhile.
        kj::WaitScope scope(loop);
        runningLoop = true;
        int took = port.pollCount();
        for (;;) {
          loop.run();
          const bool filled = took == EpollPort::kEventsAtOnce;
          if (!filled && !drainPays && ++sinceDrainTried < kDrainTryEvery)
            break;
          if (!filled)
            sinceDrainTried = 0;
          took = port.pollCount();
          if (!filled)
            drainPays = took > 0 && loop.isRunnable();
          if (took == 0)
            break;
        }
        runningLoop = false;
      }
      release(true);
      quietTurns = othersAsked.exchange(false, std::memory_order_relaxed) ? 0 : quietTurns + 1;
    }
  }

  // The RPC thread, having taken the loop, keeps it turn after turn, sleeping on the set, until
  // another thread asks for it. That thread finds the loop taken and posts its call to the inbox,
  // which wakes this one; so a process whose threads do make calls pays that hand-over on the
  // first call after a quiet spell, and the RPC thread then waits outside again, where each
  // call's thread can take the loop itself.
  void keep() {
    {
      kj::WaitScope scope(loop);
      runningLoop = true;
      do {
        port.wait();
        loop.run();
      } while (!othersAsked.load(std::memory_order_relaxed));
      runningLoop = false;
    }
    othersAsked.store(false, std::memory_order_relaxed);
    quietTurns = 0;
    release(true);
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
  std::thread([this, &ready] {
    auto& impl = *impl_;
    impl.take();
    {
      kj::WaitScope scope(impl.loop);
      impl.inbox = kj::heap<LoopInbox>(impl.port);
      impl.tasks = kj::heap<kj::TaskSet>(impl.errors);
      impl.running = impl.inbox->run().eagerlyEvaluate(nullptr);
    }
    impl.release();
    ready.set_value();
    impl.serve();
  }).detach();
  ready.get_future().wait();
}

bool Runtime::onRpcThread() const {
  return runningLoop;
}

Reactor& Runtime::reactor() {
  return impl_->port;
}

void Runtime::post(std::function<void()> work) {
  if (onRpcThread()) {
    // Later, not inside whatever callback of a connection is running now.
    impl_->tasks->add(kj::evalLater([work = std::move(work)] { work(); }));
  } else {
    impl_->inbox->post(std::move(work));
  }
}

// Runs the call on this thread when the loop is free; false when it is not (or this thread
// has a kj loop of its own), and nothing was done.
bool Runtime::runHere(const std::function<kj::Promise<void>()>& start, const std::string& what) {
  if (ownLoop || !impl_->take())
    return false;
  std::optional<ComError> error;
  {
    std::optional<kj::WaitScope> scope;
    try {
      scope.emplace(impl_->loop);
    } catch (const kj::Exception&) {
      ownLoop = true;
      impl_->release();
      return false;
    }
    runningLoop = true;
    try {
      kj::evalNow([&start] { return start(); }).wait(*scope);
      // What the answer left queued runs here, before the loop is let go: above all the call's
      // acknowledgement to the server, which leaves at once. Holding it back for the next call
      // (so that one send carries both) needed a timer set and called off on every call, and
      // on a virtual machine's clock that cost more than the send it saved.
      impl_->loop.run();
    } catch (const kj::Exception& e) {
      error = ComError(codeOf(e), what + ": " + std::string(e.getDescription().cStr()));
    }
    runningLoop = false;
  }
  impl_->release();
  if (error)
    throw *error;
  return true;
}

void Runtime::run(const std::function<kj::Promise<void>()>& start, const std::string& what) {
  if (onRpcThread())
    throw ComError(E_FAIL, what + ": a synchronous call cannot be made on the RPC thread; use the asynchronous form");
  auto* queue = dynamic_cast<PostedQueue*>(installedDelivery());
  if (queue && !queue->ownedByThisThread())
    queue = nullptr;
  // A thread serving a queue of its own waits on it, so that what is posted there during the
  // call runs: it hands the call over.
  if (!queue && runHere(start, what))
    return;

  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;              // guarded by mutex
    std::optional<ComError> error;  // guarded by mutex
  };
  auto state = std::make_shared<State>();
  auto finish = [state, queue](std::optional<ComError> error) {
    auto set = [state, error = std::move(error)]() mutable {
      {
        std::lock_guard lock(state->mutex);
        state->error = std::move(error);
        state->done = true;
      }
      // After the lock is let go, so the caller does not wake only to wait for it.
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
                                [finish, &what](kj::Exception&& e) {
                                  finish(ComError(codeOf(e), what + ": " + std::string(e.getDescription().cStr())));
                                }));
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
