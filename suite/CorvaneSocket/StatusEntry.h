#pragma once
// The twelve-byte entry of status requests and replies: response code, status flag,
// logical level, logical output, logical input, control panel, each a big-endian word.

#include <cstddef>
#include <cstdint>

namespace suite::socket {

struct StatusEntry {
  static constexpr std::size_t kSize = 12;
  // Word offsets within the entry.
  static constexpr std::size_t kResponseCode = 0, kStatusFlag = 2, kLevel = 4, kOutput = 6, kInput = 8, kPanel = 10;

  std::uint16_t responseCode = 0;
  std::uint16_t statusFlag = 0;
  std::uint16_t level = 0;
  std::uint16_t output = 0;
  std::uint16_t input = 0;
  std::uint16_t panel = 0;
};

}  // namespace suite::socket
