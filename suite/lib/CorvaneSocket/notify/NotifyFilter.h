#pragma once
// One filter of a CorvaneSocket: which envelope and body-header fields a datagram must
// carry, where matches are announced, and the queue of copies waiting to be taken.
// A field is compared only when the datagram holds it, so a short datagram never
// matches on bytes it did not carry. The queue is bounded; copies beyond the bound are
// dropped and counted. Not thread-safe: the socket's filter lock guards it.

#include "formats/lanEnvelope.h"
#include "suite/lib/CorvaneSocket/messages/RawPacket.h"
#include "suite/lib/CorvaneSocket/notify/NotificationTarget.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace suite::socket {

// Which fields a filter compares; a datagram matches when every selected comparison
// holds (no bit: every datagram matches).
enum FilterFlag : unsigned {
  FILTER_KIND = 0x01,                 // body byte 12
  FILTER_SUBKIND = 0x02,              // body byte 13
  FILTER_SOURCE_ADDRESS = 0x04,       // envelope word at 6
  FILTER_DESTINATION_ADDRESS = 0x08,  // envelope word at 8
  FILTER_SOURCE_CODE = 0x10,          // envelope word at 2
  FILTER_DESTINATION_CODE = 0x20,     // envelope word at 4
  FILTER_FLAGS = 0x40,                // body byte 10
};

struct FilterSpec {
  unsigned flags = 0;               // FilterFlag bits
  formats::LanEnvelope envelope{};  // values of the envelope comparisons
  std::uint8_t flagsValue = 0;
  std::uint8_t kindValue = 0;
  std::uint8_t subkindValue = 0;

  bool Matches(std::span<const std::uint8_t> datagram) const;
};

class NotifyFilter {
 public:
  static constexpr std::size_t kDefaultQueueLimit = 1024;

  NotifyFilter(int id, NotificationTarget* target, unsigned message, const FilterSpec& spec)
      : id_(id), target_(target), message_(message), spec_(spec) {}

  bool Matches(std::span<const std::uint8_t> datagram) const { return spec_.Matches(datagram); }
  // Queues a copy of `packet` and posts the notification; false when the queue was full
  // and the copy was dropped.
  bool Deliver(const RawPacket& packet);
  // The same with the packet itself queued, for the last filter a packet matches: no copy.
  bool Deliver(std::unique_ptr<RawPacket> packet);
  // Queue the copy, or the packet, without the notification: the caller announces a run of
  // them once queued (Announce). The queued count with it; 0 when the queue was full and it
  // was dropped.
  std::size_t Add(const RawPacket& packet);
  std::size_t Add(std::unique_ptr<RawPacket> packet);
  // Posts the notifications of `count` packets queued by Add in turn, the first of which made
  // the queued count `first`, as Deliver would have posted them.
  void Announce(std::size_t first, std::size_t count);
  std::unique_ptr<RawPacket> Take();
  // Moves every queued packet, oldest first, to the end of `into`.
  void TakeAll(std::deque<std::unique_ptr<RawPacket>>& into);

  int GetId() const { return id_; }
  int GetQueued() const { return static_cast<int>(queue_.size()); }
  std::uint64_t GetDrops() const { return drops_; }
  void SetQueueLimit(std::size_t limit) { queueLimit_ = limit < 1 ? 1 : limit; }

 private:
  // Whether the queue is full: the copy is then dropped, counted, and the run of drops logged.
  bool Refused();
  // Posts the notification of a packet Add queued (queued: the count it gave); false for one dropped.
  bool Notify(std::size_t queued);

  int id_;
  NotificationTarget* target_;
  unsigned message_;
  FilterSpec spec_;
  // In blocks of many: a copy queued and taken costs no allocation of its own.
  std::deque<std::unique_ptr<RawPacket>> queue_;
  std::size_t queueLimit_ = kDefaultQueueLimit;
  std::uint64_t drops_ = 0;
  bool dropping_ = false;
};

}  // namespace suite::socket
