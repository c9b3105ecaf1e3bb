#include "RouterControl/host/kernel/intLib.h"

#include <mutex>
#include <type_traits>

#include "RouterControl/host/kernel/detail/kernel.h"

namespace rtos {

namespace {

// Held by one task at a time, however deep it nests: the depth is the task's own (its
// context), so the lock belongs to the task that took it, not to the thread it runs on.
// Made before any code runs and never destroyed: every thread shares it for the whole run,
// and taking it many times a tick asks no question of whether it was made yet.
static_assert(std::is_trivially_destructible_v<std::mutex>);
constinit std::mutex interruptLockStorage;
std::mutex& interruptLock() {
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
