#include "RouterControl/core/storyboard/cast.h"

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/util/semGuard.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

Cast::Cast() : lock(rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE)) {}

Cast::~Cast() {
  // The actors handed over and never run belong to this cast: they go as a run one would.
  while (Actor* actor = actionQ.Dequeue()) {
    if (actor->IsReusable())
      actor->ReturnToStore();
    else
      delete actor;
  }
  rtos::semDelete(lock);
}

int Cast::AddToCast(Actor* actor) {
  // Checked under the lock the director's task dequeues under: a queue found not full is not
  // full when the actor goes in.
  SemGuard guard(lock);
  if (actionQ.IsFull()) {
    assertionFailed("!actionQ.IsFull()");
    return 0;
  }
  const std::uint32_t cost = actor->ExecutionCost();
  budgetBalance += cost;
  if (actor->bookedCost == 0)
    actionQ.Enqueue(actor);
  actor->bookedCost += cost;
  return 0;
}

int Cast::SingleEventWork() {
  Actor* actor;
  {
    SemGuard guard(lock);
    actor = actionQ.Dequeue();
    if (actor != nullptr) {
      budgetBalance -= actor->bookedCost;
      actor->bookedCost = 0;
    }
  }
  if (actor == nullptr)
    return 0;
  actor->Action();
  ++actorsRun[actor->RequiredQoS()];
  if (actor->IsReusable()) {
    actor->ReturnToStore();
  } else {
    delete actor;
  }
  return 0;
}

bool Cast::IsFull() const {
  SemGuard guard(lock);
  return actionQ.IsFull();
}

int Cast::Pending() const {
  SemGuard guard(lock);
  return actionQ.Count();
}

std::uint32_t Cast::BudgetBalance() const {
  SemGuard guard(lock);
  return budgetBalance;
}

void Cast::ResetRunCounts() {
  for (auto& count : actorsRun) {
    count = 0;
  }
}

}  // namespace rc
