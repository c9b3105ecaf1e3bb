#pragma once
// The storyboard actor that carries one switch list already in physical terms to the switch
// processor (requests that arrive over the legacy link). A list whose actor never runs is
// still answered: rejected (1RJ), or deleted unrun (1ER, event 20).

#include <cstdint>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/infinitePort.h"
#include "RouterControl/core/util/stack.h"

namespace rc {

class SwitchProcessor;

class PhysicalSwitchActor : public Actor {
 public:
  PhysicalSwitchActor(QoS q, Stack<PhysicalSwitchActor>* store);
  PhysicalSwitchActor(unsigned long timeOfDay, Stack<PhysicalSwitchActor>* store);
  ~PhysicalSwitchActor() override;

  void Action() override;
  // 150 for one switch, 1300 for 200, on the same line beyond.
  std::uint32_t ExecutionCost() const override;
  const PortCapacity* PortImpact() const override { return &port; }
  void ReturnToStore() override;
  // Loaded by the task that files it when the storyboard hands it over at once to an idle
  // director: its takes are on the disk and on the partner before that task answers them.
  bool RunsWhereFiled() const override { return true; }

  RCDataList* GetListPtr() const { return list; }

 private:
  void TakeList();

  bool ran = false;
  SwitchProcessor* processor;
  InfinitePort port;
  RCDataList* list = nullptr;
  Stack<PhysicalSwitchActor>* store;
};

}  // namespace rc
