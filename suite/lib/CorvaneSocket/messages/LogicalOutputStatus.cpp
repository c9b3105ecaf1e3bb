#include "suite/lib/CorvaneSocket/messages/LogicalOutputStatus.h"

#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "suite/lib/CorvaneSocket/SocketError.h"

#include <string>

namespace suite::socket {

namespace {
// The count word of the body header, counted from the datagram's start.
constexpr std::size_t kCountOffset = formats::kLanEnvelopeSize + 6;
}  // namespace

LogicalOutputStatus::LogicalOutputStatus(std::span<const std::uint8_t> datagram) : data_(datagram) {
  if (datagram.size() < kEntriesOffset)
    Raise("Truncated router status in LogicalOutputStatus");
  if (datagram.size() > kMaxSize)
    Raise("Oversized router status in LogicalOutputStatus");
  count_ = formats::readBigEndian16(&datagram[kCountOffset]);
  // The count comes from the sender: it must fit both the format and the bytes received.
  if (count_ > kMaxEntries || kEntriesOffset + StatusEntry::kSize * count_ > datagram.size()) {
    Raise("Entry count " + std::to_string(count_) + " does not fit a router status of " +
          std::to_string(datagram.size()) + " bytes in LogicalOutputStatus");
  }
}

}  // namespace suite::socket
