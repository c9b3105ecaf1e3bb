#pragma once
// The BOOTP exchange on one network interface: the request is broadcast from the
// client port to the server port of 255.255.255.255 through that interface, and
// the first reply that carries the request's transaction number and Ethernet address
// is returned. The request asks for a broadcast reply, since the interface may not
// hold its address yet.

#include <cstdint>

#include "RouterControl/config/net/bootpMessage.h"

namespace rc {

class BootpClient {
 public:
  BootpClient(const char* interfaceName, std::uint16_t serverPort, std::uint16_t clientPort);

  // Sends `request` at most `transmissions` times, waiting longer after each (1, 2,
  // 4 ... seconds). 0 with `reply` filled, or -1 with errno set (ETIMEDOUT: no reply).
  int Exchange(bootp_msg request, bootp_msg& reply, int transmissions);

 private:
  const char* interfaceName_;
  std::uint16_t serverPort_;
  std::uint16_t clientPort_;
};

}  // namespace rc
