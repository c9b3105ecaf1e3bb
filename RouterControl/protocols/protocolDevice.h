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
  // Ends `message` after its commands have run: what they collected is scheduled, the message
  // is acknowledged when it asks for that and nothing else answered it (negatively when the
  // scheduling failed), and the reply is closed. For a protocol whose messages carry no end
  // command of their own.
  virtual void FinishMessage(const BoundaryInt::BoundaryMessage* message) = 0;
};

}  // namespace rc
