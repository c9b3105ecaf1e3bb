#include "formats/legacyMessages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace formats::legacy {

namespace {

// Each word big-endian, one after the other (see detail::putWord).
using detail::putWord;
template <typename... Words>
void putWords(std::uint8_t* out, Words... words) {
  static_assert((std::is_same_v<Words, std::uint16_t> && ...));
  ((putWord(out, words), out += 2), ...);
}

std::uint16_t word(const std::uint8_t* in, std::size_t offset) {
  return readBigEndian16(in + offset);
}

// The fixed bytes a body of this kind needs beyond its counted entries.
std::size_t fixedSize(const BodyHeader& h) {
  if (h.kind == kKindHallo && h.subkind == 0)
    return kHalloSize;
  if (h.kind == kKindOpto)
    return kOptoSize;
  if (h.kind == kKindStatus && h.subkind == kSubPhysicalStatus)
    return kPhysicalStatusRequestSize;
  return kHeaderSize;
}

}  // namespace

std::optional<BodyHeader> BodyHeader::decode(std::span<const std::uint8_t> body) noexcept {
  if (body.size() < kHeaderSize)
    return std::nullopt;
  const std::uint8_t* p = body.data();
  return BodyHeader{p[0], p[2], p[3], readBigEndian16(p + 4), readBigEndian16(p + 6)};
}

void SwitchEntry::encode(std::uint8_t* out) const noexcept {
  putWords(out, response, mode, level, input, output, panel, password);
}

SwitchEntry SwitchEntry::decode(const std::uint8_t* in) noexcept {
  return {word(in, kResponse), word(in, kMode),  word(in, kLevel),   word(in, kInput),
          word(in, kOutput),   word(in, kPanel), word(in, kPassword)};
}

void LockEntry::encode(std::uint8_t* out) const noexcept {
  putWords(out, response, action, level, output, panel, password);
}

LockEntry LockEntry::decode(const std::uint8_t* in) noexcept {
  return {word(in, kResponse), word(in, kAction), word(in, kLevel),
          word(in, kOutput),   word(in, kPanel),  word(in, kPassword)};
}

StatusEntry StatusEntry::decode(const std::uint8_t* in) noexcept {
  return {word(in, kResponse), word(in, kStatus), word(in, kLevel),
          word(in, kOutput),   word(in, kInput),  word(in, kPanel)};
}

void PhysicalStatusEntry::encode(std::uint8_t* out) const noexcept {
  putWords(out, response, status, level, physicalLevel, output, input, panel, std::uint16_t{0xFFFF});
}

std::optional<PhysicalStatusRequest> PhysicalStatusRequest::decode(std::span<const std::uint8_t> body) noexcept {
  if (body.size() < kPhysicalStatusRequestSize)
    return std::nullopt;
  return PhysicalStatusRequest{word(body.data(), 6), word(body.data(), 8)};
}

void PhysicalStatusRequest::encode(std::span<std::uint8_t, kPhysicalStatusRequestSize> out) const noexcept {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  out[2] = kKindStatus;
  out[3] = kSubPhysicalStatus;
  out[6] = static_cast<std::uint8_t>(level >> 8);
  out[7] = static_cast<std::uint8_t>(level);
  out[8] = static_cast<std::uint8_t>(output >> 8);
  out[9] = static_cast<std::uint8_t>(output);
}

void encodePhysicalStatusResponse(const PhysicalStatusEntry& entry, std::span<std::uint8_t, 60> out) noexcept {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  out[0] = kResponseFlag;
  out[2] = kKindStatus;
  out[3] = kSubPhysicalStatus;
  out[10] = 0;  // 0xFF would say that no status follows
  out[11] = 1;
  entry.encode(out.data() + 12);
}

void Hallo::encode(std::span<std::uint8_t, kHalloSize> out) const noexcept {
  BodyHeader{kResponseFlag, kKindHallo, 0, activeState, timeSource}.encode(out.data());
  writeBigEndian32(out.data() + 8, ticks);
  writeBigEndian32(out.data() + 12, last);
}

std::optional<Hallo> Hallo::decode(std::span<const std::uint8_t> body) noexcept {
  if (body.size() < kHalloSize)
    return std::nullopt;
  const std::uint8_t* p = body.data();
  return Hallo{word(p, 4), word(p, 6), readBigEndian32(p + 8), readBigEndian32(p + 12)};
}

