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
  // The same for what every wire of this one's loop wrote, all of it together where the wires
  // send so (one call for all their sockets); this wire's alone otherwise.
  virtual void sendAllWritten() { sendWritten(); }
  // A frame framed already that leaves now, after what was written before it: a wire that can
  // send it from where it lies (nothing written waits before it) copies it nowhere.
  virtual void sendLaneFramedNow(kj::ArrayPtr<const kj::byte> framed) {
    sendLaneFramed(framed);
    sendWritten();
  }
  // Frames of acknowledgements (empty answers to a sink's calls, which its peer only counts):
  // they may wait past the end of the turn, for what the connection sends next or a short
  // while, where the wire holds such frames; sent as any other otherwise.
  virtual void sendLaneAcknowledgements(capnp::MessageBuilder& frame) { sendLane(frame); }
  virtual void sendLaneAcknowledgementsFramed(kj::ArrayPtr<const kj::byte> framed) { sendLaneFramed(framed); }

 protected:
  ~LaneWire() = default;
};

}  // namespace platform::com
