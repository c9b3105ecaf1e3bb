#pragma once
// What a connection reads of its peer's frames before anything else takes them: where a frame
// ends and whether its header can be a message at all (lookAtFrame), and whether the peer may
// send a whole message (refusalOf): the checks the guarded streams (RpcGuard.h) and the local
// socket's message stream (SocketStream.h) share.

#include <capnp/message.h>
#include <kj/common.h>

#include <cstddef>

namespace platform::com {

// What the start of the peer's bytes says of the message there.
struct FrameLook {
  // The bytes that must be held to go on: the header's while it is incomplete, then the whole
  // message's.
  size_t needed = 0;
  bool whole = false;             // `needed` is the whole message's size
  bool lane = false;              // a frame of the connection's lane (Lane.h)
  const char* refusal = nullptr;  // a header that cannot be a message
};
// `laneAllowed`: the connection has a lane, whose frames carry its mark.
FrameLook lookAtFrame(const kj::byte* held, size_t size, const capnp::ReaderOptions& options, bool laneAllowed = false);
// Why a peer may not send this whole message; null when it may. A message that cannot be read
// passes: the RPC system reads it too, and ends the connection itself.
const char* refusalOf(capnp::MessageReader& message);
// The same, and `asks` whether the message asks a question that the RPC system answers (a call,
// or the bootstrap): false for one that cannot be read.
const char* refusalOf(capnp::MessageReader& message, bool& asks);
// Whether a message this side built is an answer to a question of the peer's (a Return).
bool isAnswer(kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments);

}  // namespace platform::com
