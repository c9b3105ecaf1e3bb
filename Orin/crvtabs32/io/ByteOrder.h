#pragma once
// Conversion between the lists' big-endian byte order and host order. Each conversion
// is its own inverse, so one routine serves both directions.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace suite::crvtabs {

constexpr std::uint16_t s_swap(std::uint16_t value) {
  return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

constexpr std::uint32_t l_swap(std::uint32_t value) {
  return (value << 24) | ((value << 8) & 0x00FF0000u) | ((value >> 8) & 0x0000FF00u) | (value >> 24);
}

// Turns one field of `width` bytes inside a record between big-endian and host order.
inline void SwapField(std::uint8_t* field, std::size_t width) {
  if constexpr (std::endian::native == std::endian::little) {
    std::reverse(field, field + width);
  }
}

}  // namespace suite::crvtabs
