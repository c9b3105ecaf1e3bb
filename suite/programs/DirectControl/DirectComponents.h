#pragma once
// What DirectControl uses of the switcher description, the physical status and the router
// control, and of the control-center server. `CCForm` holds the real controls; every
// member raises the control's clientkit::AutomationError. UI thread only.

#include <cstdint>
#include <string>

#include "platform/ui/Event.h"
#include "suite/clients/RouterUtilities/ControlCenter.h"

namespace suite::directcontrol {

class DirectComponents : public routerutils::ControlCenter {
 public:
  virtual ~DirectComponents() = default;
  virtual std::int16_t NumLevels() = 0;                                                        // SwitcherDescTableCtl 1
  virtual std::string LevelName(std::int16_t level) = 0;                                       // SwitcherDescTableCtl 5
  virtual std::string SwitcherName(std::int16_t level) = 0;                                    // SwitcherDescTableCtl 6
  virtual std::int16_t NumInputs(std::int16_t level) = 0;                                      // SwitcherDescTableCtl 7
  virtual std::int16_t NumOutputs(std::int16_t level) = 0;                                     // SwitcherDescTableCtl 8
  virtual std::int32_t RequestStatus(std::int16_t output, std::int16_t level) = 0;             // MatrixPhysStatusCtl 1
  virtual void PhysicalTake(std::int16_t level, std::int16_t input, std::int16_t output) = 0;  // MatrixControlCtl 3

  struct Events {
    // request id, physical output, physical input, level, flags
    platform::ui::Event<std::int32_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t> PhysicalStatus;
    platform::ui::Event<> ConfigChangeStarted;
  } on;
};

}  // namespace suite::directcontrol
