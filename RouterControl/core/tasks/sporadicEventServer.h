#pragma once
// A server of queued events that serves at most maxEvents of them per activation and is
// activated at most once per period; the rest are carried forward.

#include "RouterControl/core/tasks/realtimeTask.h"

namespace rc {

class SporadicEventServer : public RealtimeTask {
 public:
  SporadicEventServer(const TaskParameters& params, std::uint16_t waitCondition);

  int TaskMainLoop() override;
  void SchedulerCallback() override;
  double ShowMetrics() override;
  void ResetMetrics() override;

  virtual int DependInit() = 0;
  virtual int WaitForEvent() = 0;
  virtual int NumberOfEventsPending() = 0;
  virtual int SingleEventWork() = 0;
  virtual int EventsCarriedForward(int count) = 0;

 protected:
  rtos::SEM_ID replenishSem = nullptr;
  int maxEvents = 0;
  std::uint32_t periodTicks = 0;
  std::uint32_t maxExecute = 0;
  std::uint32_t maxComplete = 0;
  std::uint16_t waitCondition = 0;

 private:
  static int StartSporadicEventServerthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                                      rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg);
};

}  // namespace rc
