#include "RouterControl/drivers/lan/lawoLanControlTask.h"

#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rc {

std::atomic<LawoLanControlTask*> LawoLanControlTask::thisInstance{nullptr};

const RealtimeTask::TaskParameters LawoLanControlTask::taskParams = {"tLawoCont", 10, 0, 16384, 500, 0};

LawoLanControlTask::LawoLanControlTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;  // a board restarted within one process builds its own
  LanRouterDriverInt::Register('l', this);
  Release();
}

LawoLanControlTask::~LawoLanControlTask() {
  // The task must not run on into a destroyed object (a test's client, a restarted board).
  if (TaskId() > 0)
    rtos::taskDelete(TaskId());
  LawoLanControlTask* self = this;
  if (thisInstance.compare_exchange_strong(self, nullptr))
    LanRouterDriverInt::Register('l', nullptr);
}

LawoLanControlTask* LawoLanControlTask::Instance() {
  LawoLanControlTask* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

}  // namespace rc
