#pragma once
// Control-network datagrams written byte by byte from the message descriptions, for
// the tests of both sides of the network: whoever builds or reads one of these
// messages checks itself against the same bytes.

#include <cstdint>
#include <vector>

namespace formats::fixtures {

inline std::vector<std::uint8_t> paddedWithFF(std::vector<std::uint8_t> head, std::size_t size) {
  head.resize(size, 0xFF);
  return head;
}

// Logical switch request from a PC: panel 7, password level 3, two entries without
// modes (level 1 input 10 output 100; level 2 input 20 output 200). 270 bytes in the
// buffer, of which the first 46 are sent.
inline std::vector<std::uint8_t> logicalSwitchTwoEntries() {
  return paddedWithFF({0x01, 0x04, 0x00, 0x0D, 0x00, 0x19, 0x80, 0x51, 0x80, 0x20,  // envelope
                       0x00, 0x00, 0x31, 0x01,                                      // request, '1', 1
                       0x00, 0x00, 0x00, 0x02,                                      // 0, two entries
                       0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x64, 0x00, 0x07, 0x00, 0x03,
                       0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x14, 0x00, 0xC8, 0x00, 0x07, 0x00, 0x03},
                      270);
}

// Reply of board 1 to that request on the reply group: three twelve-byte entries
// (response code, status flag, level, output, input, panel).
inline std::vector<std::uint8_t> logicalOutputStatusThreeEntries() {
  return {0x00, 0x2C, 0x00, 0x19, 0x00, 0x0D, 0x00, 0x01, 0x80, 0x51,  // body 44, codes 25>13, board 1>0x8051
          0x80, 0x00, 0x31, 0x01,                                      // reply, '1', 1
          0x00, 0x00, 0x00, 0x03,                                      // 0, three entries
          0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x64, 0x00, 0x0A, 0x00, 0x07,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0xC8, 0x00, 0x14, 0x00, 0x07,
          0x00, 0x05, 0x00, 0x02, 0x00, 0x03, 0x01, 0x2C, 0x00, 0x1E, 0x00, 0x08};
}

}  // namespace formats::fixtures
