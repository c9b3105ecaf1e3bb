#pragma once
// The port protocol control: the protocol code that the active set gives a serial port of
// a board. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class PortProtocolCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "PORTPROTOCOLCTL.PortProtocolCtlCtrl.1";

  PortProtocolCtl();

  std::int16_t Protocol(std::int16_t board, std::int16_t port);  // 2

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::ISerialProtocol> table_;
};

}  // namespace suite::controls
