#pragma once
// The crosspoint bus, counted in takes. The first object built registers the type with the capacity provider.

#include <atomic>

#include "RouterControl/core/storyboard/discreteCapacity.h"

namespace rc {

class XptPort : public DiscreteCapacity {
 public:
  static constexpr std::int32_t maxCapacity = 300;

  XptPort();

  int TypeId() const override { return typeId; }
  void SetToPercentOfMaximum(unsigned percent) override { SetPercentOf(maxCapacity, percent); }

  // Both set the number of takes.
  void SetLogicalSwitchCount(int n) { count = n; }
  void SetPhysicalSwitchCount(int n) { count = n; }

  // -1 until the first object is built.
  static int RegisteredTypeId() { return typeId; }

 private:
  static PortCapacity* CreateXptPort() { return new XptPort; }
  static std::atomic<int> typeId;
};

}  // namespace rc
