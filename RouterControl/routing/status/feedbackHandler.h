#pragma once
// The tSwStatus task: once per video frame it closes the loop of every take (its work is the
// feedback pass). It waits for the system to engage; a missing driver or status table keeps it
// from running any period.

#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/routing/status/feedbackPass.h"

namespace rc {

class FeedbackHandler : public PeriodicTask {
 public:
  static const TaskParameters taskParams;
  FeedbackHandler();
  ~FeedbackHandler() override;

  int DependInit() override { return pass.DependInit(); }
  int PrePeriodWork() override { return pass.PrePeriodWork(); }
  int PeriodicWork() override { return pass.PeriodicWork(); }

 private:
  FeedbackPass pass;
};

}  // namespace rc
