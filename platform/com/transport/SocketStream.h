#pragma once
// The byte stream of an RPC connection over a connected local socket, made for many small
// messages both ways:
// - a read takes what the socket holds (up to a buffer's size) and serves the reader from it,
//   so a message comes in with one call; after a read that emptied the socket the stream waits
//   for the socket's next data without asking again;
// - what is written during a turn of the event loop is gathered and sent with one call when the
//   loop has nothing else to run, so an answer and the messages that follow it leave together;
//   a writer is held back while more than a backlog's worth waits to be sent;
// - the socket is watched for reading only, and for room to write only while a send waits for
//   it, so the peer's reading of our messages does not wake this loop.
// A send that fails fails the later writes and the reads, so the RPC system above hears of it.
//
// An RPC network may read the same stream as whole messages (socketMessages): each is framed in
// the read buffer, checked (PeerFrames.h), copied out once and handed on at once when the buffer
// holds it, and the messages a turn writes join the same send.

#include <cstdint>

#include <capnp/message.h>
#include <capnp/serialize-async.h>
#include <kj/async-io.h>
#include <kj/function.h>
#include <kj/async-unix.h>

#include "platform/com/transport/Reactor.h"

namespace platform::com {

// Takes ownership of `fd` (made non-blocking here). The stream lives on the loop of `port`.
kj::Own<kj::AsyncIoStream> socketStream(kj::UnixEventPort& port, int fd);
// The same on a loop of the component layer's own (`reactor` outlives the stream).
kj::Own<kj::AsyncIoStream> socketStream(Reactor& reactor, int fd);

// Sends at once what the streams on the loop of `port` gathered for the end of the turn: for a
// loop that runs a long job in steps, each queued behind the last (which would hold the
// gathered writes back until the job ends), so that what a step wrote leaves before the next.
void sendGatheredWrites(kj::UnixEventPort& port);

// The messages of `stream` when socketStream() made it (it moves into the result), each checked
// as RpcGuard.h says: a message the guard refuses ends the stream, and `refused` hears why (at
// most once); null, and `stream` left alone, for any other stream.
class Lane;

kj::Maybe<kj::Own<capnp::MessageStream>> socketMessages(kj::Own<kj::AsyncIoStream>& stream,
                                                        capnp::ReaderOptions options,
                                                        kj::Function<void(kj::StringPtr)>& refused);
// The lane (Lane.h) of messages socketMessages() made; null for any other message stream.
kj::Maybe<Lane&> laneOf(capnp::MessageStream& messages);
// What a server looks at to tell whether a connection's client has gone quiet.
struct PeerActivity {
  // The whole messages read from the peer so far (the RPC system's and its lane's frames) and
  // the answers sent to its calls: a message begun and not finished counts for nothing.
  std::uint64_t exchanged = 0;
  // The peer's calls that came whole and are not answered yet (its questions of the RPC system,
  // the bootstrap among them, and its calls on the lane).
  std::uint64_t callsUnderWay = 0;
};
// The activity of the peer of messages socketMessages() made; null for any other message stream.
kj::Maybe<PeerActivity> peerActivityOf(capnp::MessageStream& messages);

}  // namespace platform::com
