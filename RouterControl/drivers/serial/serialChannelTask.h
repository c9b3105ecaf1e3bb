#pragma once
// The tSerial task: the serial-processor cards' data channel, card interrupts and boot.
// Its construction creates the information channel task; once the system is engaged it
// installs the cards (through its data-channel interface) and boots them (through the
// control channel interface). Control-channel and watchdog interrupts are kept pending
// per card and handed to the control channel interface.

#include <atomic>
#include <cstdint>

#include "RouterControl/core/tasks/idleEpisodicTask.h"
#include "RouterControl/drivers/serial/controlChannelInt.h"
#include "RouterControl/drivers/serial/dpmInterface.h"

namespace rc {

class SerialChannelTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  SerialChannelTask();

  // The task the application built, or one built now.
  static SerialChannelTask* Instance();
  static void Forget();  // a board restarted within one process

  int DependInit() override;
  int EventWork() override;
  // From the card interrupt: `reason` of the card with `window` is pending.
  static void SignalTask(std::uint16_t reason, std::uint32_t window);

  // Null until the task has booted the cards.
  ControlChannelInt* ControlChannel() { return controlChannel_; }

 private:
  DpmInterface* dpm_ = nullptr;
  ControlChannelInt* controlChannel_ = nullptr;
  std::atomic<std::uint16_t> pending_[ControlChannelInt::kCards] = {};
  std::atomic<std::uint32_t> strays_{0};
};


}  // namespace rc
