#pragma once
// The tEsLan task: the ES protocol on the LAN.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class EsLanTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  EsLanTask();

  // Reload the task's configuration after a set change; nothing to reload yet.
  void InitConfigES() {}
  // Suspend and resume the task's work during a configuration change; it has none yet.
  void StartSwap() {}
  void StopSwap() {}
};

}  // namespace rc
