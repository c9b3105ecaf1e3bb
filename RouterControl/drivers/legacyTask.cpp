#include "RouterControl/drivers/legacyTask.h"

namespace rc {

const RealtimeTask::TaskParameters LegacyTask::taskParams = {"tLegacy", 175, 0, 4096, 250, 0};

LegacyTask::LegacyTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
