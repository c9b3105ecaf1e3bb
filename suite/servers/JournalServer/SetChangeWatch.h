#pragma once
// The log server's own subscription to the control center's set changes: while logging is on,
// a sink of its own (no log component, so that it holds no client's logging open) is handed
// to the control-center server, so that a set activated by any client closes the file and
// opens a new one with the new set's name tables. The sink says it is ready for the change
// once the file is closed. A control center that cannot be reached is logged; logging goes on
// without the watch.
//
// Lives on the server's loop; no lock.

#include <kj/async.h>

#include <cstdint>
#include <memory>

namespace suite::journal {

class SetChangeWatch {
 public:
  // Subscribes when not subscribed (or subscribing) already; the promise is kept once the
  // control center has the subscription or the attempt has been given up (and logged).
  kj::Promise<void> Start();
  // Ends the subscription.
  void Stop();
  bool watching() const { return state_ != nullptr; }

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace suite::journal
