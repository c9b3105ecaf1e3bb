#pragma once
// The gang control interface: the one object that keeps the last gang command a panel sent
// and repeats it on behalf of the panel it is ganged with. A router device stores each gang
// command here and disperses it; a command of gang codes 0 and 1 goes, with the gang panel's
// identifier as its destination, to the sink (the ES LAN task's ganged send). Used from
// device commands only, which run under the router observer's mutex.

#include <functional>

#include "RouterControl/protocols/protocolTranslator.h"

namespace rc {

class ControlInterface {
 public:
  using PT = ProtocolTranslator;
  using Sink = std::function<void(const PT::GangMessage& message)>;

  static ControlInterface& Instance();
  virtual ~ControlInterface() = default;
  ControlInterface(const ControlInterface&) = delete;
  ControlInterface& operator=(const ControlInterface&) = delete;

  // Where dispersed gang messages go; an empty sink drops them.
  void SetSink(Sink sink);
  // Keeps command type, device, panel and count of `message`, and its destination words when
  // the count is below PT::kMaxGangWords (else the previous words stay).
  void SetMessage(const PT::GangMessage& message);
  // Sends the kept message to the gang panel when its command type is 0.
  void DisperseMessage();
  void RestartInt() {}
  void GetMessage(PT::GangMessage&) {}

  const PT::GangMessage& Message() const { return message; }

 private:
  ControlInterface() = default;
  void ChangeGangDestination();

  PT::GangMessage message{};
  Sink sink;
};

}  // namespace rc
