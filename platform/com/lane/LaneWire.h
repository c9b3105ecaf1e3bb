#pragma once
// How a connection's lane (Lane.h) writes its frames: the local socket's message stream writes
// them, marked. The lane and its answering (LaneAnswering.h) write through it alone.

#include <capnp/message.h>
#include <kj/common.h>

namespace platform::com {

class LaneWire {
 public:
  virtual void sendLane(capnp::MessageBuilder& frame) = 0;
  // A frame framed already (its segment table first, the lane's mark set).
  virtual void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) = 0;
  // What was written waiting for the end of the turn leaves now.
  virtual void sendWritten() = 0;

 protected:
  ~LaneWire() = default;
};

}  // namespace platform::com
