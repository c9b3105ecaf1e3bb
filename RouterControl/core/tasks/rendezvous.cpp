#include "RouterControl/core/tasks/rendezvous.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

// Atomic: Current reads it without making one, from any thread.
std::atomic<Rendezvous*> thisInstance{nullptr};
rtos::SEM_ID eventListMutex = nullptr;
// Guards the making and forgetting of the one rendezvous: the first tasks of a start meet it
// from several threads at once, and two of them must not each make one.
rtos::Mutex& makingMutex() {
  static rtos::Mutex making;
  return making;
}
char suspendTask[32] = "";  // guarded by the list's lock: the shell's show reads it from its own task

// The rendezvous tasks that waited for the list's lock when the board gave up control (guarded
// by the lock): each suspends itself once it has let the lock go. Suspended while it waited, it
// would be handed the lock and hold it for good, and no one could take it again (the stop's
// TaskWait among them).
std::vector<int>& suspendOnRelease() {
  static std::vector<int> tasks;
  return tasks;
}

class ListLock {
 public:
  ListLock() { rtos::semTake(eventListMutex, rtos::WAIT_FOREVER); }
  ~ListLock() {
    bool suspend = false;
    if (auto& late = suspendOnRelease(); !late.empty()) {
      const auto at = std::find(late.begin(), late.end(), rtos::taskIdSelf());
      suspend = at != late.end();
      if (suspend) {
        late.erase(at);
      }
    }
    rtos::semGive(eventListMutex);
    if (suspend) {
      rtos::taskSuspend(rtos::taskIdSelf());
    }
  }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
};

void CreateListMutex() {
  if (eventListMutex == nullptr) {
    eventListMutex = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE);
  }
}

// Whether `task` waits for the list's lock (which the caller holds).
bool WaitsForList(int task) {
  std::vector<int> waiters(static_cast<std::size_t>(std::max(rtos::semInfo(eventListMutex, nullptr, 0), 0)));
  const int n = rtos::semInfo(eventListMutex, waiters.data(), static_cast<int>(waiters.size()));
  const auto end = waiters.begin() + std::clamp(n, 0, static_cast<int>(waiters.size()));
  return std::find(waiters.begin(), end, task) != end;
}

enum class GateTake { Taken, TimedOut, Stalled };

// Takes the run gate of `task`, waiting at most three seconds, a tick at a time. A task that
// cannot give it meanwhile is not waited for: one suspended (when the board gave up control,
// after a failed assertion, or by the operator) starts no new work while it stays so, and one
// that waits for the rendezvous's lock (still starting, or giving up control itself) waits for
// the caller, who holds it.
GateTake TakeGate(rtos::SEM_ID gate, int task) {
  const int bound = 3 * rtos::sysClkRateGet();
  for (int waited = 0; waited < bound; ++waited) {
    if (WaitsForList(task) || rtos::taskIsSuspended(task)) {
      return rtos::semTake(gate, rtos::NO_WAIT) == rtos::OK ? GateTake::Taken : GateTake::Stalled;
    }
    if (rtos::semTake(gate, 1) == rtos::OK) {
      return GateTake::Taken;
    }
  }
  return GateTake::TimedOut;
}

}  // namespace

Rendezvous::Rendezvous() {
  RTOS_ASSERT(thisInstance == nullptr);
  CreateListMutex();
  RTOS_ASSERT(eventListMutex != nullptr);
  ListLock lock;
  thisInstance = this;
  eventList.clear();
  occurred = 0;
}

Rendezvous::~Rendezvous() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

Rendezvous* Rendezvous::Instance() {
  std::lock_guard lock(makingMutex());
  if (thisInstance == nullptr) {
    new Rendezvous;
    RTOS_ASSERT(thisInstance != nullptr);
  }
  return thisInstance;
}

Rendezvous* Rendezvous::Current() {
  return thisInstance.load();
}

void Rendezvous::Forget() {
  std::lock_guard lock(makingMutex());
  thisInstance = nullptr;
  eventListMutex = nullptr;
  suspendOnRelease().clear();
  suspendTask[0] = '\0';
}

Rendezvous::EventListNode* Rendezvous::FindNode(int taskId) {
  for (auto& node : eventList) {
    if (node->taskId == taskId) {
      return node.get();
    }
  }
  return nullptr;
}

Rendezvous::EventListNode* Rendezvous::AddNode(std::uint16_t conditions, int taskId) {
  std::unique_ptr<EventListNode> node(new (std::nothrow) EventListNode);
  if (!node) {
    rtos::logMsg("%s: Couldn't allocate EventListNode\n", "AddNode");
    return nullptr;
  }
  node->conditions = conditions;
  node->gate = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  node->taskId = taskId;
  eventList.push_back(std::move(node));
  return eventList.back().get();
}

