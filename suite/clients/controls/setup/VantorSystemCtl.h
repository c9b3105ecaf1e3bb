#pragma once
// The master-control system table control: the master-control systems of the active set,
// the channel each serves and the names of its input and level sets. Used on the
// user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class VantorSystemCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "VANTORSYSTEMCTL.VantorSystemCtlCtrl.1";

  VantorSystemCtl();

  std::int16_t NumSystems();                     // 1
  std::int16_t Channel(std::int16_t index);      // 3
  std::string InputSetName(std::int16_t index);  // 7
  std::string LevelSetName(std::int16_t index);  // 9

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IVantorSystemTable> table_;
};

}  // namespace suite::controls
