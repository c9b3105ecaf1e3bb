#pragma once
// The fields of the board information that the board status server keeps for each board,
// read from its bytes (multi-byte integers little-endian). Each reader takes the bytes as
// they came and reads only what they hold: a field beyond them reads as 0 or empty text.

#include <cstdint>
#include <span>
#include <string>

namespace suite::controls {

struct GeneralInfo {
  std::string appName;  // the 12 characters, trailing blanks and NULs removed
  std::string address;  // the Ethernet address as 12 upper-case hexadecimal digits
  std::int32_t ticks = 0;
  std::int16_t debugFlag = 0;
  std::string version;  // up to its NUL
};
// Free bytes as the board counts them: unsigned 32-bit values (a board with more than
// 2 GB free reports numbers with the high bit set).
struct MemoryInfo {
  std::uint32_t app = 0, heap = 0, list = 0, persistent = 0;
};
struct CrcInfo {
  std::int16_t code = 0, config = 0;
};
struct HelloInfo {
  std::int16_t state = 0, timeSource = 0;
  std::int32_t ticks = 0;
};
struct RemapInfo {
  std::int16_t inputRemap = 0, outputRemap = 0, inputCrc = 0, outputCrc = 0, inputError = 0, outputError = 0;
};
struct IoSetInfo {
  std::int16_t table = 0, error = 0, crc = 0;
};
struct PendingRebootInfo {
  std::int16_t code = 0, config = 0;
};

GeneralInfo ReadGeneralInfo(std::span<const std::uint8_t> bytes);
MemoryInfo ReadMemoryInfo(std::span<const std::uint8_t> bytes);
CrcInfo ReadCrcInfo(std::span<const std::uint8_t> bytes);
HelloInfo ReadHelloInfo(std::span<const std::uint8_t> bytes);
PendingRebootInfo ReadPendingRebootInfo(std::span<const std::uint8_t> bytes);
RemapInfo ReadRemapInfo(std::span<const std::uint8_t> bytes);
IoSetInfo ReadIoSetInfo(std::span<const std::uint8_t> bytes);

// An Ethernet address as 12 upper-case hexadecimal digits.
std::string EthernetText(std::span<const std::uint8_t> address);

}  // namespace suite::controls
