#include "RouterControl/core/storyboard/cast.h"

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/util/semGuard.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

Cast::Cast() : lock(rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE)) {}

Cast::~Cast() {
  // The actors handed over and never run belong to this cast: they go as a run one would.
  while (Actor* actor = actionQ.Dequeue()) Actor::LetGo(actor);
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
  if (actor->bookedCost == 0) {
    actionQ.Enqueue(actor);
    if (!actor->RunsWhereFiled())
      ++bound;
  }
  actor->bookedCost += cost;
  return 0;
}

namespace {
// Actions under way on the calling thread: a task files none to run itself inside one (it may
// hold the locks of the action it is in, which the action it files would take again). Tasks
// that take turns on one thread share the count, so one of them may find an action under way
// that is another's: it then hands its actor to the director, as it would without the stage.
thread_local int actionsUnderWay = 0;
}  // namespace

Actor* Cast::TakeOldest() {
  SemGuard guard(lock);
  Actor* actor = actionQ.Dequeue();
  if (actor != nullptr) {
    budgetBalance -= actor->bookedCost;
    actor->bookedCost = 0;
    if (!actor->RunsWhereFiled())
      --bound;
  }
  return actor;
}

int Cast::SingleEventWork() {
  stage.lock();
  if (Actor* actor = TakeOldest())
    Perform(actor);
  stage.unlock();
  return 0;
}

bool Cast::ClaimStage() {
  if (!stage.try_lock())
    return false;
  SemGuard guard(lock);
  if (bound == 0) {
    claimedAhead = actionQ.Count();
    return true;
  }
  stage.unlock();
  return false;
}

void Cast::RunClaimed(Actor* actor) {
  for (; claimedAhead > 0; --claimedAhead) {
    if (Actor* ahead = TakeOldest())
      Perform(ahead);
  }
  Perform(actor);
  stage.unlock();
}

void Cast::RunHere(Actor* actor) {
  Perform(actor);
}

bool Cast::InAction() {
  return actionsUnderWay > 0;
}

Cast::HandOverOnly::HandOverOnly() {
  ++actionsUnderWay;
}

Cast::HandOverOnly::~HandOverOnly() {
  --actionsUnderWay;
}

void Cast::Perform(Actor* actor) {
  {
    const HandOverOnly underWay;
    actor->Action();
  }
  ++actorsRun[actor->RequiredQoS()];
  Actor::LetGo(actor);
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
