#pragma once
// The interrupt lock itself (see intLib.h), taken and given inline: a word changed by one
// atomic step while it is free, as it nearly always is.

#include <atomic>

namespace rtos::detail {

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
      wake();
    }
  }

 private:
  static constexpr int kFree = 0;
  static constexpr int kHeld = 1;
  static constexpr int kContended = 2;  // held, and some task may sleep on it
  // Marked contended while it waits, so that the holder's unlock wakes a sleeper.
  void wait();
  void wake();
  std::atomic<int> state_{kFree};
  static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
};

// Made before any code runs and never destroyed: every thread shares it for the whole run.
extern constinit InterruptLock interruptLock;

}  // namespace rtos::detail
