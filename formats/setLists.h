#pragma once
// Record layouts of the compiled set's lists that the board, the PC's set library, the suite's
// servers and the set builder all read or write: one layout per list, here, so that every
// reader of a set reads it alike. A set in the field is read by its boards first, so a list's
// layout is the one the board reads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace formats::setlists {

// "password": one record per password, in set order.
struct Password {
  static constexpr const char* kList = "password";
  static constexpr std::size_t kSize = 8;
  // The password: up to six characters, NUL-padded when shorter, not terminated when six.
  static constexpr std::size_t kText = 0;
  static constexpr std::size_t kTextLength = 6;
  // The security level the password grants, an unsigned byte.
  static constexpr std::size_t kLevel = 6;
  // Written 0, read by nobody.
  static constexpr std::size_t kReserved = 7;
};

// The serial port parameters a board opens a port with, per protocol code of "sbprtnew"
// (the board's own table: a set carries none). The last record, for no protocol ('c'), is
// also the default the board takes, with a complaint, for a code the table lacks; so a set
// places on a board's port only the codes that stand here.
struct PortParameters {
  unsigned char protocol, parity, stopBits;
};
inline constexpr PortParameters kPortParameters[] = {
    {',', 1, 1}, {'-', 2, 1}, {'.', 0, 1},  {'W', 0, 1}, {'3', 1, 1}, {'S', 2, 1},
    {'R', 2, 1}, {'P', 0, 1}, {'/', 2, 1},  {'U', 0, 1}, {'Y', 0, 1}, {'X', 2, 1},
    {'Z', 2, 1}, {'2', 0, 1}, {'\\', 1, 1}, {']', 0, 1}, {'^', 0, 1}, {'c', 0, 1},
};
// Whether a board holds port parameters for the protocol code.
constexpr bool HasPortParameters(unsigned char protocol) {
  return std::any_of(std::begin(kPortParameters), std::end(kPortParameters),
                     [protocol](const PortParameters& p) { return p.protocol == protocol; });
}

}  // namespace formats::setlists
