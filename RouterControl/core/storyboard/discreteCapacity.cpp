#include "RouterControl/core/storyboard/discreteCapacity.h"

namespace rc {

std::int32_t DiscreteCapacity::CountOf(const PortCapacity* other) {
  return static_cast<const DiscreteCapacity*>(other)->count;
}

void DiscreteCapacity::operator=(const PortCapacity* other) {
  count = CountOf(other);
}
void DiscreteCapacity::operator+=(const PortCapacity* other) {
  count += CountOf(other);
}
void DiscreteCapacity::operator-=(const PortCapacity* other) {
  count -= CountOf(other);
}
bool DiscreteCapacity::operator==(const PortCapacity* other) const {
  return count == CountOf(other);
}
bool DiscreteCapacity::operator!=(const PortCapacity* other) const {
  return count != CountOf(other);
}
bool DiscreteCapacity::operator>(const PortCapacity* other) const {
  return count > CountOf(other);
}
bool DiscreteCapacity::operator<(const PortCapacity* other) const {
  return count < CountOf(other);
}
bool DiscreteCapacity::operator<=(const PortCapacity* other) const {
  return count <= CountOf(other);
}
bool DiscreteCapacity::operator>=(const PortCapacity* other) const {
  return count >= CountOf(other);
}

void DiscreteCapacity::SetPercentOf(std::int32_t maximum, unsigned percent) {
  count = static_cast<std::int32_t>(static_cast<std::int64_t>(maximum) * percent / 100);
}

}  // namespace rc
