#pragma once
// What LockBreaker uses of the router, the active set's tables and the control-center
// server (routerutils::ControlCenter). `CCForm` holds the real controls; every member raises the control's
// clientkit::AutomationError. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "suite/clients/RouterUtilities/ControlCenter.h"

namespace suite::lockbreaker {

struct Status {
  std::int16_t input = -1, flags = 0, panel = 0, rsp = 0;
};

// One security request entry.
struct SecurityEntry {
  std::int16_t code = 5, level = 0, output = 0;
  bool operator==(const SecurityEntry&) const = default;
};

class LockComponents : public routerutils::ControlCenter {
 public:
  virtual ~LockComponents() = default;
  virtual std::int16_t NumOutputs() = 0;                                  // MatrixStatusCtl 1
  virtual std::int16_t NumLevels() = 0;                                   // MatrixStatusCtl 2
  virtual std::int32_t StartNotifyAll() = 0;                              // MatrixStatusCtl 5
  virtual void StopNotifyAll(std::int32_t cookie) = 0;                    // MatrixStatusCtl 6
  virtual Status GetStatus(std::int16_t output, std::int16_t level) = 0;  // MatrixStatusCtl 8
  virtual void Security(const std::vector<SecurityEntry>& entries) = 0;   // MatrixControlCtl 4
  virtual std::string LevelName(std::int16_t level) = 0;                  // SwitcherDescTableCtl 5
  virtual std::string OutputName(std::int16_t output) = 0;                // SwitcherOutTableCtl 5
  virtual std::string PanelName(std::int16_t panel) = 0;                  // KPDDevicesCtl 13

  struct Events {
    // output, input, level, flags, panel, response code
    platform::ui::Event<std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t>
        RouterStatusChanged;
    platform::ui::Event<> ConfigChangeStarted;
  } on;
};

}  // namespace suite::lockbreaker
