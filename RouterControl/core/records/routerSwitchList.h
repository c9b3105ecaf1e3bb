#pragma once
// The switch-request view of a switch list.

namespace rc {

class RouterSwitchList {
 public:
  virtual ~RouterSwitchList() = default;
  // Prints the list with its entries.
  virtual void Show() const = 0;
};

}  // namespace rc
