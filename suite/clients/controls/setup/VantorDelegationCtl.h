#pragma once
// The master-control delegation table control: the master-control panels of the active
// set (rows), the board of each, and the channel of each of its fifteen delegation states.
// Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/clients/controls/shared/ServerLink.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class VantorDelegationCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "VANTORDELEGATIONCTL.VantorDelegationCtlCtrl.1";

  VantorDelegationCtl();

  std::int16_t NumPanels();                                    // 1
  std::int16_t Board(std::int16_t row);                        // 3
  std::int16_t Channel(std::int16_t row, std::int16_t state);  // 4

  clientkit::Dispatch dispatch() override;

 private:
  ServerLink<schema::IVantorSysDelgTable> table_;
};

}  // namespace suite::controls
