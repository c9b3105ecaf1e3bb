#pragma once
// The tLegacy task: the legacy inter-board link.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class LegacyTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  LegacyTask();
};

}  // namespace rc
