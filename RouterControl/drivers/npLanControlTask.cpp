#include "RouterControl/drivers/npLanControlTask.h"

namespace rc {

const RealtimeTask::TaskParameters NpLanControlTask::taskParams = {"tNpCtrl", 20, 0, 16384, 500, 0};

NpLanControlTask::NpLanControlTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
