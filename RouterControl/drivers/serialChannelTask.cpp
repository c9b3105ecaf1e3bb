#include "RouterControl/drivers/serialChannelTask.h"

#include "RouterControl/KX7000_BSP/serialLib.h"

namespace rc {

namespace {
SerialChannelTask* thisInstance = nullptr;
}

const RealtimeTask::TaskParameters SerialChannelTask::taskParams = {"tSerial", 10, 0, 16384, 500, 0};

SerialChannelTask::SerialChannelTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  Release();
}

SerialChannelTask* SerialChannelTask::Instance() {
  if (thisInstance == nullptr) {
    new SerialChannelTask;
  }
  return thisInstance;
}

void SerialChannelTask::Forget() {
  thisInstance = nullptr;
}

int ControlChannelInt::AllSerialReset() {
  int failed = 0;
  for (int card = 0; card < bsp::serialNumOfCardsGet(); ++card) {
    const std::uint32_t ioBase = bsp::serialIoAddrsGet(card);
    bsp::serialWatchDogDisable(ioBase);
    failed += bsp::serialReset(ioBase, 1) != 0;
  }
  return failed;
}

}  // namespace rc
