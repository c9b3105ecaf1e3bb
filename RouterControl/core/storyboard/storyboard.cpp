#include "RouterControl/core/storyboard/storyboard.h"

#include <algorithm>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/rtosAssert.h"

namespace rc {

RealtimeTask::TaskParameters Storyboard::taskParams[3] = {
    {"tUrgent", 0, 0, 4092, 0, 0},
    {"tRoutine", 0, 0, 4092, 48, 0},
    {"tDeferred", 0, rtos::TASK_SHARES_CARRIER, 4092, -2, 0},
};

Storyboard* Storyboard::thisInstance = nullptr;

Storyboard::Storyboard() : PeriodicTask(taskParams[T_DEFERRED], SYSTEM_ENGAGED) {
  RTOS_ASSERT(thisInstance == (Storyboard*)0);
  thisInstance = this;
  Release();
}

Storyboard::~Storyboard() {
  AssertNeverDestroyed(__FILE__, __LINE__);
  if (thisInstance == this)
    thisInstance = nullptr;
}

Storyboard* Storyboard::Instance() {
  if (thisInstance == nullptr)
    new Storyboard;
  return thisInstance;
}

int Storyboard::StaticAddSlackTimeObserver(Observer* observer, unsigned frames) {
  return Instance()->AddSlackTimeObserver(observer, frames);
}

std::uint32_t Storyboard::AddToSchedule(Actor* actor) {
  if (!budgeted.load(std::memory_order_acquire)) {
    rtos::LockGuard lock(keptMutex);
    const Rendezvous* rendezvous = Rendezvous::Current();
    if (!budgeted.load(std::memory_order_relaxed) && actor != nullptr && rendezvous != nullptr &&
        rendezvous->HasOccurred(SYSTEM_ENGAGED)) {
      actor->Status() = 0;
      kept.push_back(actor);
      return 0;
    }
  }
  return Schedule::AddToSchedule(actor);
}

int Storyboard::RemoveFromSchedule(Actor* actor) {
  if (!budgeted.load(std::memory_order_acquire)) {
    rtos::LockGuard lock(keptMutex);
    const auto at = std::find(kept.begin(), kept.end(), actor);
    if (at != kept.end()) {
      if (actor->RequiredQoS() != Actor::DEFERRED)
        return 1;
      kept.erase(at);
      actor->Status() |= ACTOR_REMOVED;
      return 0;
    }
  }
  return Schedule::RemoveFromSchedule(actor);
}

void Storyboard::FileKept() {
  rtos::LockGuard lock(keptMutex);
  // A kept take goes to its director: loaded here, its load would wait for the locks of a task
  // that files meanwhile and waits for this one.
  const Cast::HandOverOnly handOver;
  for (Actor* actor : kept) {
    // Refused even now: it goes as a refused actor of any caller goes, its lists home refused.
    if ((Schedule::AddToSchedule(actor) & ACTOR_REJECTED) != 0)
      Actor::LetGo(actor);
  }
  kept.clear();
  budgeted.store(true, std::memory_order_release);
}

int Storyboard::DependInit() {
  const unsigned rate = bsp::syncFrameRateGet();
  if (taskParams[T_URGENT].period == 0)
    taskParams[T_URGENT].period = static_cast<int>(1000 / (rate == 0 ? 1 : rate));
  RTOS_ASSERT(taskParams[T_ROUTINE].period);
  urgentTask = new Director(taskParams[T_URGENT]);
  routineTask = new Director(taskParams[T_ROUTINE]);
  Engage(urgentTask, routineTask, static_cast<unsigned>(taskParams[T_URGENT].period),
         static_cast<unsigned>(taskParams[T_ROUTINE].period), rate, bsp::syncIsSmpteDropFrame() != 0);
  urgentTask->SetCapacityLimits(UrgentBudget(), 0);
  // Urgent actors handed over at once run as they come, to be on the bus by the next frame start.
  urgentTask->SetPrompt(true);
  routineTask->SetCapacityLimits(RoutineBudget(), RoutineLendable());
  // With its directors and budgets the schedule takes actors: those kept meanwhile first.
  FileKept();
  return 0;
}

int Storyboard::PrePeriodWork() {
  StartFrames();
  return 0;
}

int storyboardShow(int detail, std::FILE* out) {
  Storyboard::Instance()->Show(detail, out);
  return 0;
}

}  // namespace rc
