#include "RouterControl/host/kernel/intLib.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "RouterControl/host/kernel/detail/kernel.h"

namespace rtos {

namespace {

// Held by one task at a time, however deep it nests: the depth is the task's own (its
// context), so the lock belongs to the task that took it, not to the thread it runs on (a task
// that takes its turns on the carrier's thread may let it go there). Taken several times a
// tick, nearly always free: a word changed by one atomic step, and a futex only for a task
// that finds it held, which sleeps until it is let go.
class InterruptLock {
 public:
  void lock() {
    int expected = kFree;
    if (!state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire)) {
      wait();
    }
  }
  void unlock() {
    if (state_.exchange(kFree, std::memory_order_release) == kContended) {
      ::syscall(SYS_futex, reinterpret_cast<int*>(&state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
  }

 private:
  static constexpr int kFree = 0;
  static constexpr int kHeld = 1;
  static constexpr int kContended = 2;  // held, and some task may sleep on it
  void wait() {
    // Marked contended while it waits, so that the holder's unlock wakes a sleeper.
    while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
      ::syscall(SYS_futex, reinterpret_cast<int*>(&state_), FUTEX_WAIT_PRIVATE, kContended, nullptr, nullptr, 0);
    }
  }
  std::atomic<int> state_{kFree};
  static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
};

// Made before any code runs and never destroyed: every thread shares it for the whole run.
constinit InterruptLock interruptLockStorage;
InterruptLock& interruptLock() {
  return interruptLockStorage;
}

}  // namespace

int intLock() {
  detail::TaskContext& context = detail::taskContext();
  if (context.lockDepth == 0) {
    interruptLock().lock();
  }
  return context.lockDepth++;
}

void intUnlock(int) {
  detail::TaskContext& context = detail::taskContext();
  if (context.lockDepth > 0 && --context.lockDepth == 0) {
    interruptLock().unlock();
  }
}

bool intContext() {
  return detail::taskContext().inInterrupt;
}

void intRun(const std::function<void()>& routine) {
  int key = intLock();
  bool& inInterrupt = detail::taskContext().inInterrupt;
  bool outer = inInterrupt;
  inInterrupt = true;
  try {
    routine();
  } catch (...) {
    inInterrupt = outer;
    intUnlock(key);
    throw;
  }
  inInterrupt = outer;
  intUnlock(key);
}

namespace detail {

int releaseIntLock() {
  TaskContext& context = taskContext();
  const int depth = context.lockDepth;
  if (depth > 0) {
    context.lockDepth = 0;
    interruptLock().unlock();
  }
  return depth;
}

void retakeIntLock(int depth) {
  TaskContext& context = taskContext();
  if (depth > context.lockDepth) {
    if (context.lockDepth == 0) {
      interruptLock().lock();
    }
    context.lockDepth = depth;
  }
}

}  // namespace detail

}  // namespace rtos
