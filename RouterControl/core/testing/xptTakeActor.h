#pragma once
// An urgent switch actor that takes `takes` crosspoints on the simulated crosspoint bus (outputs
// from `firstOutput` on, of level 1, to `input`): its port impact is that many takes, its cost 5 µs
// a take.

#include <cstdint>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/xptPort.h"

namespace rc::test {

class XptTakeActor : public Actor {
 public:
  static constexpr std::uint32_t kCostPerTake = 5;

  XptTakeActor(int takes, std::uint16_t firstOutput, std::uint16_t input = 7)
      : Actor(URGENT), list_(static_cast<std::size_t>(takes)) {
    for (int i = 0; i < takes; ++i) {
      list_[static_cast<std::size_t>(i)] = {{0, static_cast<std::uint16_t>(firstOutput + i), 1, input}};
    }
    impact_.SetPhysicalSwitchCount(takes);
  }

  void Action() override { bsp::xptTake(list_.data(), static_cast<int>(list_.size()), 1); }
  std::uint32_t ExecutionCost() const override { return static_cast<std::uint32_t>(list_.size()) * kCostPerTake; }
  const PortCapacity* PortImpact() const override { return &impact_; }

 private:
  std::vector<bsp::XptTakeElement> list_;
  XptPort impact_;
};

}  // namespace rc::test
