#pragma once
// The bodies of the legacy inter-board link behind the LAN envelope: the 8-byte body header
// (flag, 0, kind, sub-kind, a word, the entry count) and the switch, lock, status and physical
// status entries, the hallo, opto, initial-status-end and all-status bodies. Every word is
// big-endian. The control processor builds and reads them here and the PC socket library
// reads the same layouts.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "formats/bigEndian.h"

namespace formats::legacy {

inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kMaxBody = 1024;  // body bytes a board receives at most

// Flag byte: responses, status updates, hallo and opto messages; requests carry 0.
inline constexpr std::uint8_t kResponseFlag = 0x80;

// Message kinds (byte 2 of the body).
inline constexpr std::uint8_t kKindSwitch = '1';
inline constexpr std::uint8_t kKindStatus = '2';
inline constexpr std::uint8_t kKindLock = '6';
inline constexpr std::uint8_t kKindAllStatus = '7';
inline constexpr std::uint8_t kKindInitStatusEnd = 0xEE;
inline constexpr std::uint8_t kKindHallo = 0;
inline constexpr std::uint8_t kKindOpto = 'q';
// The two boards of a pair alone: the active board's numbered copy of its table's changes and
// the partner's acknowledgement of them (see PartnerCopy below). No other reader takes these
// kinds: the PC suite reads status updates ('2') and responses ('1') only, and other frames'
// boards pass over a copy that is not their partner's.
inline constexpr std::uint8_t kKindPartnerCopy = 0xEC;
inline constexpr std::uint8_t kKindPartnerAck = 0xED;
// Sub-kinds.
inline constexpr std::uint8_t kSubLogical = 1;         // switch request/response, lock request, status update
inline constexpr std::uint8_t kSubPhysicalSwitch = 2;  // physical switch request
inline constexpr std::uint8_t kSubPhysicalStatus = 4;  // physical status request and response

// Code words of the envelope.
inline constexpr std::uint16_t kCodeSwitch = 25;            // switch requests (second), responses (first)
inline constexpr std::uint16_t kCodeLock = 20;              // lock requests (second), responses (first)
inline constexpr std::uint16_t kCodeBoardRequest = 0x1000;  // a board's requests: plus the take list's code
inline constexpr std::uint16_t kCodePcRequest = 13;
inline constexpr std::uint16_t kCodeStatusRefresh = 23;  // also the physical status response
inline constexpr std::uint16_t kCodeStatusChanged = 24;
inline constexpr std::uint16_t kCodeStatus = 49;
inline constexpr std::uint16_t kCodeAllStatus = 47;
inline constexpr std::uint16_t kCodeHallo = 121;
inline constexpr std::uint16_t kCodeHalloSecond = 176;
inline constexpr std::uint16_t kCodeOpto = 51;

// Entry sizes and the most entries one message carries.
inline constexpr std::size_t kSwitchEntrySize = 14;
inline constexpr std::size_t kLockEntrySize = 12;
inline constexpr std::size_t kStatusEntrySize = 12;
inline constexpr std::size_t kPhysicalStatusEntrySize = 16;
inline constexpr std::size_t kMaxSwitchEntries = 18;    // requests and responses: 260 bytes
inline constexpr std::size_t kMaxLockEntries = 21;      // requests: 260 bytes
inline constexpr std::size_t kMaxResponseEntries = 51;  // security responses and status updates: 620 bytes

inline constexpr std::size_t kHalloSize = 16;
inline constexpr std::size_t kOptoSize = 10;
inline constexpr std::size_t kInitStatusEndSize = 20;
inline constexpr std::size_t kAllStatusSize = 12;
inline constexpr std::size_t kPhysicalStatusRequestSize = 10;
inline constexpr std::size_t kPhysicalStatusResponseSize = 60;

constexpr std::size_t switchBodyLength(std::size_t n) {
  return kHeaderSize + n * kSwitchEntrySize;
}
constexpr std::size_t lockBodyLength(std::size_t n) {
  return kHeaderSize + n * kLockEntrySize;
}
constexpr std::size_t statusBodyLength(std::size_t n) {
  return kHeaderSize + n * kStatusEntrySize;
}

// The routing engine's mode word of a switch entry's mode code: 1 plain take, 5 and 6 the
// mode bits 0x0100 and 0x0200, anything else none.
constexpr std::uint16_t modeWord(std::uint16_t modeCode) {
  return modeCode == 1 ? 0x0001 : modeCode == 5 ? 0x0100 : modeCode == 6 ? 0x0200 : 0;
}

struct BodyHeader {
  std::uint8_t flag = 0;
  std::uint8_t kind = 0;
  std::uint8_t subkind = 0;
  std::uint16_t word = 0;   // 0; a hallo's active-state word
  std::uint16_t count = 0;  // entries; a hallo's time source

