#pragma once
// A server of queued events, activated at most once per replenishment period; it serves
// every event pending at activation and may borrow execution capacity, which stretches
// its period and lowers its priority in proportion.

#include "RouterControl/core/tasks/realtimeTask.h"

namespace rc {

class SporadicServer : public RealtimeTask {
 public:
  SporadicServer(const TaskParameters& params, std::uint16_t waitCondition);

  int TaskMainLoop() override;
  void SchedulerCallback() override;
  double ShowMetrics() override;
  void ResetMetrics() override;

  virtual int DependInit() = 0;
  virtual int WaitForEvent() = 0;
  virtual int NumberOfEventsPending() = 0;
  virtual int SingleEventWork() = 0;
  virtual int EventsCarriedForward(int count) = 0;

  void SetCapacityLimits(std::uint32_t capacityLimitUs, std::uint32_t loanLimitUs);
  // A prompt server, once it has run in a period, serves each later event of the period as it
  // comes instead of at the next replenishment; what keeps its work within the capacity is then
  // the work handed to it (the storyboard's budget per frame).
  void SetPrompt(bool value) { prompt = value; }
  std::uint32_t BorrowExecutionCapacity(std::uint32_t amountUs);  // returns what was granted
  // Under the interrupt lock, as the loan is lent and taken up (the storyboard ends it from its
  // own task).
  void ExpireCapacityLoan();
  void SetPeriodExecutionParameters();

  static int PriorityFromParameters(const TaskParameters& params);

  std::uint32_t Capacity() const { return capacity; }
  std::uint32_t CapacityLimit() const { return capacityLimit; }
  std::uint32_t MaxLoan() const { return maxLoan; }
  std::uint32_t PendingLoan() const { return pendingLoan; }
  std::uint32_t CurrentLoan() const { return currentLoan; }

 protected:
  void SetWaiting(bool value) { waiting = value; }

  rtos::SEM_ID replenishSem = nullptr;
  std::atomic<bool> waiting{false};
  std::uint32_t capacityLimit = 0;
  std::uint32_t maxLoan = 0;
  std::uint32_t pendingLoan = 0;
  std::uint32_t currentLoan = 0;
  std::uint32_t periodUsec = 0;
  std::uint32_t capacity = 0;
  std::uint32_t periodTicks = 0;
  std::uint32_t maxExecute = 0;
  std::uint32_t maxComplete = 0;
  std::uint16_t waitCondition = 0;
  std::atomic<bool> prompt{false};  // set by its maker while its task may already run

 private:
  int LoanPriority() const;
  static int StartSporadicServerthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                                 rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg);
};

}  // namespace rc
