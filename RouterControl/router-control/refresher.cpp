#include "RouterControl/router-control/refresher.h"

namespace rc {

const RealtimeTask::TaskParameters Refresher::taskParams = {"tRefresher", 0, 0, 4092, 200, 0};

Refresher::Refresher() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
