#pragma once

#include <capnp/capability.h>
#include <kj/memory.h>

namespace platform::com {

// The client of a notify sink served in this process, to pass to a server. It is the same as
// the client the RPC library makes of `server`, but a connection's lane (Lane.h) that carries
// the server's notifications to it calls `server` straight: without the library's dispatch of
// a local call, whose promise of results to pipeline on costs more than most notifications.
capnp::Capability::Client SinkClient(kj::Own<capnp::Capability::Server> server);

template <typename I>
typename I::Client SinkClient(kj::Own<typename I::Server> server) {
  return SinkClient(kj::Own<capnp::Capability::Server>(kj::mv(server))).template castAs<I>();
}

}  // namespace platform::com
