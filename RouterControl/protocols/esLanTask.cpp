#include "RouterControl/protocols/esLanTask.h"

namespace rc {

const RealtimeTask::TaskParameters EsLanTask::taskParams = {"tEsLan", 16, 0, 16384, 500, 0};

EsLanTask::EsLanTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  Release();
}

}  // namespace rc
