#include "RouterControl/core/time/sntpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/time/posixClock.h"
#include "RouterControl/core/time/sntpPacket.h"

namespace rc {
namespace {

constexpr std::size_t kMaxAddress = 20;

// Closes the socket on every way out.
struct Socket {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ~Socket() {
    if (fd >= 0)
      ::close(fd);
  }
};

}  // namespace

SNTPClient::SNTPClient(TIME_SOURCES kind, const char* address) : kind_(kind) {
  SetSourceAddress(address);
}

void SNTPClient::SetSourceAddress(const char* address) {
  address_ = address ? std::string(address).substr(0, kMaxAddress) : std::string();
  reported_.clear();
}

int SNTPClient::Fail(int result, const char* error) {
  if (reported_ != error) {
    reported_ = error;
    logEvent(Severity::WARN, Component::CONFIG, Effects::NOTHING, 15, {error, address_.c_str()});
  }
  return result;
}

int SNTPClient::AdjustClock(int& adjustment) {
  adjustment = 0;
  if (address_.empty())
    return 2;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(SntpPacket::kPort);
  if (inet_pton(AF_INET, address_.c_str(), &server.sin_addr) != 1)
    return Fail(2, "invalid server address");
  Socket socket;
  if (socket.fd < 0 || ::connect(socket.fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0)
    return Fail(2, std::strerror(errno));
  std::random_device random;
  const std::uint64_t nonce = static_cast<std::uint64_t>(random()) << 32 | random();
  const auto request = SntpPacket::Request(nonce);
  if (::send(socket.fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()))
    return Fail(errno == ECONNREFUSED ? 1 : 2, std::strerror(errno));
  pollfd p{socket.fd, POLLIN, 0};
  const int ready = ::poll(&p, 1, static_cast<int>(timeout_.count()));
  if (ready == 0)
    return Fail(1, "time-out");
  std::uint8_t reply[SntpPacket::kBytes + 16];
  const ssize_t n = ready < 0 ? -1 : ::recv(socket.fd, reply, sizeof reply, 0);
  if (n < 0)
    return Fail(errno == ECONNREFUSED ? 1 : 2, std::strerror(errno));  // refused: nobody serves there
  timespec serverTime{};
  switch (SntpPacket::Parse({reply, static_cast<std::size_t>(n)}, nonce, serverTime)) {
    case SntpPacket::Reply::UNSYNCHRONISED:
      return Fail(1, "server not synchronised");
    case SntpPacket::Reply::BAD:
      return Fail(2, "invalid reply");
    case SntpPacket::Reply::OK:
      break;
  }
  const timespec old = PosixClock::Get();
  PosixClock::Set(serverTime);
  adjustment = PosixClock::DeltaMs(old, serverTime);
  reported_.clear();
  return 0;
}

}  // namespace rc
