#pragma once
// The tNpCtrl task: the native-protocol client of the LAN routers.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class NpLanControlTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  NpLanControlTask();
};

}  // namespace rc
