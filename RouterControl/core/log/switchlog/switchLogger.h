#pragma once
// The switch logger task tSwLogger: every 250 ms, once the system is engaged, it drains the
// switch logger's queue into the switch-log files (active board only). The routing engine's
// feedback handler hands each executed list to LogStatus, from its own task.

#include "RouterControl/core/log/switchlog/switchLogQueue.h"
#include "RouterControl/core/tasks/periodicTask.h"

namespace rc {

class SwitchLogger : public PeriodicTask {
 public:
  static const TaskParameters taskParams;

  SwitchLogger();
  ~SwitchLogger() override;

  // Prepares the files and creates the queue; 0, or -1 when the queue cannot be made.
  int DependInit() override;
  int PrePeriodWork() override { return 0; }
  int PeriodicWork() override;

  // Queues an executed list; any task.
  static void LogStatus(const SwitchList& list);
  // Shell: "overflowCount: %d".
  static int Show();

  // The queue of the board's switch logger.
  static SwitchLogQueue& Queue();
};

}  // namespace rc