  friend bool operator==(const BodyHeader&, const BodyHeader&) = default;
  void encode(std::uint8_t* out) const noexcept;  // inline below: every message sent writes one
  // Nothing when the body holds fewer than 8 bytes.
  static std::optional<BodyHeader> decode(std::span<const std::uint8_t> body) noexcept;
};

struct SwitchEntry {
  static constexpr std::size_t kResponse = 0, kMode = 2, kLevel = 4, kInput = 6, kOutput = 8, kPanel = 10,
                               kPassword = 12;
  std::uint16_t response = 0, mode = 0, level = 0, input = 0, output = 0, panel = 0, password = 0;

  friend bool operator==(const SwitchEntry&, const SwitchEntry&) = default;
  void encode(std::uint8_t* out) const noexcept;
  static SwitchEntry decode(const std::uint8_t* in) noexcept;
};

struct LockEntry {
  static constexpr std::size_t kResponse = 0, kAction = 2, kLevel = 4, kOutput = 6, kPanel = 8, kPassword = 10;
  std::uint16_t response = 0, action = 0, level = 0, output = 0, panel = 0, password = 0;

  friend bool operator==(const LockEntry&, const LockEntry&) = default;
  void encode(std::uint8_t* out) const noexcept;
  static LockEntry decode(const std::uint8_t* in) noexcept;
};

struct StatusEntry {
  static constexpr std::size_t kResponse = 0, kStatus = 2, kLevel = 4, kOutput = 6, kInput = 8, kPanel = 10;
  std::uint16_t response = 0, status = 0, level = 0, output = 0, input = 0, panel = 0;

  friend bool operator==(const StatusEntry&, const StatusEntry&) = default;
  // The status word goes out with bits 12 to 15 cleared. Inline below: a take's status writes
  // its entries, each where its fields already are.
  void encode(std::uint8_t* out) const noexcept;
  static StatusEntry decode(const std::uint8_t* in) noexcept;
};

struct PhysicalStatusEntry {
  std::uint16_t response = 0, status = 0, level = 0, physicalLevel = 0, output = 0, input = 0, panel = 0;
  void encode(std::uint8_t* out) const noexcept;  // the eighth word is 0xFFFF
};

// The physical status request: the switcher level at 6 and the physical output at 8.
struct PhysicalStatusRequest {
  std::uint16_t level = 0, output = 0;
  // The body: kind '2', sub-kind 4, the level at 6 and the output at 8, the rest zero.
  void encode(std::span<std::uint8_t, kPhysicalStatusRequestSize> out) const noexcept;
  static std::optional<PhysicalStatusRequest> decode(std::span<const std::uint8_t> body) noexcept;
};

// The 60-byte physical status response with its one entry; every byte not named is 0.
void encodePhysicalStatusResponse(const PhysicalStatusEntry& entry, std::span<std::uint8_t, 60> out) noexcept;

struct Hallo {
  static constexpr std::uint16_t kActive = 0x1001, kStandby = 0x0101, kTimeSource = 6;
  std::uint16_t activeState = 0, timeSource = kTimeSource;
  std::uint32_t ticks = 0, last = 0;

