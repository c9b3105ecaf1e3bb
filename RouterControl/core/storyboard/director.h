#pragma once
// A director task (tUrgent, tRoutine): a sporadic server that runs the actors the storyboard
// hands it, one at a time in arrival order, within its budget per period. The storyboard
// creates both once the system is engaged; they are never destroyed.

#include "RouterControl/core/storyboard/cast.h"
#include "RouterControl/core/tasks/sporadicServer.h"

namespace rc {

class Director : public SporadicServer, public Cast {
 public:
  explicit Director(const TaskParameters& params);
  ~Director() override;

  void ResetMetrics() override { ResetRunCounts(); }
  int DependInit() override { return 0; }
  int WaitForEvent() override;
  int NumberOfEventsPending() override { return Pending(); }
  int SingleEventWork() override { return Cast::SingleEventWork(); }
  int EventsCarriedForward(int count) override;

  void EventTrigger() override;
  void LendCapacity(std::uint32_t microseconds) override;
  void EndLoan() override;

 private:
  rtos::SEM_ID eventSem;
};

}  // namespace rc
