#include "RouterControl/core/cast.h"

#include "RouterControl/core/coreServices.h"
#include "RouterControl/host/semLib.h"

namespace rc {

Cast::Cast() : lock(rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE)) {}

Cast::~Cast() { rtos::semDelete(lock); }

void Cast::Lock() const { rtos::semTake(lock, rtos::WAIT_FOREVER); }
void Cast::Unlock() const { rtos::semGive(lock); }

int Cast::AddToCast(Actor* actor) {
  if (actionQ.IsFull()) {
    assertionFailed("!actionQ.IsFull()");
    return 0;
  }
  Lock();
  const std::uint32_t cost = actor->ExecutionCost();
  budgetBalance += cost;
  if (actor->bookedCost == 0)
    actionQ.Enqueue(actor);
  actor->bookedCost += cost;
  Unlock();
  return 0;
}

int Cast::SingleEventWork() {
  Lock();
  Actor* actor = actionQ.Dequeue();
  if (actor != nullptr) {
    budgetBalance -= actor->bookedCost;
    actor->bookedCost = 0;
  }
  Unlock();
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
  Lock();
  const bool full = actionQ.IsFull();
  Unlock();
  return full;
}

int Cast::Pending() const {
  Lock();
  const int n = actionQ.Count();
  Unlock();
  return n;
}

std::uint32_t Cast::BudgetBalance() const {
  Lock();
  const std::uint32_t balance = budgetBalance;
  Unlock();
  return balance;
}

void Cast::ResetRunCounts() {
  for (auto& count : actorsRun) {
    count = 0;
  }
}

}  // namespace rc
