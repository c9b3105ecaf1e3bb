#include "RouterControl/host/kernel/semLib.h"

#include <algorithm>

#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/logLib.h"

namespace rtos {

namespace detail {

struct Semaphore {
  enum class Kind { Binary, Mutex, Counting };
  Kind kind;
  int options;
  int count = 0;               // binary: 0 or 1
  std::shared_ptr<Tcb> owner;  // kept alive: a task may end holding the mutex
  int recursion = 0;
  WaitQueue queue;
};

}  // namespace detail

namespace {

using detail::Kernel;
using detail::Semaphore;
using detail::Tcb;
using detail::WakeStatus;

constexpr int kQueueMask = SEM_Q_FIFO | SEM_Q_PRIORITY;
constexpr int kKnownOptions = kQueueMask | SEM_DELETE_SAFE | SEM_INVERSION_SAFE;

SEM_ID create(Semaphore::Kind kind, int options, int count) {
  if ((options & ~kKnownOptions) != 0) {
    detail::fail(S_semLib_INVALID_OPTION);
    return nullptr;
  }
  if ((options & SEM_INVERSION_SAFE) != 0 && (kind != Semaphore::Kind::Mutex || (options & SEM_Q_PRIORITY) == 0)) {
    detail::fail(S_semLib_INVALID_OPTION);
    return nullptr;
  }
  auto* sem = new Semaphore{kind, options, count, {}, 0, {}};
  sem->queue.byPriority = (options & SEM_Q_PRIORITY) != 0;
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  kernel.addObject(sem);
  return sem;
}

bool inversionSafe(const Semaphore& sem) {
  return (sem.options & SEM_INVERSION_SAFE) != 0;
}

}  // namespace

SEM_ID semBCreate(int options, SEM_B_STATE initialState) {
  return create(Semaphore::Kind::Binary, options, initialState == SEM_FULL ? 1 : 0);
}

SEM_ID semMCreate(int options) {
  return create(Semaphore::Kind::Mutex, options, 0);
}

SEM_ID semCCreate(int options, int initialCount) {
  if (initialCount < 0) {
    detail::fail(S_semLib_INVALID_STATE);
    return nullptr;
  }
  return create(Semaphore::Kind::Counting, options, initialCount);
}

STATUS semDelete(SEM_ID sem) {
  Kernel& kernel = Kernel::instance();
  {
    std::lock_guard lock(kernel.mutex);
    if (!kernel.validObject(sem)) {
      return detail::fail(S_objLib_OBJ_ID_ERROR);
    }
    while (Tcb* waiter = sem->queue.front()) {
      kernel.wake(*waiter, WakeStatus::Deleted);
    }
    kernel.removeObject(sem);
  }
  delete sem;
  return OK;
}

STATUS semTake(SEM_ID sem, int timeoutTicks) {
  // The calling thread's own state: read once (only this thread changes it).
  const bool inInterrupt = detail::taskContext().inInterrupt;
  if (inInterrupt && timeoutTicks != NO_WAIT) {
    logMsg("semTake with a time-out in interrupt context\n");
    return detail::fail(S_intLib_NOT_ISR_CALLABLE);
  }
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  if (!kernel.validObject(sem)) {
    return detail::fail(S_objLib_OBJ_ID_ERROR);
  }
  Tcb& self = kernel.self(lock);
  // A task that stopped at its checkpoint let the lock go: the semaphore may be gone since.
  if (!inInterrupt && kernel.checkpoint(lock, self) && !kernel.validObject(sem)) {
    return detail::fail(S_objLib_OBJ_DELETED);
  }
  if (sem->kind == Semaphore::Kind::Mutex) {
    if (sem->owner == nullptr || sem->owner.get() == &self) {
      sem->owner = self.shared_from_this();
      ++sem->recursion;
      return OK;
    }
  } else if (sem->count > 0) {
    --sem->count;
    return OK;
  }
  if (timeoutTicks == NO_WAIT) {
    return detail::fail(S_objLib_OBJ_UNAVAILABLE);
  }
  if (sem->kind == Semaphore::Kind::Mutex && inversionSafe(*sem) && self.priority < sem->owner->priority) {
    kernel.setPriority(*sem->owner, self.priority);
  }
  switch (kernel.block(lock, self, &sem->queue, timeoutTicks)) {
    case WakeStatus::Ok:
      return OK;  // a give handed the semaphore to this task
    case WakeStatus::Deleted:
      return detail::fail(S_objLib_OBJ_DELETED);
    default:
      return detail::fail(S_objLib_OBJ_TIMEOUT);
  }
}

STATUS semGive(SEM_ID sem) {
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  if (!kernel.validObject(sem)) {
    return detail::fail(S_objLib_OBJ_ID_ERROR);
  }
  if (sem->kind == Semaphore::Kind::Mutex) {
    Tcb& self = kernel.self(lock);
    if (sem->owner.get() != &self) {
      return detail::fail(S_semLib_INVALID_OPERATION);
    }
    if (--sem->recursion > 0) {
      return OK;
    }
    if (inversionSafe(*sem) && self.priority != self.basePriority) {
      kernel.setPriority(self, self.basePriority);
    }
    Tcb* next = sem->queue.front();
    sem->owner = next != nullptr ? next->shared_from_this() : nullptr;
    if (sem->owner != nullptr) {
      sem->recursion = 1;
      kernel.wake(*sem->owner, WakeStatus::Ok);
      if (next = sem->queue.front(); next != nullptr && inversionSafe(*sem) && next->priority < sem->owner->priority) {
        kernel.setPriority(*sem->owner, next->priority);
      }
    }
    return OK;
  }
  if (Tcb* waiter = sem->queue.front()) {
    kernel.wake(*waiter, WakeStatus::Ok);
  } else if (sem->kind == Semaphore::Kind::Binary) {
    sem->count = 1;
  } else {
    ++sem->count;
  }
  return OK;
}

STATUS semFlush(SEM_ID sem) {
  return detail::withObject(sem, [&](auto&) {
    Kernel& kernel = Kernel::instance();
    if (sem->kind == Semaphore::Kind::Mutex) {
      return detail::fail(S_semLib_INVALID_OPERATION);
    }
    while (Tcb* waiter = sem->queue.front()) {
      kernel.wake(*waiter, WakeStatus::Ok);
    }
    return OK;
  });
}

int semInfo(SEM_ID sem, int idList[], int maxTasks) {
  return detail::withObject(sem, [&](auto&) {
    int n = 0;
    for (Tcb* waiter : sem->queue.waiters) {
      if (idList != nullptr && n < maxTasks) {
        idList[n] = waiter->id;
      }
      ++n;
    }
    return n;
  });
}

}  // namespace rtos
