#pragma once
// The master-control level set control: one master-control level set of the active set,
// chosen by writing its name, and the router level of each of its seven rows. Used on the
// user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/schema/tables.capnp.h"
#include "suite/clients/controls/ServerLink.h"

namespace suite::controls {

class VantorLevelSetCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "VANTORLEVELSETCTL.VantorLevelSetCtlCtrl.1";

  VantorLevelSetCtl();

  // 1: loads the set of that name; a name the active set lacks raises the server's text and
  // the control keeps the set it had.
  void SetName(const std::string& name);
  // 4: the router level of the row (0 to 6); `zero` (always 0) is not used.
  std::int16_t RouterLevel(std::int16_t zero, std::int16_t row);

  clientkit::Dispatch dispatch() override;

 private:
  ServerLink<schema::IVantorLevelSet> table_;
  std::string name_;
};

}  // namespace suite::controls
