#pragma once
// Tasks: threads with a name, a priority 0 (highest) to 255, options, a stack size and
// up to ten integer arguments. Ordinary threads by default; the host options can map
// priorities to SCHED_FIFO for benchmarks. Correctness never depends on priority.
//
// A task id is never reused within a run. Every call is thread-safe. A thread that was
// not spawned here (the test's own thread, a library thread) gets a task id on its
// first call; such threads are never waited for by the virtual clock.

#include <functional>

#include "RouterControl/host/kernel/detail/taskContext.h"
#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos {

inline constexpr int VX_FP_TASK = 0x0008;  // accepted and ignored: every thread has floating point
// Under virtual time the task runs as a fiber on the host's carrier thread, the thread that
// moves the clock, so each turn it takes costs no thread hand-over. For a task that waits only
// in host calls: what it waits for outside the host (a socket, a lock of the system's own, a
// child process) holds up every such task and the clock meanwhile. Ignored under real time.
inline constexpr int TASK_SHARES_CARRIER = 0x10000;

// Spawns a task that runs `entry(a1..a10)`. `name` may be null for an automatic
// "tN" name. Returns the task id, or ERROR (errno S_taskLib_ILLEGAL_PRIORITY for a
// priority outside 0..255).
TASK_ID taskSpawn(const char* name, int priority, int options, int stackSize, TaskEntry entry, Arg a1 = 0, Arg a2 = 0,
                  Arg a3 = 0, Arg a4 = 0, Arg a5 = 0, Arg a6 = 0, Arg a7 = 0, Arg a8 = 0, Arg a9 = 0, Arg a10 = 0);

// The same with a C++ callable.
TASK_ID taskSpawn(const char* name, int priority, int options, int stackSize, std::function<void()> body);

TASK_ID taskIdSelf();

// The running task's own slot for what the change it is making holds back until the change is
// kept (the routing engine's outbound hold): the task's, not the thread's, so that tasks taking
// turns on one thread each have their own. One load; any thread has one. Inline: every switch
// list's change asks for it as it opens and closes.
inline void*& taskHeldSends() {
  return detail::taskContext().heldSends;
}

// The task's name, or "???" when the id names no living task. The text stays valid
// for the whole run.
const char* taskName(TASK_ID tid);

// The id of the living task with that name, or ERROR (S_taskLib_NAME_NOT_FOUND).
TASK_ID taskNameToId(const char* name);

// OK when the id names a living task.
STATUS taskIdVerify(TASK_ID tid);

STATUS taskPriorityGet(TASK_ID tid, int* priority);
STATUS taskPrioritySet(TASK_ID tid, int priority);

// Suspending the calling task blocks it until taskResume; another task stops at its
// next blocking host call (or stays stopped when it is blocked now).
STATUS taskSuspend(TASK_ID tid);
STATUS taskResume(TASK_ID tid);
bool taskIsSuspended(TASK_ID tid);

// Deletes a task. Deleting the calling task does not return; another task ends at its
// next host call (its stack unwinds; destructors run), and the call returns once it has
// ended, so that its owner may free what it works on. A task in a wait of the system's own
// (a socket read) ends when that wait returns; the call does not wait for it.
STATUS taskDelete(TASK_ID tid);

// Blocks the calling task for `ticks` system-clock ticks; 0 only yields.
// ERROR (S_intLib_NOT_ISR_CALLABLE) in interrupt context.
STATUS taskDelay(int ticks);

// While an object of this class lives, the calling task waits outside the host (a
// socket read, a pipe, a child process): the virtual clock does not wait for it.
class ExternalWait {
 public:
  ExternalWait();
  ~ExternalWait();
  ExternalWait(const ExternalWait&) = delete;
  ExternalWait& operator=(const ExternalWait&) = delete;
};

}  // namespace rtos
