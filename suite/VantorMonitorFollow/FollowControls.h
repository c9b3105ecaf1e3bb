#pragma once
// The outside controls the monitor-follow program places on its hidden forms: the ten
// table controls (ConfigControlForm), the router control (ConfigForm) and the
// master-control information control (VantorInfoForm). A ControlFactory makes them; the
// program's own factory makes the suite's real controls.

#include <functional>
#include <memory>

#include "suite/VantorMonitorFollow/ConfigCache.h"
#include "suite/VantorMonitorFollow/VantorInfoModule.h"

namespace monitor_follow {

// The master-control information control with its two events.
class InfoControl : public MasterControlInfo {
 public:
  std::function<void()> onDelegationChanged = [] {};
  std::function<void(std::int16_t board)> onSourcesChanged = [](std::int16_t) {};
};

class ControlFactory {
 public:
  virtual ~ControlFactory() = default;
  // Each throws the control's creation failure.
  virtual std::unique_ptr<ActiveSetTables> MakeTables() = 0;
  virtual std::unique_ptr<SwitchSender> MakeRouter() = 0;
  virtual std::unique_ptr<InfoControl> MakeInfo() = 0;
};

// The suite's controls, each on a hidden form of its own.
std::unique_ptr<ControlFactory> SuiteControlFactory();

}  // namespace monitor_follow
