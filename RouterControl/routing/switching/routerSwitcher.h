#pragma once
// The router switcher: hands each resolved list to every router driver in a fixed order —
// legacy, peer, serial, LAN, crosspoint bus — unless a bypass switch keeps it from one
// (bypassAll from all). Refresh lists go to the crosspoint bus only.

#include <cstdint>

#include "RouterControl/routing/switching/routerDriver.h"

namespace rc {

// Shell switches, 0 at start.
extern std::int32_t bypassLegacy;
extern std::int32_t bypassPeer;
extern std::int32_t bypassSerial;
extern std::int32_t bypassLan;
extern std::int32_t bypassOrvel;
extern std::int32_t bypassAll;

class RouterSwitcher {
 public:
  RouterSwitcher();
  // -1 when there is no crosspoint-bus driver, else 0.
  [[nodiscard]] static int Initialize();

  void DoSwitch(RCDataList& list);
  void DoRefreshSwitch(RCDataList& list);
  // How many refresh takes the crosspoint bus would load now; 0 without its driver.
  int RefreshRoom();
  bool IsTooBusyToRefresh();

 private:
  RouterDriver* orvel = nullptr;
  RouterDriver* peer = nullptr;
  RouterDriver* legacy = nullptr;
  RouterDriver* serial = nullptr;
  RouterDriver* lan = nullptr;
};

}  // namespace rc
