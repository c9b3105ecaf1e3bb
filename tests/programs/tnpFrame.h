#pragma once
// A TNP frame as a PC sends it to a board, for the tests of whole boards.

#include <cstdio>
#include <string>

namespace test {

// "N0", the body, the checksum digits, between SOH and EOT.
inline std::string TnpFrame(const std::string& body) {
  std::string f = "N0" + body;
  unsigned sum = 0;
  for (unsigned char c : f) sum += c;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", (256 - sum % 256) % 256);
  return "\x01" + f + digits + "\x04";
}

}  // namespace test
