// The logical and physical switch actors.

#include <algorithm>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/util/keptBlocks.h"
#include "RouterControl/core/util/scale.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/physicalSwitchActor.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/switching/switchProcessor.h"

namespace rc {

namespace {

// A list that will not be switched: stamped and handed on as an exception.
void Complete(RCDataList* list, std::uint32_t bit) {
  if (list == nullptr)
    return;
  list->switchStatus |= bit;
  list->Done(RCDataList::LIST_EXCEPTION);
}

void NeverRan(const char* actor) {
  bsp::kx7000DiagDisplayPost(20);
  logEvent(Severity::ERROR, Component::ROUTER, Effects::AIR, 20, {actor});
}

// The answer of a list whose actor did not run, as its return to the store decides it.
template <typename A>
void Unrun(A& actor, RCDataList* list, const char* name, bool ran) {
  if (!ran && (actor.Status() & Schedule::ACTOR_REJECTED) == 0) {
    NeverRan(name);
    Complete(list, RCDataList::SW_1ER);
  } else if ((actor.Status() & Schedule::ACTOR_REJECTED) != 0) {
    Complete(list, RCDataList::SW_1RJ);
  }
}

// The logical switch actors freed and kept for the next: as many as lists may wait for their
// actor to run.
using KeptActors = KeptBlocks<sizeof(LogicalSwitchActor), 64>;
inline KeptActors& keptActors() {
  static auto* kept = new KeptActors;
  return *kept;
}

}  // namespace

void* LogicalSwitchActor::operator new(std::size_t size) {
  return keptActors().Allocate(size);
}

void LogicalSwitchActor::operator delete(void* actor, std::size_t size) noexcept {
  keptActors().Free(actor, size);
}

LogicalSwitchActor::LogicalSwitchActor(QoS q, Stack<LogicalSwitchActor>* stack)
    : Actor(q), processor(SwitchProcessor::Instance()), store(stack) {
  TakeList();
  SetReusable(store != nullptr);
}

LogicalSwitchActor::LogicalSwitchActor(unsigned long timeOfDay, Stack<LogicalSwitchActor>* stack)
    : Actor(timeOfDay), processor(SwitchProcessor::Instance()), store(stack) {
  TakeList();
  SetReusable(store != nullptr);
}

inline void LogicalSwitchActor::TakeList() {
  list = RouterControlBase::GetDefaultList();
}

LogicalSwitchActor::~LogicalSwitchActor() {
  if (ran)
    return;
  const bool refused = (Status() & (Schedule::ACTOR_REJECTED | Schedule::ACTOR_REMOVED)) != 0;
  Complete(list, refused ? RCDataList::SW_1RJ : RCDataList::SW_1ER);
}

void LogicalSwitchActor::Action() {
  if (list != nullptr) {
    list->actorRan = true;  // before the list is handed on: this actor is gone after Action
    processor->LoadSwitchList(*list);
  }
  ran = true;
}

void LogicalSwitchActor::QualifyAction() {
  const int count = list != nullptr ? std::clamp(list->listCount, 0, RCDataList::kMaxEntries) : 0;
  // The bus is counted in the list's own takes. The switches that resolution adds (a follower
  // level's) are the bank's to hold: the crosspoint-bus driver keeps a list that the loading
  // bank has no room for until a bank has, and answers one larger than a bank with its failure.
  port.SetLogicalSwitchCount(count);
  executionCost = static_cast<std::uint16_t>(Scale(45, 1275, 1, 200, static_cast<std::int16_t>(count)));
}

void LogicalSwitchActor::ReturnToStore() {
  Unrun(*this, list, "LogicalSwitchActor", ran);
  TakeList();
  ran = false;
  if (store != nullptr)
    store->Push(this);
}

PhysicalSwitchActor::PhysicalSwitchActor(QoS q, Stack<PhysicalSwitchActor>* stack)
    : Actor(q), processor(SwitchProcessor::Instance()), store(stack) {
  TakeList();
  SetReusable(store != nullptr);
}

PhysicalSwitchActor::PhysicalSwitchActor(unsigned long timeOfDay, Stack<PhysicalSwitchActor>* stack)
    : Actor(timeOfDay), processor(SwitchProcessor::Instance()), store(stack) {
  TakeList();
  SetReusable(store != nullptr);
}

void PhysicalSwitchActor::TakeList() {
  list = RouterControlBase::GetDefaultList();
}

PhysicalSwitchActor::~PhysicalSwitchActor() {
  if (ran)
    return;
  if ((Status() & Schedule::ACTOR_REJECTED) != 0) {
    Complete(list, RCDataList::SW_1RJ);
  } else {
    NeverRan("PhysicalSwitchActor");
    Complete(list, RCDataList::SW_1ER);
  }
}

void PhysicalSwitchActor::Action() {
  if (list != nullptr)
    processor->LoadPhysicalSwitchList(*list);
  ran = true;
}

std::uint32_t PhysicalSwitchActor::ExecutionCost() const {
  const int count = list != nullptr ? list->listCount : 0;
  return static_cast<std::uint32_t>(Scale(150, 1300, 1, 200, static_cast<std::int16_t>(count)));
}

void PhysicalSwitchActor::ReturnToStore() {
  Unrun(*this, list, "PhysicalSwitchActor", ran);
  TakeList();
  ran = false;
  if (store != nullptr)
    store->Push(this);
}

}  // namespace rc
