#include "RouterControl/core/tasks/periodicTask.h"

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

PeriodicTask::PeriodicTask(const TaskParameters& params, std::uint16_t waitCondition)
    : period(params.period), waitCondition(waitCondition) {
  periodSem = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  ResetMetrics();
  Spawn(params, PriorityFromParameters(params), &StartPeriodicTaskthisTaskMainLoop);
}

PeriodicTask::~PeriodicTask() {
  RemoveFromScheduler(this);
  rtos::semDelete(periodSem);
}

int PeriodicTask::PriorityFromParameters(const TaskParameters& params) {
  if (params.priority != 0) {
    return params.priority;
  }
  switch (params.period) {
    case -1:
      return 16;
    case -2:
      return 33;
    default:
      return params.period > 254 ? 255 : params.period;
  }
}

int PeriodicTask::StartPeriodicTaskthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                                    rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg) {
  auto* task = reinterpret_cast<PeriodicTask*>(self);
  task->AwaitRelease();
  return task->TaskMainLoop();
}

void PeriodicTask::TaskSyncInt(long semaphore) {
  rtos::semGive(reinterpret_cast<rtos::SEM_ID>(semaphore));
}

void PeriodicTask::EstablishPeriod() {
  if (period == -1 || period == -2) {
    SetPriority(static_cast<int>((period == -1 ? bsp::syncPeriodGet() : bsp::syncFramePeriodGet()) / 1000));
    periodTicks = period;
    bsp::syncAddSvcRoutine(&TaskSyncInt, reinterpret_cast<long>(periodSem), period == -2 ? 1 : 0);
    AddToScheduler(this, 0);
  } else {
    periodTicks = static_cast<int>(SchedulerTicksFromMsec(period));
    AddToScheduler(this, static_cast<unsigned>(periodTicks));
  }
}

int PeriodicTask::TaskMainLoop() {
  rtos::SEM_ID gate = EnterLoop(waitCondition, [this] {
    EstablishPeriod();
    return DependInit() != 0 || PrePeriodWork() != 0 ? -1 : 0;
  });
  if (gate == nullptr) {
    return -1;  // no run gate, or the initialisation failed
  }
  for (;;) {
    rtos::semGive(gate);
    rtos::semTake(periodSem, rtos::WAIT_FOREVER);
    const bsp::TimestampTag start = BeginRun(gate);
    if (PeriodicWork() == -1) {
      RemoveFromScheduler(this);
      return -1;
    }
    RecordRun(start, maxExecute, maxComplete);
  }
}

void PeriodicTask::SchedulerCallback() {
  rtos::semGive(periodSem);
}

double PeriodicTask::ShowMetrics() {
  unsigned long t = 0;
  char mark = ' ';
  if (periodTicks == -1) {
    t = bsp::syncPeriodGet();
    mark = 'v';
  } else if (periodTicks == -2) {
    t = bsp::syncFramePeriodGet();
    mark = 'f';
  } else {
    t = static_cast<unsigned long>(periodTicks * kMicrosecondsPerTick);
  }
  const double c = TicksToMicroseconds(maxExecute);
  const double u = t != 0 ? c / static_cast<double>(t) : 0.0;
  rtos::shellPrintf("%-10s %3d  %10lu%c    %9.1f %3.3f    %9.1f Periodic\n", Name(), Priority(), t, mark, c, u,
                    TicksToMicroseconds(maxComplete));
  return u;
}

void PeriodicTask::ResetMetrics() {
  maxExecute = 0;
  maxComplete = 0;
}

}  // namespace rc
