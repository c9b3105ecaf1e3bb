#pragma once
// What the component layer needs of an event loop's I/O: watches of descriptors and a timer.
// Two loops provide it: kj's own (a server's loop, made by kj::setupAsyncIo) and the client
// runtime's (EpollPort.h), whose loop any thread may run in turn.

#include <kj/async-unix.h>
#include <kj/timer.h>

#include "platform/com/lane/RpcInternals.h"

namespace platform::com {

// An edge-triggered watch of one descriptor, on the loop that made it. Each promise is
// fulfilled at the descriptor's next event of its kind.
class FdWatch {
 public:
  virtual ~FdWatch() noexcept(false) = default;
  virtual kj::Promise<void> whenReadable() = 0;
  virtual kj::Promise<void> whenWritable() = 0;
  // The peer can no longer receive (a socket's hang-up).
  virtual kj::Promise<void> whenWriteDisconnected() = 0;
  // Whether the last read event said the peer's end was reached; null when not known.
  virtual kj::Maybe<bool> atEndHint() = 0;
  // From now on each read event (data, the end, a failure) arms `event` at once after the
  // loop's current one, as the promise of whenReadable() would be fulfilled, but with no promise a
  // time; `event` outlives the watch. False where the watch cannot: whenReadable() then.
  virtual bool armAtEachRead(TurnEvent&) { return false; }
};

class Reactor {
 public:
  enum Watching : unsigned { kRead = 1, kWrite = 2 };
  virtual ~Reactor() noexcept(false) = default;
  // Watches `fd` (not owned) for `watching`; the watch ends with the returned object.
  virtual kj::Own<FdWatch> watch(int fd, unsigned watching) = 0;
  virtual kj::Timer& timer() = 0;
};

// The Reactor of kj's own loop.
kj::Own<Reactor> reactorOf(kj::UnixEventPort& port);

}  // namespace platform::com
