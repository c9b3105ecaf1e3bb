#pragma once
// Work posted to an event loop from any thread (LoopInbox), run on the loop in the order posted.

#include <kj/async.h>
#include <kj/io.h>

#include <deque>
#include <functional>
#include <mutex>

#include "platform/com/transport/Reactor.h"

namespace platform::com::detail {

// Work handed to a kj event loop from any thread: post() queues it and wakes the
// loop through an eventfd; the loop runs the work in the order posted, a batch at a time
// (what was queued when it looked), taking in its other events between the batches.
// post() is thread-safe; the rest belongs to the loop's thread.
class LoopInbox {
 public:
  explicit LoopInbox(Reactor& reactor);
  ~LoopInbox();
  LoopInbox(const LoopInbox&) = delete;
  LoopInbox& operator=(const LoopInbox&) = delete;

  void post(std::function<void()> work);
  // Runs posted work for as long as the returned promise is kept.
  kj::Promise<void> run();

 private:
  void drain();
  kj::AutoCloseFd fd_;
  kj::Own<FdWatch> watch_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
};

}  // namespace platform::com::detail
