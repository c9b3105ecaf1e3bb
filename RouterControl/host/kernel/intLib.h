#pragma once
// Interrupt lock: one process-wide lock shared by tasks and the simulated interrupt
// handlers (watchdog, clock and board routines run holding it). It nests within a
// task and belongs to the task, not to the thread it runs on. A task that blocks in a
// host call while holding it lets it go and takes it back, as deep, when it continues,
// as a task switch re-enables interrupts.

#include <functional>

#include "RouterControl/host/kernel/detail/interruptLock.h"
#include "RouterControl/host/kernel/detail/taskContext.h"

namespace rtos {

// Returns the key for intUnlock. Inline: the board takes it some thirty times a take.
inline int intLock() {
  detail::TaskContext& context = detail::taskContext();
  if (context.lockDepth == 0) {
    detail::interruptLock.lock();
  }
  return context.lockDepth++;
}
inline void intUnlock(int) {
  detail::TaskContext& context = detail::taskContext();
  if (context.lockDepth > 0 && --context.lockDepth == 0) {
    detail::interruptLock.unlock();
  }
}

// Holds the interrupt lock for its scope, as intLock and intUnlock do, reading the task's
// context once: a task's context stays where it is while the task lives.
class IntLockGuard {
 public:
  IntLockGuard() : context_(detail::taskContext()) {
    if (context_.lockDepth == 0) {
      detail::interruptLock.lock();
    }
    ++context_.lockDepth;
  }
  ~IntLockGuard() {
    if (context_.lockDepth > 0 && --context_.lockDepth == 0) {
      detail::interruptLock.unlock();
    }
  }
  IntLockGuard(const IntLockGuard&) = delete;
  IntLockGuard& operator=(const IntLockGuard&) = delete;

 private:
  detail::TaskContext& context_;
};

// True while the calling task runs an interrupt routine.
bool intContext();

// Runs `routine` as an interrupt: interrupt lock held, interrupt context set. The
// board's simulated devices raise their interrupts through this.
void intRun(const std::function<void()>& routine);

}  // namespace rtos
