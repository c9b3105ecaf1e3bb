#pragma once
// A port whose use is not limited. The first object built registers the type with the capacity provider.

#include <atomic>

#include "RouterControl/core/storyboard/discreteCapacity.h"

namespace rc {

class InfinitePort : public DiscreteCapacity {
 public:
  static constexpr std::int32_t maxCapacity = 2147483647;

  InfinitePort();

  int TypeId() const override { return typeId; }
  void SetToPercentOfMaximum(unsigned percent) override { SetPercentOf(maxCapacity, percent); }

  // -1 until the first object is built.
  static int RegisteredTypeId() { return typeId; }

 private:
  static PortCapacity* CreateInfinitePort() { return new InfinitePort; }
  static std::atomic<int> typeId;
};

}  // namespace rc
