#pragma once
// The legacy router driver: runs first among the drivers and forwards the entries that the
// translation marked as another board's (E_NOT_FOR_ME) to the other boards over the legacy
// link, in one take-list message per list and door (peer switches for routing control boards,
// the send queue for the others). It keeps no status: the other boards answer through the
// legacy status.

#include <cstdint>
#include <mutex>

#include "RouterControl/drivers/otherBoardTakes.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc {

class SwitcherDescriptionImage;

class LegacyRouterDriver : public RouterDriver {
 public:
  LegacyRouterDriver();
  ~LegacyRouterDriver() override;
  static RouterDriver* Make() { return new LegacyRouterDriver; }
  // The driver the factory made, or null.
  static LegacyRouterDriver* Instance() { return thisInstance; }

  void DoSwitch(RCDataList& list) override;
  void DoRefreshSwitch(RCDataList&) override {}
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}

  void LegacyDebugOn() { debug = true; }
  void LegacyDebugOff() { debug = false; }
  bool DebugOn() const { return debug; }
  // The takes this driver handed to the legacy link.
  std::uint32_t TakesSent() const { return takesSent; }
  // Prints the takes this board sent to legacy boards (every stage's: the panels' own too).
  int Show() const;
  // Registers legacyRouterShow, legacyRouterDebugOn and legacyRouterDebugOff.
  static void CommandsAdd();

 private:
  static LegacyRouterDriver* thisInstance;
  bool debug = false;
  rtos::Mutex mutex;
  OtherBoardTakes takes;
  SwitcherDescriptionImage* description = nullptr;
  std::uint16_t boardNumber = 0;
  std::uint32_t takesSent = 0;
};

}  // namespace rc
