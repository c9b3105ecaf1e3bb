// The task records of the frame processor's own services.
#include "RouterControl/core/log/switchlog/switchLogger.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rc {

const RealtimeTask::TaskParameters TimeKeeper::taskParams = {"tTimeSync", 0, 0, 2048, 1024000, 0};
const RealtimeTask::TaskParameters SwitchLogger::taskParams = {"tSwLogger", 0, rtos::TASK_SHARES_CARRIER, 8000, 250, 0};

}  // namespace rc
