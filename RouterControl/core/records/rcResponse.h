#pragma once
// The response codes of the routing engine: what became of one entry of a switch list.
// A code is an unsigned 16-bit value; the translations compare it as a signed one.

#include <cstdint>

namespace rc {

enum RCResponse : std::uint16_t {
  E_OK = 0,
  E_ILLEGAL = 1,
  E_TRA_RDY = 2,
  E_TIME_OUT = 3,
  E_INVALID = 4,
  E_NOT_ASSIGN = 5,
  E_ONAIR = 6,
  E_LOCKED = 7,
  E_EXCLUDE = 8,
  E_PASSWORD = 9,
  E_WRONG_PANEL = 10,
  E_FOLLOWING_LINKS = 11,
  E_MEMORY_FAIL = 12,
  E_NO_CONNECTION = 13,
  E_NOT_AVAILABLE = 14,
  E_FULL = 15,
  E_EMPTY = 16,
  E_SECURITY_BRD = 17,
  E_NOT_FOR_ME = 18,
  E_PROTECTED = 19,
  E_NOT_LOCKED = 20,
  E_NOT_PROTECTED = 21,
  E_UNCONFIRMED = 22,
  E_UNCHOP = 23,
  E_CHOP = 24,
  E_PATH_FULL = 25,
  E_RESERVED = 26,
  E_VIRTUAL_ERR = 27,
  E_STANDBY = 0xFFFE,
  E_UNDEF = 0xFFFF,
};

// The name of a response code, "UNKNOWN" for any other value (28 has none).
const char* ResponseCodeText(std::uint16_t code);

}  // namespace rc
