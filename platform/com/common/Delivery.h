#pragma once
// Where work that arrives on the RPC thread (notifications to a program's sinks) is run: the
// interface a program installs (Delivery), and the queue a thread of its own runs (PostedQueue).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::com {

// Where notify calls that arrive on the RPC thread are run: a UI program installs
// its event loop's post, a server its own loop's. Implementations are thread-safe.
class Delivery {
 public:
  virtual ~Delivery() = default;
  virtual void post(std::function<void()> work) = 0;
};

// A queue of work that one thread (the one that made it) runs: from its own loop
// through runPending(), and while it waits for a synchronous call, so that a server
// that calls back during a call reaches a single-threaded program. post() is thread-safe.
class PostedQueue : public Delivery {
 public:
  PostedQueue() : owner_(std::this_thread::get_id()) {}
  void post(std::function<void()> work) override;
  // Runs what was posted so far; how many ran.
  std::size_t runPending();
  // Runs what was posted so far, first waiting up to `wait` for something to be posted when
  // nothing is; how many ran (0 when the wait ended empty).
  std::size_t runPendingWithin(std::chrono::milliseconds wait);
  // Runs posted work as it comes until `done` is true (tested after each piece).
  void runUntil(const std::function<bool()>& done);
  bool ownedByThisThread() const { return owner_ == std::this_thread::get_id(); }

 private:
  std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
};

// Installs the Delivery for notify calls of this process (not owned; nullptr: they run
// on the RPC thread). Call before the first notify can arrive. Once it returns, no post into
// the Delivery installed before is under way: its owner may end it.
void setDelivery(Delivery* delivery);
Delivery* installedDelivery();
// Runs `work` through the installed Delivery, or at once without one. For notify sinks,
// on the RPC thread.
void deliver(std::function<void()> work);

}  // namespace platform::com
