#pragma once
// Legacy-link datagrams typed byte by byte from the message descriptions, for both sides of
// the link: the board's handlers and senders and the PC socket library check themselves
// against the same bytes. Each is the 10-byte envelope followed by the body.

#include <cstdint>
#include <vector>

namespace formats::fixtures {

// A PC's take of input 7 to output 3 on level 0 for panel 5: codes 13 and 25, from the reply
// group 0x8051 to the request group 0x8020, one switch entry (22 body bytes).
inline std::vector<std::uint8_t> pcTakeRequest() {
  return {0x00, 0x16, 0x00, 0x0D, 0x00, 0x19, 0x80, 0x51, 0x80, 0x20,  // envelope
          0x00, 0x00, 0x31, 0x01, 0x00, 0x00, 0x00, 0x01,              // request, '1', 1, one entry
          0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x03, 0x00, 0x05, 0x00, 0x00};
}

// A board's (board 1) logical switch request of `n` entries to 0x8020, code 0x1000 + 3: entry
// i is level 2, input i, output i, panel 3, password level 40.
inline std::vector<std::uint8_t> boardSwitchRequest(std::uint16_t n) {
  const std::uint16_t length = static_cast<std::uint16_t>(8 + 14 * n);
  std::vector<std::uint8_t> d = {static_cast<std::uint8_t>(length >> 8),
                                 static_cast<std::uint8_t>(length),
                                 0x10,
                                 0x03,
                                 0x00,
                                 0x19,
                                 0x00,
                                 0x01,
                                 0x80,
                                 0x20,
                                 0x00,
                                 0x00,
                                 0x31,
                                 0x01,
                                 0x00,
                                 0x00,
                                 static_cast<std::uint8_t>(n >> 8),
                                 static_cast<std::uint8_t>(n)};
  for (std::uint16_t i = 0; i < n; ++i) {
    const std::uint8_t e[14] = {0, 0, 0, 1, 0, 2, 0, static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(i),
                                0, 3, 0, 40};
    d.insert(d.end(), e, e + 14);
  }
  return d;
}

// Hallo of board 2, active (0x10 0x01) or standby (0x01 0x01), 0x00012345 ticks since start.
inline std::vector<std::uint8_t> hallo(bool active) {
  return {0x00, 0x10, 0x00, 0x79, 0x00,
          0xB0, 0x00, 0x02, 0x80, 0x06,
          0x80, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(active ? 0x10 : 0x01),
          0x01, 0x00, 0x06, 0x00, 0x01,
          0x23, 0x45, 0x00, 0x00, 0x00,
          0x00};
}

// A status-changed update of board 2: one entry, level 2 output 4 input 9 panel 7, status
// 0xF001 as sent: 0x0001.
inline std::vector<std::uint8_t> statusUpdateOfBoard2() {
  return {0x00, 0x14, 0x00, 0x18, 0x00, 0x31, 0x00, 0x02, 0x80, 0x50, 0x80, 0x00, 0x32, 0x01, 0x00,
          0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x04, 0x00, 0x09, 0x00, 0x07};
}

// A lock request of the PC: lock (action 1) of level 0 output 3 for panel 5.
inline std::vector<std::uint8_t> pcLockRequest() {
  return {0x00, 0x14, 0x00, 0x0D, 0x00, 0x14, 0x80, 0x51, 0x80, 0x20, 0x00, 0x00, 0x36, 0x01, 0x00,
          0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x05, 0x00, 0x00};
}

// A physical status request of level 0, physical output 3.
inline std::vector<std::uint8_t> physicalStatusRequest() {
  return {0x00, 0x0A, 0x00, 0x0D, 0x00, 0x17, 0x80, 0x51, 0x80, 0x20,
          0x00, 0x00, 0x32, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03};
}

// Initial status end of board 2.
inline std::vector<std::uint8_t> initStatusEndOfBoard2() {
  std::vector<std::uint8_t> d = {0x00, 0x14, 0x00, 0x2F, 0x00, 0x31, 0x00, 0x02, 0x80,
                                 0x50, 0x00, 0x00, 0xEE, 0x01, 0x00, 0x00, 0x00, 0x00};
  d.resize(30, 0);
  return d;
}

// An opto message of master-control panel 2 with main B on air.
inline std::vector<std::uint8_t> optoMainB() {
  return {0x00, 0x0A, 0x00, 0x33, 0x00, 0x33, 0x00, 0x05, 0x80, 0x10,
          0x80, 0x00, 0x71, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00};
}

}  // namespace formats::fixtures
