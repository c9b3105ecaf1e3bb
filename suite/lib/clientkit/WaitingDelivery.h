#pragma once
// The loop of a host without a window system (a command-line tool, a test): the headless
// loop of the UI services, with a wait for the next notify that the component layer posts.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/com/common/Delivery.h"
#include "platform/ui/EventLoop.h"

namespace suite::clientkit {

// post() is thread-safe; runUntil runs on the loop's thread.
class WaitingDelivery final : public platform::com::Delivery {
 public:
  explicit WaitingDelivery(platform::ui::HeadlessLoop& loop) : loop_(loop) {}
  void post(std::function<void()> work) override;

  // Runs the loop until `done` holds: true then; false when `limit` passed first. Between
  // turns it sleeps until work is posted, waking at least every `tick` to test `done` (a
  // stop flag that a signal handler sets, say).
  bool runUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit,
                std::chrono::steady_clock::duration tick = std::chrono::steady_clock::duration::max());

 private:
  platform::ui::HeadlessLoop& loop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t posted_ = 0;  // guarded by mutex_
};

}  // namespace suite::clientkit
