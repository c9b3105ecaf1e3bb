#pragma once
// The tNpLan task: the native protocol over TCP.

#include "RouterControl/core/tasks/idleEpisodicTask.h"

namespace rc {

class NpLanTask : public IdleEpisodicTask {
 public:
  static const TaskParameters taskParams;
  NpLanTask();
};

}  // namespace rc
