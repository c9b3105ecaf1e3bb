#pragma once
// Big-endian (network order) 16- and 32-bit fields, as lists, list records and LAN
// datagrams carry them. The caller guarantees the bytes exist.

#include <cstdint>

namespace formats {

constexpr std::uint16_t readBigEndian16(const std::uint8_t* p) noexcept {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
constexpr std::uint32_t readBigEndian32(const std::uint8_t* p) noexcept {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
constexpr void writeBigEndian16(std::uint8_t* p, std::uint16_t v) noexcept {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
constexpr void writeBigEndian32(std::uint8_t* p, std::uint32_t v) noexcept {
  writeBigEndian16(p, static_cast<std::uint16_t>(v >> 16));
  writeBigEndian16(p + 2, static_cast<std::uint16_t>(v));
}

}  // namespace formats
