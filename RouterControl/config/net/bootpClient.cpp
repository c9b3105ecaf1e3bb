#include "RouterControl/config/net/bootpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace rc {
namespace {

struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

BootpClient::BootpClient(const char* interfaceName, std::uint16_t serverPort, std::uint16_t clientPort)
    : interfaceName_(interfaceName), serverPort_(serverPort), clientPort_(clientPort) {}

int BootpClient::Exchange(bootp_msg request, bootp_msg& reply, int transmissions) {
  Socket s;
  s.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s.fd < 0) {
    return -1;
  }
  int on = 1;
  if (::setsockopt(s.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      ::setsockopt(s.fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::setsockopt(s.fd, SOL_SOCKET, SO_BINDTODEVICE, interfaceName_, std::strlen(interfaceName_)) != 0) {
    return -1;
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(clientPort_);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(s.fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    return -1;
  }
  std::uint32_t xid = std::random_device{}();
  std::memcpy(request.xid, &xid, sizeof xid);
  request.unused[0] |= 0x80;  // broadcast the reply: the address is not set yet
  // The vendor area asks for options in the standard layout (magic cookie, end mark);
  // a server answers in the layout the request shows.
  std::memcpy(request.vend, kVendorCookie, sizeof kVendorCookie);
  request.vend[sizeof kVendorCookie] = kTagEnd;

  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(serverPort_);
  server.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  int waitMs = 1000;
  for (int attempt = 0; attempt < transmissions; ++attempt, waitMs *= 2) {
    if (::sendto(s.fd, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&server), sizeof server) < 0) {
      return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{s.fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      // A DHCP server may send more than the 300 bytes of BOOTP; only those are read.
      std::uint8_t buffer[1500];
      ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
      if (n < static_cast<ssize_t>(offsetof(bootp_msg, vend))) continue;
      bootp_msg got{};
      std::memcpy(&got, buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof got));
      if (got.op == kBootReply && std::memcmp(got.xid, request.xid, 4) == 0 &&
          std::memcmp(got.chaddr, request.chaddr, 6) == 0) {
        reply = got;
        return 0;
      }
    }
  }
  errno = ETIMEDOUT;
  return -1;
}

}  // namespace rc
