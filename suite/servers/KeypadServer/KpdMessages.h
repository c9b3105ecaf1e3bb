#pragma once
// The keypad group messages: the status message the keypads send to the group 0x8010
// and the lamp, display-text and relay commands sent to the group 0x8001.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace suite::keypad {

inline constexpr std::uint16_t kStatusGroup = 0x8010;
inline constexpr std::uint16_t kCommandGroup = 0x8001;
inline constexpr int MAX_TKS_UMD_CHARS = 32;
inline constexpr int MAX_RELAYS = 40;
inline constexpr std::size_t kStatusSize = 21;  // the decoder reads bytes 13 to 20

// The last status of one keypad: its address and its 40 inputs, each 0 or 1.
struct KpdStatusRecord {
  std::int16_t address = 0;
  std::array<std::int16_t, 40> values{};
};

struct DecodedStatus {
  std::uint8_t kind;  // 1 status, 0 opto status; any other is ignored
  KpdStatusRecord record;
};

// Reads a status message; nothing when it is shorter than 21 bytes.
std::optional<DecodedStatus> DecodeStatus(std::span<const std::uint8_t> datagram);

// The commands, whole datagrams of 18, 50 and 56 bytes.
std::vector<std::uint8_t> BuildLamps(std::int16_t address, std::uint8_t leftLamp, std::uint8_t rightLamp);
// `text` is exactly 32 characters (the caller fills with blanks).
std::vector<std::uint8_t> BuildDisplayText(std::int16_t address, std::int16_t displayNumber, std::string_view text);
// Checks "arraySize == 40" and every value 0 or 1; throws the failure text.
std::vector<std::uint8_t> BuildRelays(std::int16_t address, int arraySize, std::span<const std::int16_t> statusArr);

}  // namespace suite::keypad
