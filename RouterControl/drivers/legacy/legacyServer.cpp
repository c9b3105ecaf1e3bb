#include "RouterControl/drivers/legacy/legacyServer.h"

#include "RouterControl/host/rtosAssert.h"

namespace rc {

const RealtimeTask::TaskParameters LegacyServer::taskParams = {"tLegServ", 0, 0, 4096, 150, 5};

LegacyServer::LegacyServer()
    : SporadicEventServer(taskParams, SYSTEM_ENGAGED), events_(rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY)) {
  Release();
}

LegacyServer::~LegacyServer() {
  RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__);
}

void LegacyServer::Post() {
  ++pending_;
  rtos::semGive(events_);
}

int LegacyServer::WaitForEvent() {
  while (pending_ == 0) {
    rtos::semTake(events_, rtos::WAIT_FOREVER);
  }
  return 0;
}

int LegacyServer::SingleEventWork() {
  --pending_;
  return 0;
}

}  // namespace rc
