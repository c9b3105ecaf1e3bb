#include "suite/lib/CorvaneSocket/messages/RawPacket.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace suite::socket {

namespace {
// 100-ns intervals from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kEpochOffset = 116444736000000000ull;

// The memory of packets let go on this thread, each spare's first word leading to the next.
// Trivially destroyed, so that it may be used until the thread's very end; `closed` once the
// thread's objects are going, when memory goes straight back to the heap.
struct SparePackets {
  void* first = nullptr;
  std::size_t count = 0;
  bool closed = false;
};
constexpr std::size_t kMostSparePackets = 256;
constinit thread_local SparePackets spares;

// Gives the thread's spares back to the heap as the thread ends; made with the first spare.
struct SparePacketsEnd {
  bool made = false;
  ~SparePacketsEnd() {
    while (spares.first) {
      void* next = *static_cast<void**>(spares.first);
      ::operator delete(spares.first);
      spares.first = next;
    }
    spares.count = 0;
    spares.closed = true;
  }
};
thread_local SparePacketsEnd sparesEnd;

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

void* RawPacket::operator new(std::size_t size) {
  if (size == sizeof(RawPacket) && spares.first) {
    void* memory = spares.first;
    spares.first = *static_cast<void**>(memory);
    --spares.count;
    return memory;
  }
  return ::operator new(size);
}

void RawPacket::operator delete(void* memory, std::size_t size) noexcept {
  if (memory == nullptr)
    return;
  if (size == sizeof(RawPacket) && !spares.closed && spares.count < kMostSparePackets) {
    sparesEnd.made = true;
    *static_cast<void**>(memory) = spares.first;
    spares.first = memory;
    ++spares.count;
    return;
  }
  ::operator delete(memory);
}

std::unique_ptr<RawPacket> RawPacket::AllocPacket(std::uint16_t length, std::uint32_t ip, std::uint16_t port) {
  return std::make_unique<RawPacket>(ip, port, length);
}

}  // namespace suite::socket
