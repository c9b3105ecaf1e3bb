#pragma once
// The serial router driver: routers on the serial ports of the serial-processor cards. It
// serves no entry until the serial routers' issue.

#include "RouterControl/router-control/switching/routerDriver.h"

namespace rc {

class SerialRouterDriver : public RouterDriver {
 public:
  static RouterDriver* Make() { return new SerialRouterDriver; }

  void DoSwitch(RCDataList&) override {}
  void DoRefreshSwitch(RCDataList&) override {}
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}
};

}  // namespace rc
