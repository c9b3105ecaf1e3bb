#pragma once
// The legacy router driver: the entries already marked as another board's go out over the
// legacy link. It serves no entry until the legacy link's issue.

#include "RouterControl/router-control/switching/routerDriver.h"

namespace rc {

class LegacyRouterDriver : public RouterDriver {
 public:
  static RouterDriver* Make() { return new LegacyRouterDriver; }

  void DoSwitch(RCDataList&) override {}
  void DoRefreshSwitch(RCDataList&) override {}
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}
};

}  // namespace rc
