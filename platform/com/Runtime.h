#pragma once

#include <kj/async-io.h>

#include <functional>
#include <string>

namespace platform::com::detail {

// The process's RPC thread: one kj event loop on which every client-side capability
// lives. Other threads hand it work and wait. The runtime is made on first use and
// lasts for the process. Thread-safe.
class Runtime {
 public:
  static Runtime& instance();

  // Runs `start` on the RPC thread and waits until the promise it returns settles,
  // meanwhile running what is posted to the caller's PostedQueue when it installed one.
  // A failure of the promise is thrown as ComError (RPC_E_DISCONNECTED for a broken
  // connection, E_FAIL otherwise) with `what` before its text.
  void run(const std::function<kj::Promise<void>()>& start, const std::string& what);
  // Runs `work` on the RPC thread without waiting (on its next turn when called there).
  void post(std::function<void()> work);
  bool onRpcThread() const;
  // The RPC thread's I/O; only on the RPC thread.
  kj::AsyncIoContext& io();

 private:
  Runtime();
  struct Impl;
  Impl* impl_;
};

}  // namespace platform::com::detail
