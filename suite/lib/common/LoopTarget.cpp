#include "suite/lib/common/LoopTarget.h"

namespace suite::common {

void LoopSocket::Open(const std::string& message, const suite::socket::FilterSpec& spec, std::uint16_t group,
                      std::function<void(std::intptr_t id)> handle) {
  try {
    target = std::make_unique<LoopTarget>(platform::com::ServerLoop::current(),
                                          [handle](std::uintptr_t, std::intptr_t id) { handle(id); });
    socket = std::make_unique<suite::socket::CorvaneSocket>(false, suite::socket::CorvaneSocket::kCommunicationPort);
    filterId = socket->AddFilteredNotify(target.get(), message, spec);
    socket->ListenFor(group);
    // The component is ready once its socket is in the group: a datagram sent for the group
    // just after it would be lost otherwise.
    socket->WaitForRequests();
  } catch (...) {
    Close();
    throw;
  }
}

void LoopSocket::Close() {
  socket.reset();
  target.reset();
  filterId = -1;
}

}  // namespace suite::common
