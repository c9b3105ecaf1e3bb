#pragma once
// The lock for the board's own data. Under real time, and on any thread that is not a task
// holding the board's one processor, it is a plain mutex. Under virtual time a task that finds
// it held waits for it in the host: the holder (a task waiting in the host for its turn, or
// one that takes its turns on the same thread) can then run and let it go, where a wait
// outside the host would hold the processor and stop the board. RecursiveMutex may be taken
// again by the task that holds it: a task, not a thread, owns it.

#include <atomic>
#include <cstdint>

namespace rtos {

namespace detail {
struct WaitQueue;
struct TaskContext;
}  // namespace detail

class Mutex {
 public:
  Mutex() = default;
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() {
    std::uint32_t free = 0;
    if (!state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
      lockContended();
    }
  }
  bool try_lock() {
    std::uint32_t free = 0;
    return state_.compare_exchange_strong(free, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void unlock() {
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

class RecursiveMutex {
 public:
  void lock();
  bool try_lock();
  void unlock();

 private:
  Mutex mutex_;
  std::atomic<const detail::TaskContext*> owner_{nullptr};
  int depth_ = 0;
};

}  // namespace rtos
