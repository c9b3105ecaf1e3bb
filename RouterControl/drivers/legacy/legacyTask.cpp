#include "RouterControl/drivers/legacy/legacyTask.h"

#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/host/rtosAssert.h"

namespace rc {

const RealtimeTask::TaskParameters LegacyTask::taskParams = {"tLegacy", 175, 0, 4096, 250, 0};
std::atomic<LegacyTask*> LegacyTask::thisInstance{nullptr};

LegacyTask::LegacyTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  Release();
}

LegacyTask::~LegacyTask() {
  LegacyTask* self = this;
  thisInstance.compare_exchange_strong(self, nullptr);
}

LegacyTask* LegacyTask::Instance() {
  LegacyTask* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

void LegacyTask::SendLegacySwitches(const TakeListMessage&) {}

void LegacyTask::SendPeerSwitches(const TakeListMessage&) {}

void LegacyTask::SendLegacyLocks(const TakeListMessage&) {}

int LegacyTask::GetLegacyStatus(RouterSwitch& entry, bool follow) {
  return LegacyStatus::GetStatus(entry, follow);
}

}  // namespace rc
