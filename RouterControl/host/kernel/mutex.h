#pragma once
// The lock for the board's own data. Under real time, and on any thread that is not a task
// holding the board's one processor, it is a plain mutex. Under virtual time a task that finds
// it held waits for it in the host: the holder (a task waiting in the host for its turn, or
// one that takes its turns on the same thread) can then run and let it go, where a wait
// outside the host would hold the processor and stop the board. RecursiveMutex may be taken
// again by the task that holds it: a task, not a thread, owns it. Both are capabilities of
// the thread-safety annotations, and LockGuard holds either for a scope as std::lock_guard
// does, in terms clang's analysis follows.

#include <atomic>
#include <cstdint>

#include "RouterControl/host/kernel/detail/taskContext.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rtos {

namespace detail {
struct WaitQueue;
}  // namespace detail

class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() {
    std::uint32_t free = 0;
    if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
      lockContended();
    }
  }
  bool try_lock() TRY_ACQUIRE(true) {
    std::uint32_t free = 0;
    return state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void unlock() RELEASE() {
    if (state_.exchange(0, std::memory_order_release) == kContended) {
      wakeWaiters();
    }
  }

 private:
  static constexpr std::uint32_t kHeld = 1;
  static constexpr std::uint32_t kContended = 2;  // held, and someone may wait for it

  void lockContended();
  void wakeWaiters();

  std::atomic<std::uint32_t> state_{0};
  detail::WaitQueue* hostWaiters_ = nullptr;  // tasks waiting in the host; made on first use
};

// A lock that its owner may take again. `Owner::Self()` names the one who holds it: a task's
// context (RecursiveMutex: a task, not a thread, owns it) or a thread (ThreadRecursiveMutex, for
// a lock taken again on one thread under another task's context). Inline: the status table's
// entries lock is taken several times a take. The inner mutex is held across calls, taken at the
// first level and let go at the last, which the analysis cannot follow.
template <typename Owner>
class CAPABILITY("mutex") BasicRecursiveMutex {
 public:
  void lock() ACQUIRE() NO_THREAD_SAFETY_ANALYSIS {
    const void* me = Owner::Self();
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return;
    }
    mutex_.lock();
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
  }
  bool try_lock() TRY_ACQUIRE(true) NO_THREAD_SAFETY_ANALYSIS {
    const void* me = Owner::Self();
    if (owner_.load(std::memory_order_relaxed) == me) {
      ++depth_;
      return true;
    }
    if (!mutex_.try_lock()) {
      return false;
    }
    owner_.store(me, std::memory_order_relaxed);
    depth_ = 1;
    return true;
  }
  void unlock() RELEASE() NO_THREAD_SAFETY_ANALYSIS {
    if (--depth_ == 0) {
      owner_.store(nullptr, std::memory_order_relaxed);
      mutex_.unlock();
    }
  }

 private:
  Mutex mutex_;
  std::atomic<const void*> owner_{nullptr};
  int depth_ = 0;
};

namespace detail {
struct TaskOwner {
  static const void* Self() { return &taskContext(); }
};
struct ThreadOwner {
  static const void* Self() {
    static thread_local const char mark = 0;  // its address names the thread
    return &mark;
  }
};
}  // namespace detail

using RecursiveMutex = BasicRecursiveMutex<detail::TaskOwner>;
using ThreadRecursiveMutex = BasicRecursiveMutex<detail::ThreadOwner>;

// Holds `mutex` from construction to destruction.
template <typename M>
class SCOPED_CAPABILITY LockGuard {
 public:
  explicit LockGuard(M& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~LockGuard() RELEASE() { mutex_.unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  M& mutex_;
};

}  // namespace rtos
