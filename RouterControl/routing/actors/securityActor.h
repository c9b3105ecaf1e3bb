#pragma once
// The storyboard actor that carries one lock, unlock, protect, unprotect or forced-unlock
// request: it makes the command its action names, runs it once on the routine timeline, and
// makes sure the list is answered when it never runs. A request the storyboard refused is
// answered E_FULL on every entry (the storyboard was full), so its requester hears of it.

#include <cstdint>
#include <memory>

#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/infinitePort.h"
#include "RouterControl/core/util/stack.h"
#include "RouterControl/routing/actors/securityProcessor.h"

namespace rc {

class SecurityActor : public Actor {
 public:
  enum ACTION { LOCK = 0, UNLOCK = 1, PROTECT = 2, UNPROTECT = 3, LOCK_BREAKER = 4 };
  static constexpr std::uint32_t kCost = 100;

  SecurityActor(ACTION action, Stack<SecurityActor>* store);
  ~SecurityActor() override;

  void Action() override;
  std::uint32_t ExecutionCost() const override { return kCost; }
  const PortCapacity* PortImpact() const override { return &port; }
  void ReturnToStore() override;
  // The filing task makes the change itself where it can, so that it is kept (on the disk and
  // on the partner) before the requester is answered.
  bool RunsWhereFiled() const override { return true; }

  // The command's list, or null when there is no command.
  RCDataList* GetListPtr() const { return processor ? processor->GetSwitchList() : nullptr; }

 private:
  bool acted = false;
  std::unique_ptr<SecurityProcessor> processor;
  InfinitePort port;
  Stack<SecurityActor>* store;
};

}  // namespace rc
