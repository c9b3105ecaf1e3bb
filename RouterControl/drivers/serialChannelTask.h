#pragma once
// The tSerial task: the board's serial-processor cards, reached through its control channel.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class ControlChannelInt {
 public:
  // Disables the watchdog of every serial-processor card and resets the card; the number
  // of cards whose reset failed.
  int AllSerialReset();
};

class SerialChannelTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  SerialChannelTask();

  // The task the application built, or one built now.
  static SerialChannelTask* Instance();
  static void Forget();  // a board restarted within one process
  ControlChannelInt& ControlChannel() { return controlChannel_; }

 private:
  ControlChannelInt controlChannel_;
};

}  // namespace rc
