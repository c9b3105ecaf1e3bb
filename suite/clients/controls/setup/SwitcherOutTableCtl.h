#pragma once
// The switcher output table control: the logical outputs of the active set, their names
// and their physical numbers on each level. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class SwitcherOutTableCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "SWITCHEROUTTABLECTL.SwitcherOutTableCtlCtrl.1";

  SwitcherOutTableCtl();

  std::int16_t NumOutputs();                                             // 1
  std::string OutputName(std::int16_t output);                           // 5
  std::int16_t PhysicalOutput(std::int16_t output, std::int16_t level);  // 6

  // Not on the automation interface: creates the server's component now rather than at the
  // first call, for a program that connects to its servers at start; raises its failure.
  void Connect();

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::ISwitcherOutput> table_;
};

}  // namespace suite::controls
