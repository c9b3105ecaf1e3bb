#pragma once
// The router switcher: carries switch lists out on the routers of the frame.

namespace rc {

class RouterSwitcher {
 public:
  // Prepares the switcher for the engaged system; 0 on success.
  static int Initialize();
};

}  // namespace rc
