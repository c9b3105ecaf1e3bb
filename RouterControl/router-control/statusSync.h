#pragma once
// The tStatSync task: keeps the standby board's status in step with the active board.

#include "RouterControl/core/tasks/idlePeriodicTask.h"

namespace rc {

class StatusSync : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  StatusSync();
};

}  // namespace rc
