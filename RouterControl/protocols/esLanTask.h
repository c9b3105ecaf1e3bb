#pragma once
// The tEsLan task: the ES protocol on the LAN.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class EsLanTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  EsLanTask();
};

}  // namespace rc
