#include "RouterControl/host/kernel/taskLib.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/detail/fiber.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/logLib.h"

namespace rtos {

namespace {

using detail::Kernel;
using detail::Tcb;

// How long taskDelete waits for the deleted task to reach its next host call and end.
constexpr std::chrono::milliseconds kDeleteBound{2000};

// Linux threads need more stack than the board's tasks asked for.
constexpr std::size_t kMinimumStack = 512 * 1024;

struct Start {
  std::shared_ptr<Tcb> task;
  std::function<void()> body;
};

// A task's life on its thread or as a fiber: in its turn, its body, its end.
void runTask(Start* start) {
  Kernel& kernel = Kernel::instance();
  detail::adoptTask(start->task);
  try {
    {
      std::unique_lock lock(kernel.mutex);
      if (start->task->fiber == nullptr) {
        start->task->threadId = static_cast<int>(::gettid());
      }
      kernel.checkpoint(lock, *start->task);
      kernel.acquireCpu(lock, *start->task);  // under virtual time, in its turn
    }
    start->body();
  } catch (const detail::TaskDeleted&) {
  } catch (const std::exception& e) {
    logMsg("task ended by exception: %s\n", e.what());
  }
  std::lock_guard lock(kernel.mutex);
  kernel.taskEnded(*start->task);
}

void* taskMain(void* raw) {
  std::unique_ptr<Start> start(static_cast<Start*>(raw));
  runTask(start.get());
  return nullptr;
}

// Runs `f` on the task named by `tid` (0: the caller) under the kernel lock;
// ERROR (S_objLib_OBJ_ID_ERROR) when there is no such task.
template <typename F>
STATUS withTask(TASK_ID tid, F f) {
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  Tcb* task = tid == 0 ? &kernel.self(lock) : kernel.find(tid);
  if (task == nullptr) {
    return detail::fail(S_objLib_OBJ_ID_ERROR);
  }
  return f(lock, *task);
}

}  // namespace

namespace detail {

void applyPriority(const Tcb& task) {
  if (!task.spawned || task.fiber != nullptr || !Host::running() || Host::options().policy != SchedulingPolicy::Fifo) {
    return;
  }
  sched_param param{};
  int low = sched_get_priority_min(SCHED_FIFO);
  int high = sched_get_priority_max(SCHED_FIFO);
  param.sched_priority = high - task.priority * (high - low) / 255;  // 0 is the highest
  if (pthread_setschedparam(static_cast<pthread_t>(task.thread), SCHED_FIFO, &param) != 0) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      logMsg("SCHED_FIFO not permitted; tasks run as ordinary threads\n");
    }
  }
}

}  // namespace detail

