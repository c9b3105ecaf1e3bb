#include "RouterControl/host/kernel/mutex.h"

#include "RouterControl/host/kernel/detail/kernel.h"

namespace rtos {

using detail::Kernel;

Mutex::~Mutex() {
  delete hostWaiters_;
}

void Mutex::lockContended() {
  Kernel& kernel = Kernel::instance();
  for (;;) {
    if (state_.exchange(kContended, std::memory_order_acquire) == 0) {
      return;
    }
    {
      std::unique_lock lock(kernel.mutex);
      detail::Tcb* self = kernel.runningTask();
      const detail::TaskContext& context = detail::taskContext();
      const bool inHost = kernel.serialised() && self != nullptr && self->spawned && self->hasCpu &&
                          self->external == 0 && !context.inInterrupt && !self->deleteRequested;
      if (inHost) {
        // Waits only while the lock is still held with waiters marked: an unlock after the
        // exchange above either cleared the mark (looked at here under the kernel lock) or
        // takes the kernel lock to wake the waiters after this task has queued.
        if (state_.load(std::memory_order_relaxed) != kContended) {
          continue;
        }
        if (hostWaiters_ == nullptr) {
          hostWaiters_ = new detail::WaitQueue;
        }
        try {
          kernel.block(lock, *self, hostWaiters_, WAIT_FOREVER);
        } catch (const detail::TaskDeleted&) {
          // The task is to end: it takes the lock as any thread would, and ends at its next
          // host call (the request stays).
        }
        continue;
      }
    }
    state_.wait(kContended, std::memory_order_relaxed);
  }
}

void Mutex::wakeWaiters() {
  state_.notify_all();
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  if (hostWaiters_ != nullptr) {
    // All of them: each takes its turn at the lock, the first to run gets it.
    while (detail::Tcb* waiter = hostWaiters_->front()) {
      kernel.wake(*waiter, detail::WakeStatus::Ok);
    }
  }
}

}  // namespace rtos