bool Rendezvous::Released(const EventListNode& node) {
  return rtos::semInfo(node.gate, nullptr, 0) == 0;
}

void Rendezvous::ConditionWait(std::uint16_t conditions) {
  const int self = rtos::taskIdSelf();
  EventListNode* node = nullptr;
  bool met = false;
  {
    ListLock lock;
    node = FindNode(self);
    if (node != nullptr) {
      node->conditions |= conditions;
    } else {
      node = AddNode(conditions, self);
    }
    met = node == nullptr || Met(*node);
  }
  if (!met) {
    rtos::semTake(node->gate, rtos::WAIT_FOREVER);
  }
}

rtos::SEM_ID Rendezvous::GetSemaphore() {
  ListLock lock;
  EventListNode* node = FindNode(rtos::taskIdSelf());
  return node != nullptr ? node->gate : nullptr;
}

void Rendezvous::ConditionSignal(std::uint16_t conditions) {
  ListLock lock;
  occurred |= conditions;
  for (auto& node : eventList) {
    if (Met(*node)) {
      rtos::semGive(node->gate);
    }
  }
}

int Rendezvous::TaskSignal(int taskId) {
  ListLock lock;
  EventListNode* node = FindNode(taskId);
  if (node == nullptr) {
    return -1;
  }
  rtos::semGive(node->gate);
  return 0;
}

int Rendezvous::GetNextPendingTask(std::uint16_t conditions, int skip) {
  ListLock lock;
  occurred |= conditions;
  int position = 0;
  for (auto& node : eventList) {
    if (Met(*node) && !Released(*node) && position++ == skip) {
      return node->taskId;
    }
  }
  return 0;
}

void Rendezvous::TaskWait(std::uint16_t conditions, bool verbose) {
  ListLock lock;
  for (auto& node : eventList) {
    if (node->conditions != conditions) {
      continue;
    }
    if (verbose) {
      rtos::logMsg("Take semaphore(%p) for task %x (%s)\n", static_cast<void*>(node->gate), node->taskId,
                   rtos::taskName(node->taskId));
    }
    const GateTake taken = TakeGate(node->gate, node->taskId);
    if (taken == GateTake::Taken || !verbose) {
      continue;
    }
    if (taken == GateTake::Stalled) {
      rtos::logMsg("  Task %x (%s) is suspended or waits for the rendezvous: its gate is not waited for\n",
                   node->taskId, rtos::taskName(node->taskId));
    } else {
      const int error = rtos::errnoGet();
      rtos::logMsg("  Error 0x%X waiting for task %x (%s)\n       %s\n", error, node->taskId,
                   rtos::taskName(node->taskId), rtos::errnoText(error));
    }
  }
}

void Rendezvous::TaskSuspend() {
  const int self = rtos::taskIdSelf();
  bool suspendSelf = false;
  {
    ListLock lock;
    std::snprintf(suspendTask, sizeof suspendTask, "%8x %s", self, rtos::taskName(self));
    for (auto& node : eventList) {
      if (node->conditions == 0) {
        continue;
      }
      if (node->taskId == self) {
        suspendSelf = true;
      } else if (WaitsForList(node->taskId)) {
        suspendOnRelease().push_back(node->taskId);
      } else {
        rtos::taskSuspend(node->taskId);
      }
    }
  }
  if (suspendSelf) {
    rtos::taskSuspend(self);
  }
}

bool Rendezvous::HasOccurred(std::uint16_t conditions) const {
  ListLock lock;
  return (occurred & conditions) == conditions;
}

int Rendezvous::Show() {
  rtos::shellPrintf("-- Rendezvous -------------------\n");
  {
    ListLock lock;
    if (suspendTask[0] != '\0') {
      rtos::shellPrintf("Suspending task: %s\n", suspendTask);
    }
  }
  rtos::shellPrintf("Event %04X (SYSTEM_ENGAGED) %s occurred\n", SYSTEM_ENGAGED,
                    HasOccurred(SYSTEM_ENGAGED) ? "has" : "has not");
  rtos::shellPrintf("Event  Task ID Task Name   Released SemID\n");
  rtos::shellPrintf("----- -------- ----------- -------- --------\n");
  {
    ListLock lock;
    for (auto& node : eventList) {
      rtos::shellPrintf(" %04X %8x %-11s %-8s %p\n", node->conditions, node->taskId, rtos::taskName(node->taskId),
                        Released(*node) ? "Yes" : "No", static_cast<void*>(node->gate));
    }
  }
  rtos::shellPrintf("------------------- Rendezvous --\n");
  return 0;
}

int rendezvousShow() {
  return Rendezvous::Instance()->Show();
}

int rendezvousSignal(int taskId) {
  return Rendezvous::Instance()->TaskSignal(taskId);
}

void rendezvousFatal(long) {
  Rendezvous::Instance()->TaskSuspend();
}

}  // namespace rc
