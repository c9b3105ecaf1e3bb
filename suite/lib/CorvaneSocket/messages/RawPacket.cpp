#include "suite/lib/CorvaneSocket/messages/RawPacket.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace suite::socket {

namespace {
// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kEpochOffset = 116444736000000000ull;

sockaddr_in inetAddress(std::uint32_t ip, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(ip);
  return a;
}
}  // namespace

std::uint64_t RawPacket::SystemTimeNow() {
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  return kEpochOffset +
         static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100);
}

RawPacket::RawPacket(std::uint16_t length, int socket)
    : length_(length), data_(roomFor(length)), socket_(socket), time_(SystemTimeNow()) {
  std::memset(data_, 0, length_);
}

RawPacket::RawPacket(const sockaddr_in& address, std::uint16_t length, int socket) : RawPacket(length, socket) {
  address_ = address;
}

RawPacket::RawPacket(std::uint32_t ip, std::uint16_t port, std::uint16_t length, int socket)
    : RawPacket(inetAddress(ip, port), length, socket) {}

RawPacket::RawPacket(std::uint32_t ip, std::uint16_t port, std::span<const std::uint8_t> data)
    : RawPacket(inetAddress(ip, port), data, kInvalidSocket, SystemTimeNow()) {}

RawPacket::RawPacket(const sockaddr_in& address, std::span<const std::uint8_t> data, int socket, std::uint64_t time)
    : address_(address),
      length_(
          static_cast<std::uint16_t>(std::min<std::size_t>(data.size(), std::numeric_limits<std::uint16_t>::max()))),
      data_(roomFor(length_)),
      socket_(socket),
      time_(time) {
  if (length_ > 0)
    std::memcpy(data_, data.data(), length_);
}

RawPacket::RawPacket(const RawPacket& other)
    : length_(other.length_),
      data_(roomFor(other.length_)),
      socket_(other.socket_),
      time_(other.time_),
      done_(other.IsDone()) {
  address_.sin_family = AF_INET;
  address_.sin_port = other.address_.sin_port;
  address_.sin_addr = other.address_.sin_addr;
  if (length_ > 0)
    std::memcpy(data_, other.data_, length_);
}

RawPacket::~RawPacket() {
  if (data_ != few_)
    delete[] data_;
}

std::unique_ptr<RawPacket> RawPacket::AllocPacket(std::uint16_t length, std::uint32_t ip, std::uint16_t port) {
  return std::make_unique<RawPacket>(ip, port, length);
}

}  // namespace suite::socket
