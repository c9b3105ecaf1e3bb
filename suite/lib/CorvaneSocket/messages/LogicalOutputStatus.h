#pragma once
// Decoder of a router reply whose entries describe logical outputs: the entry count at
// offset 16, then twelve-byte entries from offset 18. Made over the bytes of a received
// datagram, which must stay alive while the decoder is used. A datagram shorter than
// its head, longer than 630 bytes, or whose count exceeds 51 or the entries it holds,
// is refused. Not thread-safe.

#include "formats/bigEndian.h"
#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "suite/lib/CorvaneSocket/messages/StatusEntry.h"

#include <cstdint>
#include <span>

namespace suite::socket {

class LogicalOutputStatus {
 public:
  static constexpr std::size_t kMaxSize = formats::kLanEnvelopeSize + 620;
  static constexpr std::size_t kMaxEntries = formats::legacy::kMaxResponseEntries;

  // Raises SocketException for a datagram it cannot hold or whose count does not fit it.
  explicit LogicalOutputStatus(std::span<const std::uint8_t> datagram);

  std::uint16_t GetCount() const { return count_; }
  // Each field of entry `index`; beyond the count 0xFFFF (the status flag 0).
  std::uint16_t GetResponseCode(std::uint16_t index) const { return Field(index, StatusEntry::kResponseCode, 0xFFFF); }
  std::uint16_t GetStatusFlag(std::uint16_t index) const { return Field(index, StatusEntry::kStatusFlag, 0); }
  std::uint16_t GetLogicalLevel(std::uint16_t index) const { return Field(index, StatusEntry::kLevel, 0xFFFF); }
  std::uint16_t GetLogicalOutput(std::uint16_t index) const { return Field(index, StatusEntry::kOutput, 0xFFFF); }
  std::uint16_t GetLogicalInput(std::uint16_t index) const { return Field(index, StatusEntry::kInput, 0xFFFF); }
  std::uint16_t GetPanel(std::uint16_t index) const { return Field(index, StatusEntry::kPanel, 0xFFFF); }

 private:
  // Read in place: a report's every entry is read field by field.
  std::uint16_t Field(std::uint16_t index, std::size_t offset, std::uint16_t beyond) const {
    if (index >= count_)
      return beyond;
    return formats::readBigEndian16(data_.data() + kEntriesOffset + StatusEntry::kSize * index + offset);
  }
  // The entries, counted from the datagram's start.
  static constexpr std::size_t kEntriesOffset = formats::kLanEnvelopeSize + formats::legacy::kHeaderSize;

  std::span<const std::uint8_t> data_;
  std::uint16_t count_;
};

}  // namespace suite::socket
