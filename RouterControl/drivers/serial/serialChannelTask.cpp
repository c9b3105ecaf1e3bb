#include "RouterControl/drivers/serial/serialChannelTask.h"

#include "RouterControl/KX7000_BSP/serialLib.h"
#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/host/logLib.h"

namespace rc {

namespace {
SerialChannelTask* thisInstance = nullptr;
}

const RealtimeTask::TaskParameters SerialChannelTask::taskParams = {"tSerial", 10, 0, 16384, 500, 0};

SerialChannelTask::SerialChannelTask() : IdleEpisodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  InfoChannelTask::Instance();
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
  InfoChannelTask::Forget();
  DpmInterface::Reset();
}

int SerialChannelTask::DependInit() {
  SerialInterruptTargets targets;
  targets.serialTask = &SerialChannelTask::SignalTask;
  targets.infoTask = &InfoChannelTask::SignalTask;
  serialInterruptTargetsSet(targets);
  dpm_ = new DpmInterface(SERIAL_CHANNEL);
  controlChannel_ = new ControlChannelInt;
  return 0;
}

void SerialChannelTask::SignalTask(std::uint16_t reason, std::uint32_t window) {
  SerialChannelTask* self = thisInstance;
  if (self == nullptr) return;
  const int card = bsp::serialCardNumGet(window);
  if (card >= ControlChannelInt::kCards) {
    self->strays_.fetch_add(1);
  } else {
    self->pending_[card].fetch_or(reason);
    if (self->dpm_ != nullptr) self->dpm_->SetWindow(window);
  }
  self->Post();
}

int SerialChannelTask::EventWork() {
  if (strays_.exchange(0) != 0) {
    rtos::logMsg("tSerial: a card interrupt from a window of no card; ignored\n");
  }
  for (int card = 0; card < ControlChannelInt::kCards; ++card) {
    const std::uint16_t reasons = pending_[card].exchange(0);
    if (reasons == 0 || controlChannel_ == nullptr) continue;
    if (reasons & kReasonControl) controlChannel_->ProcessMessage();
    if (reasons & kReasonWatchdog) controlChannel_->ProcessWatchdog(bsp::serialDpramAddrsGet(card));
  }
  return 0;
}

}  // namespace rc
