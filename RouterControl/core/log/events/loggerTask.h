#pragma once
// The logger task: once a second it drains the event queue and the debug queue into the
// log manager, at the lowest application priority, so that posting never touches a disk.
// It waits for no condition: it runs as soon as its owner releases it (Instance does).

#include "RouterControl/core/log/events/logManager.h"
#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/host/kernel/msgQLib.h"

namespace rc {

class LoggerTask : public PeriodicTask {
 public:
  static const TaskParameters taskParams;

  LoggerTask();
  ~LoggerTask() override;

  static LoggerTask* Instance();
  static void Forget();  // a board restarted within one process

  int DependInit() override { return 0; }
  int PrePeriodWork() override;
  int PeriodicWork() override;
  // Holds the logger at its run gate, writes what is queued and closes the log.
  int StopLogging();
  // Writes what is queued, once the log files are open (before a reboot); nothing before.
  int DrainIfStarted();

 private:
  int Drain();

  rtos::MSG_Q_ID eventQueue_ = nullptr;
  rtos::MSG_Q_ID debugQueue_ = nullptr;
  LogManager* logManager_ = nullptr;
  rtos::SEM_ID drainMutex_ = nullptr;  // one drain at a time: the task's or StopLogging's
};

}  // namespace rc
