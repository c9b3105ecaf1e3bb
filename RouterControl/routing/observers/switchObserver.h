#pragma once
// The observer through which a control device learns the outcome of its own switches: it
// hears only the switch lists it watches and hands each to its device. Its cost grows with
// the number of switches waiting: 45 for one, 1275 for 200, on the same line beyond.

#include <cstdint>

#include "RouterControl/routing/observers/controlledDevice.h"
#include "RouterControl/routing/observers/statusObserver.h"

namespace rc {

class SwitchObserver : public StatusObserver {
 public:
  explicit SwitchObserver(ControlledDevice* device);

  void Action() override;
  std::uint32_t ExecutionCost() const override { return static_cast<std::uint32_t>(executionCost); }
  void QualifyAction() override;
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return true; }

 private:
  ControlledDevice* device;
  std::int32_t executionCost = 0;
};

}  // namespace rc
