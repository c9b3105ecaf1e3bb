#include "RouterControl/host/kernel/semLib.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/logLib.h"

namespace rtos {

namespace detail {

// A binary or counting semaphore's count is one atomic word, so that a take of a semaphore
// that holds one, and a give to a semaphore nobody waits on, are each one atomic step without
// the kernel's lock (a board takes and gives several a take). The lock is taken only when a
// task must wait or be woken, and for a mutex, whose owner it guards:
//   n >= 0      the count; nobody waits
//   kWaiters    tasks may wait in the queue (count 0); changed only under the lock
//   kLocked     a mutex, or a semaphore deleted: every call takes the lock (and validates the id)
// A task is queued only while the word is kWaiters; the word leaves kWaiters only under the
// lock and with the queue empty. So a give without the lock never misses a waiter, and a take
// without the lock never passes one.
struct Semaphore {
  static constexpr int kWaiters = -1;
  static constexpr int kLocked = std::numeric_limits<int>::min();
  enum class Kind { Binary, Mutex, Counting };
  Kind kind = Kind::Binary;
  int options = 0;
  std::atomic<int> count{0};   // binary: 0 or 1 (or the states above)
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

// Deleted semaphores, kept for the next ones made (kernel lock held): a call that names a
// semaphore reads its count word before the kernel says whether the id is valid, so the memory
// of one deleted stays a semaphore's (its word kLocked until it is made again). A board that
// makes and deletes one an answer holds no more than it ever held at once.
std::vector<Semaphore*>& deleted() {
  static auto* kept = new std::vector<Semaphore*>;  // never destroyed: late threads may still ask
  return *kept;
}

SEM_ID create(Semaphore::Kind kind, int options, int count) {
  if ((options & ~kKnownOptions) != 0) {
    detail::fail(S_semLib_INVALID_OPTION);
    return nullptr;
  }
  if ((options & SEM_INVERSION_SAFE) != 0 && (kind != Semaphore::Kind::Mutex || (options & SEM_Q_PRIORITY) == 0)) {
    detail::fail(S_semLib_INVALID_OPTION);
    return nullptr;
  }
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  Semaphore* sem = nullptr;
  if (deleted().empty()) {
    sem = new Semaphore;
  } else {
    sem = deleted().back();
    deleted().pop_back();
  }
  sem->kind = kind;
  sem->options = options;
  sem->owner = nullptr;
  sem->recursion = 0;
  sem->queue.byPriority = (options & SEM_Q_PRIORITY) != 0;
  sem->count.store(kind == Semaphore::Kind::Mutex ? Semaphore::kLocked : count, std::memory_order_release);
  kernel.addObject(sem);
  return sem;
}

// Takes one of the count without the lock when there is one: true. A count that has waiters,
// is a mutex's or a deleted semaphore's (below zero) is left to the caller, under the lock.
bool takeCount(Semaphore& sem) {
  int n = sem.count.load(std::memory_order_relaxed);
  while (n > 0) {
    if (sem.count.compare_exchange_weak(n, n - 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

// Adds a give to the count without the lock when nobody waits: true (a binary semaphore stays
// full). False when tasks may wait, or for a mutex or a deleted semaphore.
bool giveCount(Semaphore& sem) {
  int n = sem.count.load(std::memory_order_relaxed);
  while (n >= 0) {
    const int next = sem.kind == Semaphore::Kind::Binary ? 1 : n + 1;
    if (sem.count.compare_exchange_weak(n, next, std::memory_order_release, std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

// The calling task may take a semaphore without the kernel lock: it is a task of this host run
// that need not stop at its checkpoint (neither suspended nor to be deleted), or it runs an
// interrupt routine, which has no checkpoint. Anything else goes by the lock, as before.
bool mayTakeAtOnce(const detail::TaskContext& context) {
  if (context.inInterrupt) {
    return true;
  }
  const Tcb* task = Kernel::instance().runningTask();
  return task != nullptr && task->alive && !task->suspended.load(std::memory_order_acquire) &&
         !task->deleteRequested.load(std::memory_order_acquire);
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
    sem->count.store(Semaphore::kLocked, std::memory_order_release);
    while (Tcb* waiter = sem->queue.front()) {
      kernel.wake(*waiter, WakeStatus::Deleted);
    }
    kernel.removeObject(sem);
    sem->owner = nullptr;
    deleted().push_back(sem);
  }
  return OK;
}

namespace {

// semTake by the kernel lock: a mutex, a semaphore that holds nothing, a task that must stop at
// its checkpoint or is not yet known, an id to validate. Out of line, so that the take without
// the lock is a few instructions.
[[gnu::noinline]] STATUS takeLocked(SEM_ID sem, int timeoutTicks, bool inInterrupt) {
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
  } else {
    // Under the lock the count moves only by takes and gives without it, while it is not kWaiters.
    for (;;) {
      if (takeCount(*sem)) {
        return OK;
      }
      int n = sem->count.load(std::memory_order_acquire);
      if (n > 0) {
        continue;  // a give without the lock came since the try above: it is this take's
      }
      if (n == Semaphore::kWaiters && sem->queue.front() == nullptr) {
        sem->count.store(0, std::memory_order_relaxed);  // its waiters have gone (woken, timed out, deleted)
        n = 0;
      }
      if (timeoutTicks == NO_WAIT || n == Semaphore::kWaiters) {
        break;
      }
      // Marked before the task queues, so that a give from now on takes the lock and finds it.
      if (sem->count.compare_exchange_strong(n, Semaphore::kWaiters, std::memory_order_acquire)) {
        break;
      }
    }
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

// semGive by the kernel lock: a mutex, a semaphore tasks may wait on, an id to validate.
[[gnu::noinline]] STATUS giveLocked(SEM_ID sem) {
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
    kernel.wake(*waiter, WakeStatus::Ok);  // handed over: the count stays 0, the word kWaiters
  } else if (sem->count.load(std::memory_order_relaxed) == Semaphore::kWaiters) {
    sem->count.store(1, std::memory_order_release);  // its waiters have gone: this give is the count
  } else {
    (void)giveCount(*sem);  // a take without the lock emptied it meanwhile
  }
  return OK;
}

}  // namespace

STATUS semTake(SEM_ID sem, int timeoutTicks) {
  // The calling thread's own state: read once (only this thread changes it).
  const detail::TaskContext& context = detail::taskContext();
  const bool inInterrupt = context.inInterrupt;
  if (inInterrupt && timeoutTicks != NO_WAIT) {
    logMsg("semTake with a time-out in interrupt context\n");
    return detail::fail(S_intLib_NOT_ISR_CALLABLE);
  }
  // A semaphore that holds a count, taken by a task that need not stop: one atomic step.
  if (sem != nullptr && mayTakeAtOnce(context) && takeCount(*sem)) {
    return OK;
  }
  return takeLocked(sem, timeoutTicks, inInterrupt);
}

STATUS semGive(SEM_ID sem) {
  // Nobody waits on a binary or counting semaphore: the give is counted by one atomic step.
  if (sem != nullptr && giveCount(*sem)) {
    return OK;
  }
  return giveLocked(sem);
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
