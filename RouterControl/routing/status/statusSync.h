#pragma once
// The tStatSync task: every 500 ms one step of the background save of the status table to the
// auxiliary disk (one level file per period after a change).

#include "RouterControl/core/tasks/periodicTask.h"

namespace rc {

class PersistentStatus;

class StatusSync : public PeriodicTask {
 public:
  static const TaskParameters taskParams;
  StatusSync();
  ~StatusSync() override;

  int DependInit() override;
  int PrePeriodWork() override { return 0; }
  int PeriodicWork() override;

  static StatusSync* Instance() { return thisInstance; }
  // Forgets the task (a board restarted within one process).
  static void Forget() { thisInstance = nullptr; }

 private:
  static StatusSync* thisInstance;
  PersistentStatus* persistentStatus = nullptr;
};

}  // namespace rc
