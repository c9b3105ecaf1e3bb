#include "RouterControl/host/kernel/intLib.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "RouterControl/host/kernel/detail/kernel.h"

namespace rtos {

namespace detail {

constinit InterruptLock interruptLock;

void InterruptLock::wait() {
  while (state_.exchange(kContended, std::memory_order_acquire) != kFree) {
    ::syscall(SYS_futex, reinterpret_cast<int*>(&state_), FUTEX_WAIT_PRIVATE, kContended, nullptr, nullptr, 0);
  }
}

void InterruptLock::wake() {
  ::syscall(SYS_futex, reinterpret_cast<int*>(&state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace detail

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
    interruptLock.unlock();
  }
  return depth;
}

void retakeIntLock(int depth) {
  TaskContext& context = taskContext();
  if (depth > context.lockDepth) {
    if (context.lockDepth == 0) {
      interruptLock.lock();
    }
    context.lockDepth = depth;
  }
}

}  // namespace detail

}  // namespace rtos
