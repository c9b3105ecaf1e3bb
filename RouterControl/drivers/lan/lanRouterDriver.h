#pragma once
// The LAN router driver: routers reached over the LAN by the LAN router control tasks. It
// serves no entry until the LAN routers' issue.

#include "RouterControl/router-control/switching/routerDriver.h"

namespace rc {

class LanRouterDriver : public RouterDriver {
 public:
  static RouterDriver* Make() { return new LanRouterDriver; }

  void DoSwitch(RCDataList&) override {}
  void DoRefreshSwitch(RCDataList&) override {}
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}
};

}  // namespace rc
