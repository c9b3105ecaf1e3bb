#pragma once
// The tSwStatus task: collects the status of finished switch lists, once per video frame.

#include "RouterControl/core/tasks/idlePeriodicTask.h"

namespace rc {

class FeedbackHandler : public IdlePeriodicTask {
 public:
  static const TaskParameters taskParams;
  FeedbackHandler();
};

}  // namespace rc
