#pragma once
// The storyboard actor that carries one switch list in logical terms to the switch processor.
// Its cost and its crosspoint takes per frame follow the list's length. A list whose actor
// never runs is still answered: rejected or removed from the schedule (1RJ), or deleted
// unrun (1ER), it goes on along its path as an exception.

#include <cstdint>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/xptPort.h"
#include "RouterControl/core/util/stack.h"

namespace rc {

class SwitchProcessor;

class LogicalSwitchActor : public Actor {
 public:
  // A list fresh from the pool on its default path; reusable when `store` is given.
  LogicalSwitchActor(QoS q, Stack<LogicalSwitchActor>* store);
  // A deferred actor due at `timeOfDay` (packed BCD hours, minutes, seconds, frames).
  LogicalSwitchActor(unsigned long timeOfDay, Stack<LogicalSwitchActor>* store);
  ~LogicalSwitchActor() override;
  // One is made and freed for every list of takes: freed ones are kept for the next.
  static void* operator new(std::size_t size);
  static void operator delete(void* actor, std::size_t size) noexcept;

  void Action() override;
  std::uint32_t ExecutionCost() const override { return executionCost; }
  const PortCapacity* PortImpact() const override { return &port; }
  void QualifyAction() override;
  void ReturnToStore() override;
  // Loaded by the task that files it when the storyboard hands it over at once to an idle
  // director: its takes are on the disk and on the partner before that task answers them.
  bool RunsWhereFiled() const override { return true; }

  RCDataList* GetListPtr() const { return list; }

 private:
  void TakeList();

  bool ran = false;
  SwitchProcessor* processor;
  RCDataList* list = nullptr;
  std::uint16_t executionCost = 0;
  XptPort port;
  Stack<LogicalSwitchActor>* store;
};

}  // namespace rc
