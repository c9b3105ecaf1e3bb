#pragma once
// The tLegBkgd task: the legacy link's status broadcasts and hello messages.

#include "RouterControl/core/tasks/idlePeriodicTask.h"

namespace rc {

class LegacyBkgd : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  LegacyBkgd();
};

}  // namespace rc
