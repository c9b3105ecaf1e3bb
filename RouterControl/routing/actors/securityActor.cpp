#include "RouterControl/routing/actors/securityActor.h"

#include <algorithm>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/lists/routingAssert.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

SecurityProcessor::SecurityProcessor()
    : list(RouterControlBase::GetSecurityList()), status(StatusFactory::GetStatus()) {}

SecurityProcessor::~SecurityProcessor() {
  if (list != nullptr)
    list->Done(didNotRun ? RCDataList::LIST_EXCEPTION : RCDataList::LIST_OK);
}

void Lock::Execute() {
  status->Lock(*list);
}
void UnLock::Execute() {
  status->UnLock(*list);
}
void Protect::Execute() {
  status->Protect(*list);
}
void UnProtect::Execute() {
  status->UnProtect(*list);
}
void LockBreaker::Execute() {
  status->LockBreaker(*list);
}

namespace {

std::unique_ptr<SecurityProcessor> MakeCommand(SecurityActor::ACTION action) {
  switch (action) {
    case SecurityActor::LOCK:
      return std::make_unique<Lock>();
    case SecurityActor::UNLOCK:
      return std::make_unique<UnLock>();
    case SecurityActor::PROTECT:
      return std::make_unique<Protect>();
    case SecurityActor::UNPROTECT:
      return std::make_unique<UnProtect>();
    case SecurityActor::LOCK_BREAKER:
      return std::make_unique<LockBreaker>();
  }
  return nullptr;
}

}  // namespace

SecurityActor::SecurityActor(ACTION action, Stack<SecurityActor>* stack)
    : Actor(ROUTINE), processor(MakeCommand(action)), store(stack) {
  ROUTING_ASSERT(processor != nullptr);
  SetReusable(store != nullptr);
}

SecurityActor::~SecurityActor() {
  if (!acted && processor != nullptr) {
    if ((Status() & Schedule::ACTOR_REJECTED) != 0) {
      // Refused by the storyboard: nothing was applied, and the requester is told so.
      RCDataList* list = processor->GetSwitchList();
      const int count = std::clamp(list->listCount, 0, RCDataList::kMaxEntries);
      for (int i = 0; i < count; ++i) list->rcData[i].SetResponse(E_FULL);
      list->ErrorResponse();
    } else {
      processor->DidNotRun();
    }
  }
  processor.reset();
}

void SecurityActor::Action() {
  if (processor == nullptr)
    return;
  // The command decides against the status table and changes it: under its entries lock.
  rtos::LockGuard entries(Status::EntriesLock());
  RCDataList* list = processor->GetSwitchList();
  bool active = false;
  if (list != nullptr)
    list->activeGeneration = PersistentStatus::ActiveGeneration(&active);
  if (LegacyTaskInt* link = LegacyTaskInt::Instance())
    link->BeforeOwnChange(list != nullptr ? active : bsp::kx7000IsActiveBoard());
  processor->Execute();
  acted = true;
}

void SecurityActor::ReturnToStore() {
  if (!acted && (Status() & Schedule::ACTOR_REJECTED) == 0) {
    bsp::kx7000DiagDisplayPost(20);
    logEvent(Severity::ERROR, Component::ROUTER, Effects::AIR, 20, {"SecurityActor"});
    if (processor != nullptr)
      processor->DidNotRun();
  }
  if (store != nullptr)
    store->Push(this);
}

}  // namespace rc
