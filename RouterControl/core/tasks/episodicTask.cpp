#include "RouterControl/core/tasks/episodicTask.h"

#include <algorithm>

#include "RouterControl/host/shell/shell.h"

namespace rc {

EpisodicTask::EpisodicTask(const TaskParameters& params, std::uint16_t waitCondition) : waitCondition(waitCondition) {
  ResetMetrics();
  if (Spawn(params, params.priority, &StartEpisodicTaskthisTaskMainLoop)) {
    AddToScheduler(this, 0);
  }
}

int EpisodicTask::StartEpisodicTaskthisTaskMainLoop(rtos::Arg self, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                                                    rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg) {
  auto* task = reinterpret_cast<EpisodicTask*>(self);
  task->AwaitRelease();
  return task->TaskMainLoop();
}

int EpisodicTask::TaskMainLoop() {
  bsp::TimestampTag previous;
  bsp::timestampTagNullify(&previous);
  rtos::SEM_ID gate = EnterLoop(waitCondition, [this] { return DependInit(); });
  if (gate == nullptr) {
    return -1;
  }
  for (;;) {
    rtos::semGive(gate);
    WaitForEvent();
    const bsp::TimestampTag start = BeginRun(gate);
    if (EventWork() == -1) {
      RemoveFromScheduler(this);
      return -1;
    }
    RecordRun(start, maxExecute, maxComplete);
    minInterarrival = std::min(minInterarrival, static_cast<std::uint32_t>(bsp::timestampTickDelta(&start, &previous)));
    bsp::timestampTagCopy(&previous, &start);
  }
}

double EpisodicTask::ShowMetrics() {
  if (minInterarrival == 0xFFFFFFFF) {
    rtos::shellPrintf("%-10s %3d  Episodic task has not run yet.\n", Name(), Priority());
    return 0.0;
  }
  return ShowLine("%-10s %3d  %10lu     %9.1f %3.3f    %9.1f Episodic\n",
                  static_cast<unsigned long>(TicksToMicroseconds(minInterarrival)), maxExecute, maxComplete);
}

void EpisodicTask::ResetMetrics() {
  maxExecute = 0;
  maxComplete = 0;
  minInterarrival = 0xFFFFFFFF;
}

}  // namespace rc
