#pragma once
// A task that runs its work once per event it waits for itself (a datagram, a
// connection, a card interrupt). Its record's priority is used unchanged.

#include "RouterControl/core/tasks/realtimeTask.h"

namespace rc {

class EpisodicTask : public RealtimeTask {
 public:
  EpisodicTask(const TaskParameters& params, std::uint16_t waitCondition);

  int TaskMainLoop() override;
  void SchedulerCallback() override {}
  double ShowMetrics() override;
  void ResetMetrics() override;

  virtual int DependInit() = 0;
  virtual int WaitForEvent() = 0;
  virtual int EventWork() = 0;

 protected:
  std::uint32_t minInterarrival = 0xFFFFFFFF;
  std::uint32_t maxExecute = 0;
  std::uint32_t maxComplete = 0;
  std::uint16_t waitCondition = 0;

 private:
  static int StartEpisodicTaskthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                               rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg);
};

}  // namespace rc
