#pragma once
// Where a server's control-network socket announces datagrams: each notification is
// handed to the server's loop, which takes the packet and calls the clients. Component
// calls, datagram handlers and timers thus never run at the same time.

#include <functional>

#include "platform/com/ServerLoop.h"
#include "suite/CorvaneSocket/notify/NotificationTarget.h"

namespace suite::common {

class LoopTarget final : public suite::socket::NotificationTarget {
 public:
  // `handle(count, id)` runs on `loop` for every notification.
  LoopTarget(platform::com::ServerLoop& loop, std::function<void(std::uintptr_t count, std::intptr_t id)> handle)
      : loop_(loop), handle_(std::move(handle)) {}

  void Post(unsigned, std::uintptr_t wParam, std::intptr_t lParam) noexcept override {
    try {
      loop_.post([this, wParam, lParam] { handle_(wParam, lParam); });
    } catch (...) {
    }
  }

 private:
  platform::com::ServerLoop& loop_;
  std::function<void(std::uintptr_t, std::intptr_t)> handle_;
};

}  // namespace suite::common
