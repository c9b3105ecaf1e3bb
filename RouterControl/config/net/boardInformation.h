#pragma once
// The answer record of a board-information function: the count of valid bytes (less
// than MAX_RESP_SIZE) and the bytes themselves. Multi-byte numbers in the bytes are
// most significant first.

#include <cstdint>

namespace rc {

inline constexpr int MAX_RESP_SIZE = 255;

struct BoardInformation {
  std::uint16_t brdInfoLen = 0;
  std::uint8_t data[MAX_RESP_SIZE] = {};
};

// Writes `value` into four bytes, most significant first.
inline void ultohex4(std::uint32_t value, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

// The board-information functions: identity, uptime and version; free disk and
// memory; CRC-16 of the code and configuration files; changes waiting for a reboot.
void generalBoardInfo(BoardInformation* reply);
void memBoardInfo(BoardInformation* reply);
void crcBoardInfo(BoardInformation* reply);
void pendingRebootBoardInfo(BoardInformation* reply);

}  // namespace rc
