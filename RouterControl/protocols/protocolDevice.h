#pragma once
// A controlled device that runs the protocol-independent commands its translator splits a
// message into (the router device, the modular device).

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/protocolTranslator.h"
#include "RouterControl/routing/observers/controlledDevice.h"

namespace rc {

class ProtocolDevice : public ControlledDevice {
 public:
  // Runs one command of `message`; the translator has its parameters. The command may be
  // changed (to COMMAND_ERROR) when it fails.
  virtual void DoCommand(ProtocolTranslator::PROTOCOL_COMMAND* command, BoundaryInt::BoundaryMessage* message) = 0;
};

}  // namespace rc
