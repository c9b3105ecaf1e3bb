#include "RouterControl/core/tasks/sporadicEventServer.h"

#include "RouterControl/core/tasks/sporadicServer.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

SporadicEventServer::SporadicEventServer(const TaskParameters& params, std::uint16_t waitCondition)
    : maxEvents(params.budget), waitCondition(waitCondition) {
  periodTicks = SchedulerTicksFromMsec(params.period);
  replenishSem = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_FULL);
  ResetMetrics();
  if (Spawn(params, SporadicServer::PriorityFromParameters(params), &StartSporadicEventServerthisTaskMainLoop)) {
    AddToScheduler(this, 0);
  }
}

int SporadicEventServer::StartSporadicEventServerthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg,
                                                                  rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                                                  rtos::Arg) {
  auto* task = reinterpret_cast<SporadicEventServer*>(self);
  task->AwaitRelease();
  return task->TaskMainLoop();
}

int SporadicEventServer::TaskMainLoop() {
  rtos::SEM_ID gate = EnterLoop(waitCondition, [this] { return DependInit(); });
  if (gate == nullptr) {
    return -1;
  }
  for (;;) {
    rtos::semGive(gate);
    rtos::semTake(replenishSem, rtos::WAIT_FOREVER);
    WaitForEvent();
    const bsp::TimestampTag start = BeginRun(gate);
    SetCurrentPeriod(periodTicks);
    const int pending = NumberOfEventsPending();
    for (int served = 0; served < pending; ++served) {
      if (served == maxEvents) {
        EventsCarriedForward(pending - served);
        break;
      }
      if (SingleEventWork() == -1) {
        break;
      }
    }
    RecordRun(start, maxExecute, maxComplete);
  }
}

void SporadicEventServer::SchedulerCallback() {
  rtos::semGive(replenishSem);
}

double SporadicEventServer::ShowMetrics() {
  return ShowLine("%-10s %3d  %10lu     %9.1f %3.3f    %9.1f\n",
                  static_cast<unsigned long>(periodTicks * kMicrosecondsPerTick), maxExecute, maxComplete);
}

void SporadicEventServer::ResetMetrics() {
  maxExecute = 0;
  maxComplete = 0;
}

}  // namespace rc
