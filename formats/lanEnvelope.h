#pragma once
// The LAN envelope: the 10-byte header of five big-endian 16-bit words in front of
// every control-network datagram, and the 4-byte body header that follows it. The
// control processor's UDP port, its legacy link and the PC socket library all build
// and read envelopes through these functions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "formats/bigEndian.h"

namespace formats {

inline constexpr std::size_t kLanEnvelopeSize = 10;
inline constexpr std::size_t kLanBodyHeaderSize = 4;
// Offsets of the body header bytes, counted from the first byte of the datagram.
inline constexpr std::size_t kLanFlagsOffset = 10;
inline constexpr std::size_t kLanKindOffset = 12;
inline constexpr std::size_t kLanSubkindOffset = 13;
// Replies and status reports carry this in the flags byte; requests carry 0.
inline constexpr std::uint8_t kLanReplyFlag = 0x80;

struct LanEnvelope {
  std::uint16_t bodyLength = 0;       // bytes that follow the envelope
  std::uint16_t sourceCode = 0;       // requester's code, or on a reply the function answered
  std::uint16_t destinationCode = 0;  // function code, or on a reply the request's source code
  std::uint16_t sourceAddress = 0;    // sending board, or the group a PC wants its reply on
  std::uint16_t destinationAddress = 0;

  friend bool operator==(const LanEnvelope&, const LanEnvelope&) = default;

  // Writes the 10 bytes in network order.
  void encode(std::span<std::uint8_t, kLanEnvelopeSize> out) const noexcept;
  // The envelope at the start of `datagram`; nothing when it holds fewer than 10 bytes.
  static std::optional<LanEnvelope> decode(std::span<const std::uint8_t> datagram) noexcept;
  // The envelope of a reply: the two codes and the two addresses swap places.
  LanEnvelope replyEnvelope(std::uint16_t replyBodyLength) const noexcept;
};

// Inline: every datagram a board receives is read by it first.
inline std::optional<LanEnvelope> LanEnvelope::decode(std::span<const std::uint8_t> datagram) noexcept {
  if (datagram.size() < kLanEnvelopeSize)
    return std::nullopt;
  const std::uint8_t* p = datagram.data();
  return LanEnvelope{readBigEndian16(p), readBigEndian16(p + 2), readBigEndian16(p + 4), readBigEndian16(p + 6),
                     readBigEndian16(p + 8)};
}

struct LanBodyHeader {
  std::uint8_t flags = 0;  // kLanReplyFlag on replies and status reports
  std::uint8_t reserved = 0;
  std::uint8_t kind = 0;
  std::uint8_t subkind = 0;

  friend bool operator==(const LanBodyHeader&, const LanBodyHeader&) = default;

  void encode(std::span<std::uint8_t, kLanBodyHeaderSize> out) const noexcept;
  // The body header of `datagram` (envelope included); nothing when it holds fewer than 14 bytes.
  static std::optional<LanBodyHeader> decode(std::span<const std::uint8_t> datagram) noexcept;
};

}  // namespace formats
