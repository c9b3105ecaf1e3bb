#pragma once
// How a list record is described: its size and the multi-byte fields that the file
// holds big-endian. One description per list kind drives the byte-order conversion of
// KVRTable; the list classes read their fields by the offsets the description names.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "Orin/crvtabs32/io/ByteOrder.h"

namespace suite::crvtabs {

// `count` fields of `width` bytes (2 or 4) from `offset`, `stride` bytes apart.
struct Word {
  std::uint16_t offset;
  std::uint8_t width;
  std::uint16_t count = 1;
  std::uint16_t stride = 0;
};

inline constexpr std::uint8_t u16 = 2;
inline constexpr std::uint8_t u32 = 4;

// Turns every described field of one record between file and host order.
inline void SwapRecord(std::span<const Word> words, std::uint8_t* record) {
  for (const auto& word : words) {
    for (std::uint16_t i = 0; i < word.count; ++i) {
      SwapField(record + word.offset + i * word.stride, word.width);
    }
  }
}

// Host-order fields of a record already turned to host order.
inline std::uint16_t HostU16(const std::uint8_t* record, std::size_t offset) {
  std::uint16_t value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}
inline std::uint32_t HostU32(const std::uint8_t* record, std::size_t offset) {
  std::uint32_t value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}
inline void SetHostU16(std::uint8_t* record, std::size_t offset, std::uint16_t value) {
  std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace suite::crvtabs
