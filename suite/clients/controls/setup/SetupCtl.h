#pragma once
// The configuration access control: whether a configuration set is active, and the active
// set's CRC (the CRC-16 of its complete configuration file), which callers store and
// compare later to tell sets apart. Used on the user-interface thread.

#include <cstdint>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/setup.capnp.h"

namespace suite::controls {

class SetupCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "SETUPCTL.SetupCtlCtrl.1";

  SetupCtl();

  bool IsSetActive();           // 1: false when the server has no active set open
  std::int16_t ActiveSetCRC();  // 2

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::ICompositeFile> server_;
};

}  // namespace suite::controls
