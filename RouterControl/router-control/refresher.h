#pragma once
// The tRefresher task: re-sends takes that the routers did not confirm.

#include "RouterControl/core/tasks/idlePeriodicTask.h"

namespace rc {

class Refresher : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  Refresher();
};

}  // namespace rc
