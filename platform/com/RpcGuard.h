#pragma once
// The stream between a component server's RPC system and a client's socket. It hands the RPC
// system whole messages only, each one a client of these servers may send: a client never
// exports a promise of its own, so a message that resolves one (Resolve) or passes one (a
// capability described as the sender's promise, in a call's parameters or a return's results)
// ends the connection before the RPC system reads it. The RPC library keeps such a resolution,
// when it names a promise it never imported, alive after the connection is gone: every
// connection of a hostile peer would grow a long-running server for ever.
//
// A message that cannot be read ends the connection as well.

#include <capnp/message.h>
#include <kj/async-io.h>
#include <kj/function.h>
#include <kj/string.h>

namespace platform::com {

// `refused` hears why a connection was ended (once).
kj::Own<kj::AsyncIoStream> guardClientStream(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                                             kj::Function<void(kj::StringPtr)> refused);

}  // namespace platform::com
