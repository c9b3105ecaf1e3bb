#pragma once
// The client side's one event loop for the process (Runtime): where every client-side
// capability lives, run by whichever thread makes a synchronous call, or by the RPC thread.

#include <kj/async.h>
#include <kj/timer.h>

#include <functional>
#include <string>

#include "platform/com/transport/Reactor.h"

namespace platform::com::detail {

// The process's client-side event loop, on which every client-side capability lives.
// One thread at a time runs it: a thread making a synchronous call runs it itself while
// nobody else does (it sends, waits for the answer on the sockets and takes it in, with no
// other thread woken), otherwise it hands the call to the thread running the loop and
// waits. Between calls the RPC thread runs the loop whenever it has events. The runtime
// is made on first use and lasts for the process. Thread-safe.
class Runtime {
 public:
  static Runtime& instance();

  // Runs `start` on the RPC thread and waits until the promise it returns settles,
  // meanwhile running what is posted to the caller's PostedQueue when it installed one.
  // A failure of the promise is thrown as ComError (RPC_E_DISCONNECTED for a broken
  // connection, E_FAIL otherwise) with `what` before its text.
  void run(const std::function<kj::Promise<void>()>& start, const std::string& what);
  // Runs `work` on the loop without waiting (on its next turn when called there).
  void post(std::function<void()> work);
  // Whether this thread is running the loop now (inside a callback of a connection).
  bool onRpcThread() const;
  // The loop's descriptor watches and timer; only while running the loop.
  Reactor& reactor();
  kj::Timer& timer() { return reactor().timer(); }

 private:
  Runtime();
  bool runHere(const std::function<kj::Promise<void>()>& start, const std::string& what);
  struct Impl;
  Impl* impl_;
};

}  // namespace platform::com::detail

namespace platform::com {
// The process's client-side loop, for code that runs work on it.
using Runtime = detail::Runtime;
}  // namespace platform::com
