#include "RouterControl/drivers/esLanControlTask.h"

namespace rc {

const RealtimeTask::TaskParameters EsLanControlTask::taskParams = {"tEsCont", 20, 0, 24576, 500, 0};

EsLanControlTask::EsLanControlTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
