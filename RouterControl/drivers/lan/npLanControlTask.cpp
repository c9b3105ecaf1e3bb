#include "RouterControl/drivers/lan/npLanControlTask.h"

#include "RouterControl/host/rtosAssert.h"

namespace rc {

std::atomic<NpLanControlTask*> NpLanControlTask::thisInstance{nullptr};

const RealtimeTask::TaskParameters NpLanControlTask::taskParams = {"tNpCtrl", 20, 0, 16384, 500, 0};

NpLanControlTask::NpLanControlTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  Release();
}

NpLanControlTask::~NpLanControlTask() {
  NpLanControlTask* self = this;
  thisInstance.compare_exchange_strong(self, nullptr);
}

NpLanControlTask* NpLanControlTask::Instance() {
  NpLanControlTask* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

}  // namespace rc
