#pragma once
// Binary-coded decimal, as the clock chip's registers and the timecode words hold
// values 0 to 99: the tens in the high nibble, the units in the low one.

#include <cstdint>

namespace bsp {

constexpr std::uint8_t toBcd(int v) {
  return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

constexpr int fromBcd(std::uint8_t v) {
  return (v >> 4) * 10 + (v & 0xF);
}

}  // namespace bsp
