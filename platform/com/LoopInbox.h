#pragma once

#include <kj/async-unix.h>
#include <kj/io.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

namespace platform::com::detail {

// Work handed to a kj event loop from any thread: post() queues it and wakes the
// loop through an eventfd; the loop runs the work in the order posted.
// post() is thread-safe; the rest belongs to the loop's thread.
class LoopInbox {
 public:
  explicit LoopInbox(kj::UnixEventPort& port);
  ~LoopInbox();
  LoopInbox(const LoopInbox&) = delete;
  LoopInbox& operator=(const LoopInbox&) = delete;

  void post(std::function<void()> work);
  // Runs posted work for as long as the returned promise is kept.
  kj::Promise<void> run();
  // Waits up to `limit` for work, awake (work posted meanwhile needs no eventfd write and no
  // wake-up of the loop), and runs what is queued. For a loop that expects work at once: a
  // caller that comes back right after its answer. True when work ran.
  bool awaitBriefly(std::chrono::nanoseconds limit);

 private:
  void drain();
  bool runQueued();
  kj::AutoCloseFd fd_;
  kj::UnixEventPort::FdObserver observer_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  bool awaiting_ = false;                    // guarded by mutex_: in awaitBriefly, posts need no wake-up
  std::atomic<bool> posted_{false};          // set by post(): what awaitBriefly looks at
};

}  // namespace platform::com::detail
