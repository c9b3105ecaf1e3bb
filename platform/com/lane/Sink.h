#pragma once
// The notify sinks a client passes to servers: the client of a sink served in this process,
// which a connection's lane calls straight, and the resolved promise a sink's method returns.

#include <capnp/capability.h>
#include <kj/async.h>
#include <kj/memory.h>

#include "platform/com/lane/RpcInternals.h"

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

// What a sink's method returns when its work is done as it returns (most notifications'): a
// promise resolved already, as kj::READY_NOW is, made without allocating (all share one
// resolved node that holds nothing); the lane answers the call at once. Whatever waits on it
// runs where it would after kj::READY_NOW.
inline kj::Promise<void> SinkDone() {
  return detail::sinkDonePromise();
}

}  // namespace platform::com
