#pragma once
// A capacity counted in whole units (takes, messages). Comparisons are signed: an amount
// made negative by a subtraction compares below 0.

#include <cstdint>

#include "RouterControl/core/storyboard/portCapacity.h"

namespace rc {

class DiscreteCapacity : public PortCapacity {
 public:
  using PortCapacity::operator=;

  void operator=(const PortCapacity* other) override;
  void operator+=(const PortCapacity* other) override;
  void operator-=(const PortCapacity* other) override;
  bool operator==(const PortCapacity* other) const override;
  bool operator!=(const PortCapacity* other) const override;
  bool operator>(const PortCapacity* other) const override;
  bool operator<(const PortCapacity* other) const override;
  bool operator<=(const PortCapacity* other) const override;
  bool operator>=(const PortCapacity* other) const override;

  std::int32_t Count() const { return count; }

 protected:
  // Sets count to `percent` of `maximum`, without overflow.
  void SetPercentOf(std::int32_t maximum, unsigned percent);

  std::int32_t count = 0;

 private:
  static std::int32_t CountOf(const PortCapacity* other);
};

}  // namespace rc
