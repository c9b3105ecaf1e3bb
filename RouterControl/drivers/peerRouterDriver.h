#pragma once
// The peer-board router driver: the entries on other boards' levels go to them through the
// legacy link, and deferred local takes are switched again later. It serves no entry until the
// peer link's issue; a refresh list only has its take count cleared.

#include <mutex>

#include "RouterControl/router-control/switching/routerDriver.h"

namespace rc {

class PeerRouterDriver : public RouterDriver {
 public:
  static RouterDriver* Make() { return new PeerRouterDriver; }

  void DoSwitch(RCDataList&) override {}
  void DoRefreshSwitch(RCDataList& list) override {
    std::lock_guard lock(mutex);
    list.takeCount = 0;
  }
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}

 private:
  std::mutex mutex;
};

}  // namespace rc
