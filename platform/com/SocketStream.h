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

#include <kj/async-io.h>
#include <kj/async-unix.h>

#include "platform/com/Reactor.h"

namespace platform::com {

// Takes ownership of `fd` (made non-blocking here). The stream lives on the loop of `port`.
kj::Own<kj::AsyncIoStream> socketStream(kj::UnixEventPort& port, int fd);
// The same on a loop of the component layer's own (`reactor` outlives the stream).
kj::Own<kj::AsyncIoStream> socketStream(Reactor& reactor, int fd);

}  // namespace platform::com
