#include "RouterControl/routing/status/statusSync.h"

#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/routing/lists/routingAssert.h"
#include "RouterControl/routing/status/persistentStatus.h"

namespace rc {

const RealtimeTask::TaskParameters StatusSync::taskParams = {"tStatSync", 0, rtos::TASK_SHARES_CARRIER, 4092, 500, 0};
StatusSync* StatusSync::thisInstance = nullptr;

StatusSync::StatusSync() : PeriodicTask(taskParams, SYSTEM_ENGAGED) {
  ROUTING_ASSERT(thisInstance == nullptr);
  thisInstance = this;
  Release();
}

StatusSync::~StatusSync() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

int StatusSync::DependInit() {
  persistentStatus = PersistentStatus::Instance();
  return 0;
}

int StatusSync::PeriodicWork() {
  if (persistentStatus != nullptr)
    persistentStatus->Sync();
  return 0;
}

}  // namespace rc
