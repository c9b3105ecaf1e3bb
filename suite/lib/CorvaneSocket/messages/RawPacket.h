#pragma once
// One control-network datagram with its peer, its data and its time. The peer is the
// sender of a received packet or the receiver of a packet to send. Times are 64-bit
// system times in 100-ns units since 1601-01-01 UTC; a received packet carries its
// time of arrival. A packet is used by one thread at a time, except that the sender of
// a packet it keeps (Send with a shared pointer) may wait for it to be sent.

#include <netinet/in.h>

#include "suite/lib/CorvaneSocket/notify/NotifyEvent.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace suite::socket {

class RawPacket {
 public:
  static constexpr int kInvalidSocket = -1;

  // Data of `length` bytes, zero-filled, for the receive to fill (address included).
  RawPacket(std::uint16_t length, int socket);
  RawPacket(const sockaddr_in& address, std::uint16_t length, int socket);
  // Peer `ip` and `port` in host byte order.
  RawPacket(std::uint32_t ip, std::uint16_t port, std::uint16_t length, int socket = kInvalidSocket);
  // A copy of `data` to send to `ip` and `port`; at most 65535 bytes are taken.
  RawPacket(std::uint32_t ip, std::uint16_t port, std::span<const std::uint8_t> data);
  // A received datagram: a copy of its `data` (at most 65535 bytes), from `address`, arrived at `time`.
  RawPacket(const sockaddr_in& address, std::span<const std::uint8_t> data, int socket, std::uint64_t time);
  // Peer, data, time and socket of the other; a fresh done state.
  RawPacket(const RawPacket& other);
  RawPacket& operator=(const RawPacket&) = delete;
  ~RawPacket();

  // A packet's memory let go on a thread is kept for the thread's next packets (a few hundred at
  // most): a burst of datagrams makes and lets go as many packets together, more than the heap
  // keeps at hand for one size.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;

  static std::unique_ptr<RawPacket> AllocPacket(std::uint16_t length, std::uint32_t ip, std::uint16_t port);

  std::uint8_t* GetData() { return data_; }
  const std::uint8_t* GetData() const { return data_; }
  std::uint16_t GetLength() const { return length_; }
  std::span<const std::uint8_t> GetBytes() const { return {data_, length_}; }
  const sockaddr_in& GetAddress() const { return address_; }
  std::uint64_t GetTime() const { return time_; }
  int GetSocket() const { return socket_; }

  // The current system time in the packet's units.
  static std::uint64_t SystemTimeNow();

  // Used by the socket thread.
  sockaddr_in& Address() { return address_; }
  void SetLength(std::uint16_t length) { length_ = length; }  // never beyond the data made
  void SetTime(std::uint64_t time) { time_ = time; }
  void SetSocket(int socket) { socket_ = socket; }
  void MarkQueued() {
    sent_ = false;
    done_.Reset();
  }
  // `sent`: the datagram went out; false when sending failed or the socket ended first.
  void MarkDone(bool sent) {
    sent_ = sent;
    done_.Set();
  }

  // True once the packet has been sent, or dropped because sending failed or the socket ended.
  bool IsDone() const { return done_.IsSet(); }
  // Waits until IsDone(); false when `timeout` passed first.
  bool WaitDone(std::chrono::milliseconds timeout) const { return done_.Wait(timeout); }
  // Once done: whether the datagram was handed to the network, rather than dropped.
  bool WasSent() const { return sent_.load(); }

 private:
  // Data of at most this many bytes is kept within the packet, longer data on the heap.
  static constexpr std::size_t kFewBytes = 96;
  // The data's room: within the packet where `length` fits, else on the heap.
  std::uint8_t* roomFor(std::uint16_t length) { return length <= kFewBytes ? few_ : new std::uint8_t[length]; }

  sockaddr_in address_{};
  std::uint16_t length_;
  std::uint8_t* data_;  // few_, or owned on the heap
  int socket_;
  std::uint64_t time_;
  NotifyEvent done_{true};  // set while the packet is not waiting to be sent
  std::atomic<bool> sent_{false};
  alignas(8) std::uint8_t few_[kFewBytes];
};

}  // namespace suite::socket
