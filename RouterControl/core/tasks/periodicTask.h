#pragma once
// A task that runs its work once per period: a period in milliseconds counted by the
// scheduler, or each video field (-1) or frame (-2) given by the video sync interrupt.

#include "RouterControl/core/tasks/realtimeTask.h"

namespace rc {

class PeriodicTask : public RealtimeTask {
 public:
  PeriodicTask(const TaskParameters& params, std::uint16_t waitCondition);
  ~PeriodicTask() override;

  int TaskMainLoop() override;
  void SchedulerCallback() override;
  double ShowMetrics() override;
  void ResetMetrics() override;

  virtual int DependInit() = 0;
  virtual int PrePeriodWork() = 0;
  virtual int PeriodicWork() = 0;

  static int PriorityFromParameters(const TaskParameters& params);
  static void TaskSyncInt(long semaphore);
  int PeriodTicks() const { return periodTicks; }

 protected:
  void EstablishPeriod();

  rtos::SEM_ID periodSem = nullptr;
  int period = 0;
  int periodTicks = 0;
  std::uint32_t maxExecute = 0;
  std::uint32_t maxComplete = 0;
  std::uint16_t waitCondition = 0;

 private:
  static int StartPeriodicTaskthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                               rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg);
};

}  // namespace rc
