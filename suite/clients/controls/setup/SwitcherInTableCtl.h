#pragma once
// The switcher input table control: the logical inputs of the active set, their names and
// their physical numbers on each level. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class SwitcherInTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "SWITCHERINTABLECTL.SwitcherInTableCtlCtrl.1";

  SwitcherInTableCtl();

  std::int16_t NumInputs();                                            // 1
  std::string InputName(std::int16_t input);                           // 4
  std::int16_t PhysicalInput(std::int16_t input, std::int16_t level);  // 5

  // Not on the automation interface: for the programs that read the inputs through this
  // control.
  // Creates the server's component now rather than at the first call; raises its failure.
  void Connect();
  // Whether the input is indirect on the level, and whether it is a group there.
  bool IsIndirect(std::int16_t input, std::int16_t level);
  bool IsGroup(std::int16_t input, std::int16_t level);

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::ISwitcherInput> table_;
};

}  // namespace suite::controls
