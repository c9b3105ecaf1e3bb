#pragma once
// A controlled device that runs the protocol-independent commands its translator splits a
// message into (the router device, the modular device).

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/protocols/protocolTranslator.h"
#include "RouterControl/routing/observers/controlledDevice.h"

namespace rc {

class ProtocolDevice : public ControlledDevice {
 public:
  // Whether finishing a message sends the acknowledgement its header asks for: not when
  // another device has already answered the message.
  enum class Acknowledge { kAsAsked, kNone };

  // Runs one decoded command of `message` and says how it went; the caller reads the outcome
  // or drops it in so many words.
  [[nodiscard]] virtual ProtocolTranslator::Outcome DoCommand(const ProtocolTranslator::Request& request,
                                                BoundaryInt::BoundaryMessage* message) = 0;
  // Ends `message` after its commands have run, at its end command or, for a protocol whose
  // messages carry none, after its last command: what they collected is scheduled, the
  // message is acknowledged when it asks for that, `acknowledge` allows it and nothing else
  // answered it (negatively when the scheduling failed), and the reply is closed.
  virtual void FinishMessage(const BoundaryInt::BoundaryMessage* message, Acknowledge acknowledge) = 0;
};

}  // namespace rc
