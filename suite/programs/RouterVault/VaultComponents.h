#pragma once
// What the save and restore program uses of the router, the active set and the
// control-center server: the members of its hidden form's controls. `ComponentForm` holds
// the real controls; every member raises the control's clientkit::AutomationError.
// Used on the user-interface thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "suite/clients/RouterUtilities/ControlCenter.h"
#include "suite/programs/RouterVault/RouterSaveFile.h"

namespace suite::routervault {

struct RouterStatus {
  std::int16_t input = -1, flags = 0, panel = 0;
};

class VaultComponents : public routerutils::ControlCenter {
 public:
  virtual ~VaultComponents() = default;

  // Start-up values.
  virtual std::string ActiveSetName() = 0;            // ActiveSetInfoCtl 2
  virtual std::int16_t ActiveSetNumber() = 0;         // SetupCtl 2 when SetupCtl 1, else -1
  virtual std::vector<std::string> BoardTypes() = 0;  // NetDescTableCtl 5 of each board of ActiveSetInfoCtl 1
  // The tables.
  virtual std::int16_t NumLevels() = 0;                      // SwitcherDescTableCtl 1
  virtual std::int16_t NumOutputs() = 0;                     // SwitcherOutTableCtl 1
  virtual std::int16_t NumInputs() = 0;                      // SwitcherInTableCtl 1
  virtual std::string LevelName(std::int16_t level) = 0;     // SwitcherDescTableCtl 5
  virtual std::string SwitcherName(std::int16_t level) = 0;  // SwitcherDescTableCtl 6
  virtual std::string OutputName(std::int16_t output) = 0;   // SwitcherOutTableCtl 5
  virtual std::string InputName(std::int16_t input) = 0;     // SwitcherInTableCtl 4
  // The router.
  virtual RouterStatus GetStatus(std::int16_t output, std::int16_t level) = 0;  // MatrixStatusCtl 8
  virtual std::int32_t StartNotifyAll() = 0;                                    // MatrixStatusCtl 5
  virtual std::int16_t GetRestoreGuard() = 0;                                   // MatrixControlCtl 1
  virtual void SetRestoreGuard(std::int16_t value) = 0;
  virtual void Restore(const std::vector<RestoreEntry>& entries) = 0;  // MatrixControlCtl 7

  struct Events {
    // output, input, level, flags, panel
    platform::ui::Event<std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t> RouterStatusChanged;
    platform::ui::Event<> ConfigChangeStarted;
  } on;
};

}  // namespace suite::routervault
