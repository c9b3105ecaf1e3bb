#pragma once
// The router status window, loaded once by the panel core and never shown: the panel's only
// door to the routers. It hosts the router control and the router status control, holds the
// status notifications open while it is loaded, turns status changes and switch responses
// into updates of the core's status label and display slots, and keeps a refusal on the
// status label for four seconds (MsgTimer).

#include <cstdint>
#include <string>

#include "platform/ui/Timer.h"
#include "platform/ui/forms/Form.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/lib/clientkit/ControlHost.h"

namespace suite::panels {

class ConfigMgr;

class RouterForm : public platform::ui::Form {
 public:
  explicit RouterForm(ConfigMgr& core);

  // The status flag word of the logical output on that switcher level.
  std::int16_t GetRouterStatusFlag(std::int16_t output, std::int16_t level);
  // " L", " P", " C", " R" or " M" for bits 0x0002, 0x0004, 0x0008, 0x0100, 0x0200 (the first
  // set bit in that order wins); "" when none is set.
  static std::string GetLockProtectStatus(std::int16_t flags);

  std::int32_t statusCookie = -1;

 private:
  void load();
  void unload();
  void statusChanged(std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags);
  void tick();

  ConfigMgr& core_;
  clientkit::ControlHost host_{*this};

 public:
  controls::MatrixControlCtl& RouterControl;
  controls::MatrixStatusCtl& RouterStatus;
  platform::ui::Timer MsgTimer{*this, "MsgTimer"};
};

}  // namespace suite::panels
