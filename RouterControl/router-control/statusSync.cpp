#include "RouterControl/router-control/statusSync.h"

namespace rc {

const RealtimeTask::TaskParameters StatusSync::taskParams = {"tStatSync", 0, 0, 4092, 500, 0};

StatusSync::StatusSync() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
