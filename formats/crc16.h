#pragma once
// CRC-16 of the control network: the reflected polynomial 0xA001 (CRC-16/MODBUS),
// start value 0xFFFF, no final XOR. The control processor and the PC programs
// identify code, configuration files and compiled lists by this value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace formats {

inline constexpr std::uint16_t kCrc16Start = 0xFFFF;

namespace detail {
constexpr std::array<std::uint16_t, 256> makeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    auto value = static_cast<std::uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) {
      value = static_cast<std::uint16_t>((value & 1) ? (value >> 1) ^ 0xA001 : value >> 1);
    }
    table[i] = value;
  }
  return table;
}
}  // namespace detail

// Entry i is i shifted right eight times, XORed with 0xA001 whenever a 1 falls out.
inline constexpr std::array<std::uint16_t, 256> kCrc16Table = detail::makeCrc16Table();
static_assert(kCrc16Table[1] == 0xC0C1 && kCrc16Table[255] == 0x4040);

// Runs `bytes` through the CRC starting from `crc` and returns the new running value.
// Passing the result back in continues the computation over a longer stream.
std::uint16_t crc16Update(std::uint16_t crc, std::span<const std::byte> bytes) noexcept;

inline std::uint16_t crc16Update(std::uint16_t crc, const void* data, std::size_t length) noexcept {
  return crc16Update(crc, std::span(static_cast<const std::byte*>(data), length));
}

// CRC of one buffer from the start value.
inline std::uint16_t crc16(const void* data, std::size_t length) noexcept {
  return crc16Update(kCrc16Start, data, length);
}

}  // namespace formats
