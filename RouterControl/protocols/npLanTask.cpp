#include "RouterControl/protocols/npLanTask.h"

namespace rc {

const RealtimeTask::TaskParameters NpLanTask::taskParams = {"tNpLan", 16, 0, 16384, 500, 0};

NpLanTask::NpLanTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
