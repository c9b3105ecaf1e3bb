#pragma once
// The tEsCont task: the ES client of the LAN routers.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class EsLanControlTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  EsLanControlTask();
};

}  // namespace rc
