#pragma once
// The outside controls the monitor-follow program places on its hidden forms: the ten
// table controls (ConfigControlForm), the router control (ConfigForm) and the
// master-control information control (VantorInfoForm). A ControlFactory makes them; the
// program's own factory makes the suite's real controls.

#include <functional>
#include <memory>
#include <string>

#include "suite/programs/VantorMonitorFollow/ConfigCache.h"
#include "suite/programs/VantorMonitorFollow/VantorInfoModule.h"

namespace monitor_follow {

// The master-control information control with its two events.
class InfoControl : public MasterControlInfo {
 public:
  std::function<void()> onDelegationChanged = [] {};
  std::function<void(std::int16_t board)> onSourcesChanged = [](std::int16_t) {};
};

// The control-center control's part in the set-change handshake, with its two events.
class SetChangeControl {
 public:
  virtual ~SetChangeControl() = default;
  virtual bool ActiveSetExists() = 0;
  virtual bool IsSetChanging() = 0;
  virtual std::int32_t StartNotify(const std::string& description) = 0;
  virtual void StopNotify(std::int32_t cookie) = 0;
  virtual void ReadyForConfigChange(std::int32_t cookie) = 0;
  std::function<void()> onConfigChangeStarted = [] {};
  std::function<void()> onConfigChangeCompleted = [] {};
};

class ControlFactory {
 public:
  virtual ~ControlFactory() = default;
  // Each throws the control's creation failure.
  virtual std::unique_ptr<ActiveSetTables> MakeTables() = 0;
  virtual std::unique_ptr<SwitchSender> MakeRouter() = 0;
  virtual std::unique_ptr<InfoControl> MakeInfo() = 0;
  virtual std::unique_ptr<SetChangeControl> MakeCommandDeck() = 0;
};

// The suite's controls, each on a hidden form of its own.
std::unique_ptr<ControlFactory> SuiteControlFactory();

}  // namespace monitor_follow
