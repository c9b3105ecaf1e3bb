#include "formats/lanEnvelope.h"

namespace formats {

void LanEnvelope::encode(std::span<std::uint8_t, kLanEnvelopeSize> out) const noexcept {
  writeBigEndian16(&out[0], bodyLength);
  writeBigEndian16(&out[2], sourceCode);
  writeBigEndian16(&out[4], destinationCode);
  writeBigEndian16(&out[6], sourceAddress);
  writeBigEndian16(&out[8], destinationAddress);
}

LanEnvelope LanEnvelope::replyEnvelope(std::uint16_t replyBodyLength) const noexcept {
  return LanEnvelope{replyBodyLength, destinationCode, sourceCode, destinationAddress, sourceAddress};
}

void LanBodyHeader::encode(std::span<std::uint8_t, kLanBodyHeaderSize> out) const noexcept {
  out[0] = flags;
  out[1] = reserved;
  out[2] = kind;
  out[3] = subkind;
}

std::optional<LanBodyHeader> LanBodyHeader::decode(std::span<const std::uint8_t> datagram) noexcept {
  if (datagram.size() < kLanEnvelopeSize + kLanBodyHeaderSize)
    return std::nullopt;
  const std::uint8_t* p = datagram.data() + kLanEnvelopeSize;
  return LanBodyHeader{p[0], p[1], p[2], p[3]};
}

}  // namespace formats
