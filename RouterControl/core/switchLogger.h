#pragma once
// The switch logger (task tSwLogger) and its manager, which the stop halts.

#include "RouterControl/core/idlePeriodicTask.h"

namespace rc {

class SwitchLogger : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  SwitchLogger() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) { Release(); }
};

class SwitchLogManager {
 public:
  static SwitchLogManager* Instance();
  int Stop();
  bool Stopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

}  // namespace rc
