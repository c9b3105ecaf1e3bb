#include "RouterControl/drivers/legacyBkgd.h"

namespace rc {

const RealtimeTask::TaskParameters LegacyBkgd::taskParams = {"tLegBkgd", 254, 0, 2048, 2000, 0};

LegacyBkgd::LegacyBkgd() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
