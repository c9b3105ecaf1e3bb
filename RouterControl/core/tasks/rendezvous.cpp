#include "RouterControl/core/tasks/rendezvous.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>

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
char suspendTask[32] = "";

class ListLock {
 public:
  ListLock() { rtos::semTake(eventListMutex, rtos::WAIT_FOREVER); }
  ~ListLock() { rtos::semGive(eventListMutex); }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
};

void CreateListMutex() {
  if (eventListMutex == nullptr) {
    eventListMutex = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE);
  }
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
    if (rtos::semTake(node->gate, 3 * rtos::sysClkRateGet()) != rtos::OK && verbose) {
      const int error = rtos::errnoGet();
      rtos::logMsg("  Error 0x%X waiting for task %x (%s)\n       %s\n", error, node->taskId,
                   rtos::taskName(node->taskId), rtos::errnoText(error));
    }
  }
}

void Rendezvous::TaskSuspend() {
  const int self = rtos::taskIdSelf();
  std::snprintf(suspendTask, sizeof suspendTask, "%8x %s", self, rtos::taskName(self));
  bool suspendSelf = false;
  {
    ListLock lock;
    for (auto& node : eventList) {
      if (node->conditions == 0) {
        continue;
      }
      if (node->taskId == self) {
        suspendSelf = true;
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
  if (suspendTask[0] != '\0') {
    rtos::shellPrintf("Suspending task: %s\n", suspendTask);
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
