#include "suite/lib/CorvaneSocket/notify/NotifyFilter.h"

#include "suite/lib/CorvaneSocket/SocketErrorLog.h"

#include <string>

namespace suite::socket {

namespace {

// Compares the byte at `offset` when the datagram holds it; a missing byte never matches.
bool byteIs(std::span<const std::uint8_t> d, std::size_t offset, std::uint8_t value) {
  return offset < d.size() && d[offset] == value;
}

bool wordIs(std::span<const std::uint8_t> d, std::size_t offset, std::uint16_t value) {
  return offset + 2 <= d.size() && formats::readBigEndian16(&d[offset]) == value;
}

}  // namespace

bool FilterSpec::Matches(std::span<const std::uint8_t> d) const {
  if ((flags & FILTER_KIND) && !byteIs(d, formats::kLanKindOffset, kindValue))
    return false;
  if ((flags & FILTER_SUBKIND) && !byteIs(d, formats::kLanSubkindOffset, subkindValue))
    return false;
  if ((flags & FILTER_SOURCE_ADDRESS) && !wordIs(d, 6, envelope.sourceAddress))
    return false;
  if ((flags & FILTER_DESTINATION_ADDRESS) && !wordIs(d, 8, envelope.destinationAddress))
    return false;
  if ((flags & FILTER_SOURCE_CODE) && !wordIs(d, 2, envelope.sourceCode))
    return false;
  if ((flags & FILTER_DESTINATION_CODE) && !wordIs(d, 4, envelope.destinationCode))
    return false;
  if ((flags & FILTER_FLAGS) && !byteIs(d, formats::kLanFlagsOffset, flagsValue))
    return false;
  return true;
}

bool NotifyFilter::Refused() {
  if (queue_.size() < queueLimit_) {
    dropping_ = false;
    return false;
  }
  ++drops_;
  if (!dropping_) {
    dropping_ = true;
    LogSocketError("Filter " + std::to_string(id_) + " queue full: packets for it are being dropped (" +
                   std::to_string(drops_) + " dropped so far)");
  }
  return true;
}

bool NotifyFilter::Deliver(const RawPacket& packet) {
  return Notify(Add(packet));
}

bool NotifyFilter::Deliver(std::unique_ptr<RawPacket> packet) {
  return Notify(Add(std::move(packet)));
}

bool NotifyFilter::Notify(std::size_t queued) {
  if (queued == 0)
    return false;
  if (target_)
    target_->Post(message_, static_cast<std::uintptr_t>(queued), id_);
  return true;
}

std::size_t NotifyFilter::Add(const RawPacket& packet) {
  if (Refused())
    return 0;
  queue_.push_back(std::make_unique<RawPacket>(packet));
  return queue_.size();
}

std::size_t NotifyFilter::Add(std::unique_ptr<RawPacket> packet) {
  if (Refused())
    return 0;
  queue_.push_back(std::move(packet));
  return queue_.size();
}

void NotifyFilter::Announce(std::size_t first, std::size_t count) {
  if (target_ && count != 0)
    target_->PostRun(message_, static_cast<std::uintptr_t>(first), count, id_);
}

void NotifyFilter::TakeAll(std::deque<std::unique_ptr<RawPacket>>& into) {
  if (into.empty()) {
    // The queue's blocks go with its packets, and it keeps the caller's (empty) ones.
    into.swap(queue_);
    return;
  }
  for (auto& packet : queue_) into.push_back(std::move(packet));
  queue_.clear();
}

std::unique_ptr<RawPacket> NotifyFilter::Take() {
  if (queue_.empty())
    return nullptr;
  auto packet = std::move(queue_.front());
  queue_.pop_front();
  return packet;
}

}  // namespace suite::socket
