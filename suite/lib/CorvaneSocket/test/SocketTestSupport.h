#pragma once
// Helpers of the socket tests: a notification target that records what it is told,
// and a bounded wait on a condition.

#include "suite/lib/CorvaneSocket/SocketErrorLog.h"
#include "suite/lib/CorvaneSocket/notify/NotificationTarget.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace suite::socket::testing {

// A last guard against a hang only: every wait ends on its event.
inline constexpr auto kBound = std::chrono::minutes(5);

// Polls `condition` until it holds or the generous bound passes.
template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct Notification {
  unsigned message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

class RecordingTarget : public NotificationTarget {
 public:
  void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept override {
    std::lock_guard lock(mutex_);
    received_.push_back({message, wParam, lParam});
    changed_.notify_all();
  }
  // Waits until `count` notifications arrived; returns them all.
  std::vector<Notification> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kBound, [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notification> received_;
};

// The socket error log's text written since `start` (its size when the test began).
inline std::string logSince(std::size_t start) {
  std::ifstream in(SocketErrorLogPath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return start < all.size() ? all.substr(start) : std::string();
}

inline std::size_t logSize() {
  return logSince(0).size();
}

}  // namespace suite::socket::testing