TASK_ID taskSpawn(const char* name, int priority, int options, int stackSize, std::function<void()> body) {
  if (priority < 0 || priority > 255) {
    return detail::fail(S_taskLib_ILLEGAL_PRIORITY);
  }
  Kernel& kernel = Kernel::instance();
  auto start = std::make_unique<Start>();
  start->body = std::move(body);
  {
    std::lock_guard lock(kernel.mutex);
    start->task = kernel.createTask(name != nullptr ? name : "", priority, options, true);
  }
  std::shared_ptr<Tcb> task = start->task;
  const std::size_t stack = std::max<std::size_t>(kMinimumStack, static_cast<std::size_t>(std::max(stackSize, 0)));
  if ((options & TASK_SHARES_CARRIER) != 0) {
    std::unique_lock lock(kernel.mutex);
    if (kernel.serialised()) {
      std::shared_ptr<Start> shared(start.release());
      auto fiber = std::make_unique<detail::Fiber>(stack, [shared] { runTask(shared.get()); });
      kernel.startFiber(lock, task, std::move(fiber));
      return task->id;
    }
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  // The task waits at its first checkpoint until its thread id is recorded.
  {
    std::lock_guard lock(kernel.mutex);
    task->suspended = true;
  }
  int rc = pthread_create(&thread, &attr, &taskMain, start.get());
  pthread_attr_destroy(&attr);
  std::lock_guard lock(kernel.mutex);
  if (rc != 0) {
    task->suspended = false;
    kernel.taskEnded(*task);
    return detail::fail(rc);
  }
  start.release();
  task->thread = static_cast<unsigned long>(thread);
  detail::applyPriority(*task);
  kernel.resume(*task);
  kernel.readyNew(*task);
  return task->id;
}

TASK_ID taskSpawn(const char* name, int priority, int options, int stackSize, TaskEntry entry, Arg a1, Arg a2, Arg a3,
                  Arg a4, Arg a5, Arg a6, Arg a7, Arg a8, Arg a9, Arg a10) {
  return taskSpawn(name, priority, options, stackSize, [=] { entry(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10); });
}

TASK_ID taskIdSelf() {
  Kernel& kernel = Kernel::instance();
  // The calling thread's own task of this run, still living, is its id without the kernel
  // lock: its id never changes and only its own thread ends it.
  if (const Tcb* running = kernel.runningTask(); running != nullptr && running->alive)
    return running->id;
  std::unique_lock lock(kernel.mutex);
  return kernel.self(lock).id;
}

const char* taskName(TASK_ID tid) {
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  Tcb* task = tid == 0 ? &kernel.self(lock) : kernel.find(tid);
  return task == nullptr ? "???" : detail::stableName(task->name);
}

TASK_ID taskNameToId(const char* name) {
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  Tcb* task = name == nullptr ? nullptr : kernel.findByName(name);
  return task == nullptr ? detail::fail(S_taskLib_NAME_NOT_FOUND) : task->id;
}

STATUS taskIdVerify(TASK_ID tid) {
  return withTask(tid, [](auto&, Tcb&) { return OK; });
}

STATUS taskPriorityGet(TASK_ID tid, int* priority) {
  return withTask(tid, [priority](auto&, Tcb& task) {
    if (priority != nullptr) {
      *priority = task.priority;
    }
    return OK;
  });
}

STATUS taskPrioritySet(TASK_ID tid, int priority) {
  if (priority < 0 || priority > 255) {
    return detail::fail(S_taskLib_ILLEGAL_PRIORITY);
  }
  return withTask(tid, [priority](auto&, Tcb& task) {
    bool inherited = task.priority < task.basePriority;
    task.basePriority = priority;
    Kernel::instance().setPriority(task, inherited ? std::min(task.priority, priority) : priority);
    return OK;
  });
}

STATUS taskSuspend(TASK_ID tid) {
  Kernel& kernel = Kernel::instance();
  return withTask(tid, [&](std::unique_lock<std::mutex>& lock, Tcb& task) {
    kernel.suspend(task);
    if (&task == &kernel.self(lock) && !intContext()) {
      kernel.checkpoint(lock, task);
    }
    return OK;
  });
}

STATUS taskResume(TASK_ID tid) {
  return withTask(tid, [](auto&, Tcb& task) {
    Kernel::instance().resume(task);
    return OK;
  });
}

bool taskIsSuspended(TASK_ID tid) {
  return withTask(tid, [](auto&, Tcb& task) { return task.suspended ? OK : ERROR; }) == OK;
}

STATUS taskDelete(TASK_ID tid) {
  Kernel& kernel = Kernel::instance();
  std::shared_ptr<Tcb> target;
  const STATUS status = withTask(tid, [&](std::unique_lock<std::mutex>& lock, Tcb& task) {
    if (!task.spawned) {
      return detail::fail(S_objLib_OBJ_ID_ERROR);  // only spawned tasks can be deleted
    }
    kernel.requestDelete(task);
    if (&task == &kernel.self(lock)) {
      throw detail::TaskDeleted{};
    }
    target = task.shared_from_this();
    return OK;
  });
  if (target != nullptr && !intContext() && !kernel.awaitEnd(*target, kDeleteBound)) {
    logMsg("taskDelete: %s has not ended after %d ms\n", target->name.c_str(), static_cast<int>(kDeleteBound.count()));
  }
  return status;
}

STATUS taskDelay(int ticks) {
  if (intContext()) {
    logMsg("taskDelay called in interrupt context\n");
    return detail::fail(S_intLib_NOT_ISR_CALLABLE);
  }
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  Tcb& self = kernel.self(lock);
  kernel.checkpoint(lock, self);
  if (ticks <= 0) {
    if (kernel.serialised() && self.spawned) {
      kernel.yieldCpu(lock, self);
      return OK;
    }
    lock.unlock();
    std::this_thread::yield();
    return OK;
  }
  kernel.block(lock, self, nullptr, ticks);
  return OK;
}

ExternalWait::ExternalWait() {
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  Tcb& self = kernel.self(lock);
  if (++self.external == 1) {
    kernel.releaseCpu(self);
  }
  kernel.changed();
}

ExternalWait::~ExternalWait() {
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  Tcb& self = kernel.self(lock);
  if (--self.external == 0) {
    kernel.acquireCpu(lock, self);
  }
  kernel.changed();
}

}  // namespace rtos
