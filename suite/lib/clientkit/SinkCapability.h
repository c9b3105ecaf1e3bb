#pragma once
// A notify object of this process that a control hands to its servers: made on the
// component layer's RPC thread and released there, without waiting, when its owner goes.
// The server's own references keep it alive until the server lets go of them (or its
// connection ends).

#include <capnp/capability.h>

#include <functional>
#include <optional>

#include "platform/com/schema/com.capnp.h"

namespace suite::clientkit {

class SinkCapability {
 public:
  // Makes the object on the RPC thread. Throws platform::com::ComError.
  explicit SinkCapability(std::function<kj::Own<capnp::Capability::Server>()> make);
  ~SinkCapability();
  SinkCapability(const SinkCapability&) = delete;
  SinkCapability& operator=(const SinkCapability&) = delete;

  // The capability as a notify argument; only on the RPC thread (inside a call's send).
  platform::com::schema::Unknown::Client client() const;

 private:
  std::optional<capnp::Capability::Client>* client_;  // lives and dies on the RPC thread
};

}  // namespace suite::clientkit
