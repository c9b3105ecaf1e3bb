#include "suite/lib/clientkit/WaitingDelivery.h"

#include <algorithm>

namespace suite::clientkit {

void WaitingDelivery::post(std::function<void()> work) {
  loop_.post(std::move(work));
  std::lock_guard lock(mutex_);
  ++posted_;
  wake_.notify_all();
}

bool WaitingDelivery::runUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit,
                               std::chrono::steady_clock::duration tick) {
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  const auto deadline = limit >= Clock::time_point::max() - now ? Clock::time_point::max() : now + limit;
  for (;;) {
    std::uint64_t seen;
    {
      std::lock_guard lock(mutex_);
      seen = posted_;
    }
    loop_.processEvents();
    if (done())
      return true;
    std::unique_lock lock(mutex_);
    const auto start = Clock::now();
    if (start >= deadline)
      return done();
    const auto until = tick >= deadline - start ? deadline : start + tick;
    wake_.wait_until(lock, until, [&] { return posted_ != seen; });
  }
}

}  // namespace suite::clientkit
