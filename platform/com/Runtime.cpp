#include "platform/com/Runtime.h"

#include <signal.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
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

}  // namespace

struct Runtime::Impl {
  std::thread::id threadId;
  kj::AsyncIoContext* io = nullptr;
  LoopInbox* inbox = nullptr;
  kj::TaskSet* tasks = nullptr;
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
    auto io = kj::setupAsyncIo();
    LoopInbox inbox(io.unixEventPort);
    LogErrors errors;
    kj::TaskSet tasks(errors);
    impl_->threadId = std::this_thread::get_id();
    impl_->io = &io;
    impl_->inbox = &inbox;
    impl_->tasks = &tasks;
    auto running = inbox.run();
    ready.set_value();
    running.wait(io.waitScope);
  }).detach();
  ready.get_future().wait();
}

bool Runtime::onRpcThread() const {
  return std::this_thread::get_id() == impl_->threadId;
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
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;              // guarded by mutex
    std::optional<ComError> error;  // guarded by mutex
  };
  auto state = std::make_shared<State>();
  auto* queue = dynamic_cast<PostedQueue*>(installedDelivery());
  if (queue && !queue->ownedByThisThread())
    queue = nullptr;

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