void Opto::encode(std::span<std::uint8_t, kOptoSize> out) const noexcept {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  out[0] = kResponseFlag;
  out[2] = kKindOpto;
  out[4] = panel;
  out[6] = bus;
}

std::optional<Opto> Opto::decode(std::span<const std::uint8_t> body) noexcept {
  if (body.size() < kOptoSize)
    return std::nullopt;
  return Opto{body[4], body[6]};
}

void encodeInitStatusEnd(std::span<std::uint8_t, kInitStatusEndSize> out, const InitStatusEnd& end) noexcept {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  out[2] = kKindInitStatusEnd;
  out[3] = kSubLogical;
  writeBigEndian32(out.data() + 8, end.request);
  writeBigEndian32(out.data() + 12, end.stamp);
}

std::optional<InitStatusEnd> InitStatusEnd::decode(std::span<const std::uint8_t> body) noexcept {
  if (body.size() < 16)
    return std::nullopt;
  return InitStatusEnd{readBigEndian32(body.data() + 8), readBigEndian32(body.data() + 12)};
}

void encodeAllStatusRequest(std::span<std::uint8_t, kAllStatusSize> out, std::uint32_t request) noexcept {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  out[2] = kKindAllStatus;
  out[3] = kSubLogical;
  writeBigEndian32(out.data() + 4, request);
}

std::uint32_t allStatusRequestWord(std::span<const std::uint8_t> body) noexcept {
  return body.size() < 8 ? 0 : readBigEndian32(body.data() + 4);
}

std::optional<PartnerCopy> PartnerCopy::decode(std::span<const std::uint8_t> body) noexcept {
  if (body.size() < kPartnerCopyHeaderSize || body[2] != kKindPartnerCopy || body[3] != kSubLogical)
    return std::nullopt;
  PartnerCopy copy;
  copy.count = readBigEndian16(body.data() + 6);
  copy.life = readBigEndian32(body.data() + 8);
  copy.base = readBigEndian32(body.data() + 12);
  copy.first = readBigEndian32(body.data() + 16);
  copy.last = readBigEndian32(body.data() + 20);
  if (copy.count > kMaxPartnerCopyEntries || partnerCopyBodyLength(copy.count) > body.size() || copy.first == 0 ||
      copy.last < copy.first || copy.base > copy.first)
    return std::nullopt;
  copy.entries = body.data() + kPartnerCopyHeaderSize;
  return copy;
}

void PartnerAck::encode(std::span<std::uint8_t, kPartnerAckSize> out) const noexcept {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  BodyHeader{kResponseFlag, kKindPartnerAck, kSubLogical, 0, 0}.encode(out.data());
  writeBigEndian32(out.data() + 8, life);
  writeBigEndian32(out.data() + 12, last);
  writeBigEndian32(out.data() + 16, flags);
  writeBigEndian32(out.data() + 20, from);
}

std::optional<EntryShape> entryShape(const BodyHeader& h) noexcept {
  if (h.kind == kKindSwitch && (h.subkind == kSubLogical || h.subkind == kSubPhysicalSwitch))
    return EntryShape{kSwitchEntrySize, kMaxSwitchEntries};
  if (h.kind == kKindLock)
    return EntryShape{kLockEntrySize, h.flag == kResponseFlag ? kMaxResponseEntries : kMaxLockEntries};
  if (h.kind == kKindStatus && h.subkind == kSubLogical)
    return EntryShape{kStatusEntrySize, kMaxResponseEntries};
  return std::nullopt;
}

BodyFault checkBody(std::span<const std::uint8_t> body) noexcept {
  const auto header = BodyHeader::decode(body);
  if (!header)
    return BodyFault::kShort;
  if (body.size() < fixedSize(*header))
    return BodyFault::kShort;
  if (const auto shape = entryShape(*header)) {
    if (header->count > shape->limit)
      return BodyFault::kCountBeyondLimit;
    if (kHeaderSize + header->count * shape->size > body.size())
      return BodyFault::kCountBeyondBytes;
  }
  return BodyFault::kNone;
}

const char* faultText(BodyFault fault) noexcept {
  switch (fault) {
    case BodyFault::kNone:
      return "none";
    case BodyFault::kShort:
      return "shorter than its header";
    case BodyFault::kCountBeyondBytes:
      return "entry count beyond the bytes received";
    case BodyFault::kCountBeyondLimit:
      return "entry count beyond its kind's limit";
  }
  return "?";
}

}  // namespace formats::legacy