  void encode(std::span<std::uint8_t, kHalloSize> out) const noexcept;
  static std::optional<Hallo> decode(std::span<const std::uint8_t> body) noexcept;
};

struct Opto {
  std::uint8_t panel = 0;
  std::uint8_t bus = 0;  // bit 0 main A on air, bit 1 main B (bit 0 wins)
  void encode(std::span<std::uint8_t, kOptoSize> out) const noexcept;
  static std::optional<Opto> decode(std::span<const std::uint8_t> body) noexcept;
};

// The initial-status-end (20 bytes) and all-status request (12 bytes) bodies, zero-filled but
// for the words a board's partner reads, big-endian, in bytes the other readers pass over:
// - the all-status request's request word at 4 (0: none; the PC suite sends 0);
// - the initial-status-end's request word at 8 (that of the last all-status request the sweep
//   that ends here began for, 0 for none) and the sender's table stamp at 12.
struct InitStatusEnd {
  std::uint32_t request = 0;
  std::uint32_t stamp = 0;
  // Reads the two words; nullopt for a body shorter than 16 bytes.
  static std::optional<InitStatusEnd> decode(std::span<const std::uint8_t> body) noexcept;
};
void encodeInitStatusEnd(std::span<std::uint8_t, kInitStatusEndSize> out, const InitStatusEnd& end = {}) noexcept;
void encodeAllStatusRequest(std::span<std::uint8_t, kAllStatusSize> out, std::uint32_t request = 0) noexcept;
// The request word of an all-status request; 0 for a body shorter than 8 bytes.
std::uint32_t allStatusRequestWord(std::span<const std::uint8_t> body) noexcept;

// A partner copy: the body header (flag 0x80, kind 0xEC, sub-kind 1, the entry count at 6), the
// sender's life word at 8, the lowest number it still waits to have acknowledged at 12 and the
// first and last number of the copies this body carries at 16 and 20, then the status entries
// of those copies in their order (at most 51), from 24. Sent to the status group.
inline constexpr std::size_t kPartnerCopyHeaderSize = 24;
inline constexpr std::size_t kMaxPartnerCopyEntries = kMaxResponseEntries;
struct PartnerCopy {
  std::uint32_t life = 0, base = 0, first = 0, last = 0;
  std::uint16_t count = 0;
  const std::uint8_t* entries = nullptr;  // `count` status entries, inside the body decoded
  // The header into `out` (kPartnerCopyHeaderSize bytes); the entries follow it. Inline below.
  void encodeHeader(std::uint8_t* out) const noexcept;
  // Nothing for a body too short for its header or its entries, with more than 51 entries or
  // with its numbers out of order.
  static std::optional<PartnerCopy> decode(std::span<const std::uint8_t> body) noexcept;
};
constexpr std::size_t partnerCopyBodyLength(std::size_t n) {
  return kPartnerCopyHeaderSize + n * kStatusEntrySize;
}
// A partner's acknowledgement (24 bytes), to the status group: flag 0x80, kind 0xED, sub-kind 1,
// the life word of the copies acknowledged at 8 (only their sender reads it), the last number
// applied in order at 12 (every one up to it held on the partner's table and disk), at 16 what
// else it says (bit 0: a copy came before one still missing, which is asked for again; bit 1:
// the partner is there and takes copies, its answer to the active board's hallo), and at 20 the
// acknowledging board's own life word (a board passes over its own, heard back).
inline constexpr std::size_t kPartnerAckSize = 24;
struct PartnerAck {
  static constexpr std::uint32_t kGap = 1, kPresent = 2;
  std::uint32_t life = 0, last = 0, flags = 0, from = 0;
  void encode(std::span<std::uint8_t, kPartnerAckSize> out) const noexcept;
  static std::optional<PartnerAck> decode(std::span<const std::uint8_t> body) noexcept;
};

// Why a received body cannot be read. Counted entries must lie inside the bytes received
// and within the limit of their kind; the other kinds must hold their fixed fields.
enum class BodyFault { kNone, kShort, kCountBeyondBytes, kCountBeyondLimit };
BodyFault checkBody(std::span<const std::uint8_t> body) noexcept;
const char* faultText(BodyFault fault) noexcept;

// The entry size and the limit of a kind that carries counted entries; nothing for the others.
struct EntryShape {
  std::size_t size;
  std::size_t limit;
};
std::optional<EntryShape> entryShape(const BodyHeader& header) noexcept;

// The encoders every take's status and copy run, inline. Each word big-endian: on a
// little-endian host a byte swap and one store of its own each, rather than the bytes shifted
// together into one long store.
namespace detail {
inline void putWord(std::uint8_t* out, std::uint16_t w) noexcept {
  if constexpr (std::endian::native == std::endian::little)
    w = static_cast<std::uint16_t>(w << 8 | w >> 8);
  std::memcpy(out, &w, sizeof w);
}
inline void putLong(std::uint8_t* out, std::uint32_t w) noexcept {
  if constexpr (std::endian::native == std::endian::little)
    w = __builtin_bswap32(w);
  std::memcpy(out, &w, sizeof w);
}
}  // namespace detail

inline void BodyHeader::encode(std::uint8_t* out) const noexcept {
  out[0] = flag;
  out[1] = 0;
  out[2] = kind;
  out[3] = subkind;
  detail::putWord(out + 4, word);
  detail::putWord(out + 6, count);
}

inline void StatusEntry::encode(std::uint8_t* out) const noexcept {
  detail::putWord(out + kResponse, response);
  detail::putWord(out + kStatus, static_cast<std::uint16_t>(status & 0x0FFF));
  detail::putWord(out + kLevel, level);
  detail::putWord(out + kOutput, output);
  detail::putWord(out + kInput, input);
  detail::putWord(out + kPanel, panel);
}

// Every take's acknowledgement from the partner is read here, inline.
inline std::optional<PartnerAck> PartnerAck::decode(std::span<const std::uint8_t> body) noexcept {
  if (body.size() < kPartnerAckSize || body[2] != kKindPartnerAck || body[3] != kSubLogical)
    return std::nullopt;
  return PartnerAck{readBigEndian32(body.data() + 8), readBigEndian32(body.data() + 12),
                    readBigEndian32(body.data() + 16), readBigEndian32(body.data() + 20)};
}

inline void PartnerCopy::encodeHeader(std::uint8_t* out) const noexcept {
  BodyHeader{kResponseFlag, kKindPartnerCopy, kSubLogical, 0, count}.encode(out);
  detail::putLong(out + 8, life);
  detail::putLong(out + 12, base);
  detail::putLong(out + 16, first);
  detail::putLong(out + 20, last);
}

}  // namespace formats::legacy
