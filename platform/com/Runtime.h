#pragma once

#include <kj/async-io.h>

#include <functional>
#include <string>

namespace platform::com::detail {

// The process's RPC loop: one kj event loop on which every client-side capability lives.
// The RPC thread runs it while nobody calls; a thread that makes a synchronous call
// while the loop is free runs the loop itself until its answer is in (one thread at a
// time holds the loop), and otherwise hands the call to whoever holds it and waits.
// The runtime is made on first use and lasts for the process. Thread-safe.
class Runtime {
 public:
  static Runtime& instance();

  // Runs `start` on the RPC loop and waits until the promise it returns settles,
  // meanwhile running what is posted to the caller's PostedQueue when it installed one.
  // A failure of the promise is thrown as ComError (RPC_E_DISCONNECTED for a broken
  // connection, E_FAIL otherwise) with `what` before its text.
  void run(const std::function<kj::Promise<void>()>& start, const std::string& what);
  // Runs `work` on the RPC loop without waiting (on its next turn when called there).
  void post(std::function<void()> work);
  // Whether this thread runs the RPC loop now (the RPC thread, or a caller inside its call).
  bool onRpcThread() const;
  // The RPC loop's I/O; only on the RPC loop.
  kj::AsyncIoContext& io();

 private:
  Runtime();
  struct Impl;
  Impl* impl_;
};

}  // namespace platform::com::detail
