#include "RouterControl/drivers/legacy/legacyBkgd.h"

#include "RouterControl/host/rtosAssert.h"

namespace rc {

std::atomic<LegacyBkgd*> LegacyBkgd::thisInstance{nullptr};

const RealtimeTask::TaskParameters LegacyBkgd::taskParams = {"tLegBkgd", 254, 0, 2048, 2000, 0};

LegacyBkgd::LegacyBkgd() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  Release();
}

LegacyBkgd::~LegacyBkgd() {
  LegacyBkgd* self = this;
  thisInstance.compare_exchange_strong(self, nullptr);
}

LegacyBkgd* LegacyBkgd::Instance() {
  LegacyBkgd* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

}  // namespace rc
