#pragma once
// The storyboard (task tDeferred): the frame scheduler, run once per video frame once
// the system is engaged.

#include "RouterControl/core/idlePeriodicTask.h"

namespace rc {

class Storyboard : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  Storyboard() : IdlePeriodicTask(taskParams, SYSTEM_ENGAGED) { Release(); }
};

}  // namespace rc
