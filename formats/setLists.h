#pragma once
// Record layouts of the compiled set's lists that the board, the PC's set library, the suite's
// servers and the set builder all read or write: one layout per list, here, so that every
// reader of a set reads it alike. A set in the field is read by its boards first, so a list's
// layout is the one the board reads.

#include <cstddef>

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

}  // namespace formats::setlists
