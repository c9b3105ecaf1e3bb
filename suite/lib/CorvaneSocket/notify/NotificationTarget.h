#pragma once
// Where the socket library announces received packets. A client implements this
// interface and hands each notification to its own event loop; the socket thread
// calls Post and never waits for the client or calls any other client code. The
// client then takes the packet from the socket on its own thread and releases it.
//
// A notification carries the number of the message registered under the name the
// client gave, a count and an id (for a filter: its queued count and its id).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace suite::socket {

class NotificationTarget {
 public:
  virtual ~NotificationTarget() = default;
  // Called on the socket thread. Must only queue the notification and return.
  virtual void Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept = 0;
  // The notifications of `count` packets a filter queued one after another: Post(message,
  // firstWParam + i, lParam) for each i in turn. A target may take them all at once.
  virtual void PostRun(unsigned message, std::uintptr_t firstWParam, std::size_t count, std::intptr_t lParam) noexcept {
    for (std::size_t i = 0; i < count; ++i) Post(message, firstWParam + i, lParam);
  }
};

// The process-wide number of the message registered under `name`: the same name
// always gives the same number, from 0xC000 up. Thread-safe.
unsigned RegisterMessage(std::string_view name);

}  // namespace suite::socket
