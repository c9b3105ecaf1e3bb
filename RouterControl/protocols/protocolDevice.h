#pragma once
// A controlled device that runs the protocol-independent commands its translator splits a
// message into (the router device, the modular device).

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/protocolTranslator.h"
#include "RouterControl/routing/observers/controlledDevice.h"

namespace rc {

class ProtocolDevice : public ControlledDevice {
 public:
  // Runs one decoded command of `message` and says how it went.
  virtual ProtocolTranslator::Outcome DoCommand(const ProtocolTranslator::Request& request,
                                                BoundaryInt::BoundaryMessage* message) = 0;
};

}  // namespace rc
