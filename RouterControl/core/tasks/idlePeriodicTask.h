#pragma once
// A periodic task whose periodic work does nothing yet: its record, its place in the
// scheduler table and its rendezvous are those of the real task.

#include "RouterControl/core/tasks/periodicTask.h"

namespace rc {

class IdlePeriodicTask : public PeriodicTask {
 public:
  IdlePeriodicTask(const TaskParameters& params, std::uint16_t waitCondition);
  ~IdlePeriodicTask() override;

  int DependInit() override { return 0; }
  int PrePeriodWork() override { return 0; }
  int PeriodicWork() override { return 0; }
};

}  // namespace rc
