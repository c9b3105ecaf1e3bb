#pragma once
// Little-endian 16- and 32-bit fields, as the serial-processor cards' dual-port memory
// carries them (count words, control frames, information messages, metrics). The caller
// guarantees the bytes exist; any alignment will do.

#include <cstdint>

namespace formats {

constexpr std::uint16_t readLittleEndian16(const std::uint8_t* p) noexcept {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
constexpr std::uint32_t readLittleEndian32(const std::uint8_t* p) noexcept {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
constexpr void writeLittleEndian16(std::uint8_t* p, std::uint16_t v) noexcept {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void writeLittleEndian32(std::uint8_t* p, std::uint32_t v) noexcept {
  writeLittleEndian16(p, static_cast<std::uint16_t>(v));
  writeLittleEndian16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace formats
