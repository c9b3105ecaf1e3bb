#pragma once
// A status server's control-network socket on its loop: the socket announces datagrams
// of its filter, each notification is handed to the server's loop, which takes the packet
// and calls the clients. Component calls, datagram handlers and timers thus never run at
// the same time.

#include <functional>
#include <memory>
#include <string>

#include "platform/com/ServerLoop.h"
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/CorvaneSocket/notify/NotificationTarget.h"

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

// The socket on the installation's communication port with one filter, joined to one
// group. Lives on the server's loop.
struct LoopSocket {
  std::unique_ptr<LoopTarget> target;
  std::unique_ptr<suite::socket::CorvaneSocket> socket;
  int filterId = -1;

  // Opens the socket, registers the filter under `message` and joins `group`; `handle(id)`
  // runs on the current loop for each notification. Throws the failure's text and leaves
  // nothing open when any step fails.
  void Open(const std::string& message, const suite::socket::FilterSpec& spec, std::uint16_t group,
            std::function<void(std::intptr_t id)> handle);
  void Close();
  explicit operator bool() const { return socket != nullptr; }
};

}  // namespace suite::common
