#pragma once
// The stream between an RPC system (a component server's or a client's) and its peer's socket.
// It reads the peer's bytes a whole message at a time, looks at each through a reader of its own,
// and hands the RPC system the very same bytes; it ends the connection instead at a message that
// resolves a promise to itself (Resolve of promise P to the peer's promise P). The RPC library
// answers such a resolution with a promise that holds itself, and keeps it, with the connection's
// RPC state, after the connection is gone: every such connection of a hostile peer would grow a
// long-running server, or a client that connects again and again, for ever.
//
// A call or an answer carrying more than 1024 capabilities ends it too: the library makes and drops
// a client for every entry of a message's capability table, so a few hundred bytes that claim a
// million empty entries would hold the connection's party for seconds.
//
// A frame whose header cannot be a message (too many segments, larger than the reader options
// allow) ends the connection as well; anything else, readable or not, passes on unchanged for the
// RPC system to judge.

#include <capnp/message.h>
#include <capnp/serialize-async.h>
#include <kj/async-io.h>
#include <kj/function.h>
#include <kj/string.h>

namespace platform::com {

// `refused` hears why the connection was ended (at most once). Lives on the caller's loop.
kj::Own<kj::AsyncIoStream> guardPeerStream(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                                           kj::Function<void(kj::StringPtr)> refused);

// The same checks on the peer's messages, for an RPC network that reads messages rather than
// bytes. Over a local socket's stream (socketStream()) the messages are framed straight from what
// the socket gave, each checked whole and handed on without another copy or read; over any other
// stream (TLS) through guardPeerStream(). Lives on the caller's loop.
kj::Own<capnp::MessageStream> guardPeerMessages(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                                                kj::Function<void(kj::StringPtr)> refused);

}  // namespace platform::com
