#pragma once
// The time keeper (task tTimeSync): keeps the board's clocks in step with the time
// standard once the system is engaged. Initialize prepares the video reference.

#include "RouterControl/core/idlePeriodicTask.h"

namespace rc {

class TimeKeeper : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  TimeKeeper() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) { Release(); }
  int Initialize() { return 0; }
};

}  // namespace rc
