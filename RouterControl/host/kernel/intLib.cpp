#include "RouterControl/host/kernel/intLib.h"

#include <mutex>

#include "RouterControl/host/kernel/detail/kernel.h"

namespace rtos {

namespace {

std::recursive_mutex& interruptLock() {
  static auto* lock = new std::recursive_mutex;  // shared by every thread for the whole run
  return *lock;
}

thread_local int lockDepth = 0;
thread_local bool inInterrupt = false;

}  // namespace

int intLock() {
  interruptLock().lock();
  return lockDepth++;
}

void intUnlock(int) {
  if (lockDepth > 0) {
    --lockDepth;
    interruptLock().unlock();
  }
}

bool intContext() {
  return inInterrupt;
}

void intRun(const std::function<void()>& routine) {
  int key = intLock();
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
  int depth = lockDepth;
  while (lockDepth > 0) {
    intUnlock(0);
  }
  return depth;
}

void retakeIntLock(int depth) {
  while (lockDepth < depth) {
    intLock();
  }
}

}  // namespace detail

}  // namespace rtos
