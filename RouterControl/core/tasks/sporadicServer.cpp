#include "RouterControl/core/tasks/sporadicServer.h"

#include <algorithm>

#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

SporadicServer::SporadicServer(const TaskParameters& params, std::uint16_t waitCondition)
    : waitCondition(waitCondition) {
  periodUsec = static_cast<std::uint32_t>(params.period) * 1000;
  capacity = params.budget == 0 ? periodUsec : std::min(static_cast<std::uint32_t>(params.budget) * 1000, periodUsec);
  periodTicks = SchedulerTicksFromMsec(params.period);
  replenishSem = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_FULL);
  ResetMetrics();
  if (Spawn(params, PriorityFromParameters(params), &StartSporadicServerthisTaskMainLoop)) {
    AddToScheduler(this, 0);
  }
}

int SporadicServer::PriorityFromParameters(const TaskParameters& params) {
  return params.priority != 0 ? params.priority : std::min(params.period, 255);
}

int SporadicServer::StartSporadicServerthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                                        rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg) {
  auto* task = reinterpret_cast<SporadicServer*>(self);
  task->AwaitRelease();
  return task->TaskMainLoop();
}

int SporadicServer::TaskMainLoop() {
  rtos::SEM_ID gate = EnterLoop(waitCondition, [this] { return DependInit(); });
  if (gate == nullptr) {
    return -1;
  }
  bool hasRun = false;
  for (;;) {
    rtos::semGive(gate);
    // A prompt server that has run in this period waits for the next event only; the
    // replenishment, when it has come meanwhile, starts a new period at that event.
    bool newPeriod = true;
    if (!prompt || !hasRun) {
      rtos::semTake(replenishSem, rtos::WAIT_FOREVER);
    }
    waiting = true;
    WaitForEvent();
    if (prompt && hasRun) {
      newPeriod = rtos::semTake(replenishSem, rtos::NO_WAIT) == rtos::OK;
    }
    const bsp::TimestampTag start = BeginRun(gate);
    waiting = false;
    hasRun = true;
    if (newPeriod) {
      SetPeriodExecutionParameters();
    }
    const int pending = NumberOfEventsPending();
    for (int served = 0; served < pending; ++served) {
      if (SingleEventWork() == -1) {
        EventsCarriedForward(pending - served);
        break;
      }
    }
    RecordRun(start, maxExecute, maxComplete);
  }
}

int SporadicServer::LoanPriority() const {
  const std::uint32_t c = capacityLimit;
  if (c <= currentLoan) {
    return 255;
  }
  const std::uint32_t priority = (c * periodUsec) / (c - currentLoan) / 1000;
  return static_cast<int>(std::min<std::uint32_t>(priority, 255));
}

void SporadicServer::SetPeriodExecutionParameters() {
  unsigned extra = 0;
  int priority = -1;
  const int key = rtos::intLock();
  if (maxLoan != 0) {
    currentLoan = pendingLoan;
    pendingLoan = 0;
    extra = SchedulerTicksFromUsec(currentLoan);
    priority = LoanPriority();
  }
  rtos::intUnlock(key);
  if (priority >= 0) {
    SetPriority(priority);
  }
  SetCurrentPeriod(periodTicks + extra);
}

void SporadicServer::SetCapacityLimits(std::uint32_t capacityLimitUs, std::uint32_t loanLimitUs) {
  const int key = rtos::intLock();
  capacityLimit = std::min(capacityLimitUs, capacity);
  maxLoan = std::min(loanLimitUs, capacityLimit - capacityLimit / 5);
  rtos::intUnlock(key);
}

std::uint32_t SporadicServer::BorrowExecutionCapacity(std::uint32_t amountUs) {
  std::uint32_t granted = 0;
  int priority = -1;
  const int key = rtos::intLock();
  if (maxLoan != 0) {
    if (waiting) {
      granted = std::min(amountUs, maxLoan - std::min(maxLoan, pendingLoan));
      pendingLoan += granted;
    } else {
      granted = std::min(amountUs, maxLoan - std::min(maxLoan, currentLoan));
      currentLoan += granted;
      priority = LoanPriority();
    }
  }
  rtos::intUnlock(key);
  if (priority >= 0) {
    SetPriority(priority);
    ExtendCurrentPeriod(SchedulerTicksFromUsec(granted));
  }
  return granted;
}

void SporadicServer::ExpireCapacityLoan() {
  const int key = rtos::intLock();
  pendingLoan = 0;
  rtos::intUnlock(key);
}

void SporadicServer::SchedulerCallback() {
  rtos::semGive(replenishSem);
}

double SporadicServer::ShowMetrics() {
  return ShowLine("%-10s %3d  %10lu     %9.1f %3.3f    %9.1f Sporadic\n",
                  static_cast<unsigned long>(periodTicks * kMicrosecondsPerTick), maxExecute, maxComplete);
}

void SporadicServer::ResetMetrics() {
  maxExecute = 0;
  maxComplete = 0;
}

}  // namespace rc
