#include "RouterControl/core/sporadicEventServer.h"

#include "RouterControl/core/sporadicServer.h"
#include "RouterControl/host/shell.h"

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
                                                                  rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                                                  rtos::Arg, rtos::Arg) {
  auto* task = reinterpret_cast<SporadicEventServer*>(self);
  task->AwaitRelease();
  return task->TaskMainLoop();
}

int SporadicEventServer::TaskMainLoop() {
  rtos::SEM_ID gate = MeetRendezvous(waitCondition);
  if (gate == nullptr) {
    return -1;  // no run gate: the task cannot take part in start-up and stop
  }
  if (DependInit() != 0) {
    RemoveFromScheduler(this);
    return -1;
  }
  for (;;) {
    rtos::semGive(gate);
    rtos::semTake(replenishSem, rtos::WAIT_FOREVER);
    WaitForEvent();
    rtos::semTake(gate, rtos::WAIT_FOREVER);
    bsp::TimestampTag start;
    bsp::timestampLogTime(&start);
    SetCurrentPeriod(periodTicks);
    ResetPreemptionFlag();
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
  const auto t = static_cast<unsigned long>(periodTicks * kMicrosecondsPerTick);
  const double c = TicksToMicroseconds(maxExecute);
  const double u = t != 0 ? c / static_cast<double>(t) : 0.0;
  rtos::shellPrintf("%-10s %3d  %10lu     %9.1f %3.3f    %9.1f\n", Name(), Priority(), t, c, u,
                    TicksToMicroseconds(maxComplete));
  return u;
}

void SporadicEventServer::ResetMetrics() {
  maxExecute = 0;
  maxComplete = 0;
}

}  // namespace rc
