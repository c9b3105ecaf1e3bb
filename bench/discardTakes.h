#pragma once
// The storyboard's part for benchmarks that measure up to the making of a take list: the list is
// made, then put back in the pool unswitched (ActorAccumulator::SetScheduler(&DiscardTakes,
// &KeepNothing)).

#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/lists/switchListStore.h"

namespace bench {

inline std::uint32_t DiscardTakes(rc::Actor* actor) {
  rc::RCDataList* list = nullptr;
  if (auto* take = dynamic_cast<rc::LogicalSwitchActor*>(actor)) {
    list = take->GetListPtr();
    if (list != nullptr)
      list->SetPathFunction(nullptr);
  }
  delete actor;
  if (list != nullptr)
    (void)rc::SwitchListStore::Instance()->Return(&list);  // a refusal is counted by the store
  return 0;
}

inline int KeepNothing(rc::Actor*) {
  return 1;
}

}  // namespace bench
