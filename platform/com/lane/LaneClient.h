#pragma once
// The client's side of a connection's lane (Lane.h, Lane::client): the peer's object called
// through the lane where a method allows and through the RPC system otherwise, the capabilities
// of this process it passes there offered on the lane; and what tells such clients apart.

#include <capnp/capability.h>
#include <kj/memory.h>

#include <cstdint>

namespace platform::com {

class Lane;

namespace detail {

// The client of the peer's object `id` on `lane` (what Lane::client gives).
capnp::Capability::Client laneClient(kj::Own<Lane> lane, std::uint32_t id, capnp::Capability::Client rpc);

// The brand of a capability served in this process (capnp's local client).
const void* localBrand();
// Whether `hook` is a client of a lane (Lane::client).
bool isLaneClient(capnp::ClientHook& hook);
// The sinks of this process made by SinkClient: the lane calls their servers straight.
capnp::CapabilityServerSet<capnp::Capability>& sinkServers();

}  // namespace detail

}  // namespace platform::com
