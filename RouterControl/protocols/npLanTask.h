#pragma once
// The tNpLan task: the native protocol over TCP.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class NpLanTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  NpLanTask();

  // Reload the task's configuration after a set change; nothing to reload yet.
  void InitConfigNP() {}
  // Suspend and resume the task's work during a configuration change; it has none yet.
  void StartSwap() {}
  void StopSwap() {}
};

}  // namespace rc
