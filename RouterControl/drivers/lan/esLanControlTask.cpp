#include "RouterControl/drivers/lan/esLanControlTask.h"

#include "RouterControl/host/rtosAssert.h"

namespace rc {

std::atomic<EsLanControlTask*> EsLanControlTask::thisInstance{nullptr};

const RealtimeTask::TaskParameters EsLanControlTask::taskParams = {"tEsCont", 20, 0, 24576, 500, 0};

EsLanControlTask::EsLanControlTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  Release();
}

EsLanControlTask::~EsLanControlTask() {
  EsLanControlTask* self = this;
  thisInstance.compare_exchange_strong(self, nullptr);
}

EsLanControlTask* EsLanControlTask::Instance() {
  EsLanControlTask* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

}  // namespace rc
