#pragma once
// The text of a board's state word (its redundancy role and mode), as the suite's programs
// show it; none for a word that is not a state.

#include <cstdint>
#include <optional>
#include <string_view>

namespace suite::common {

inline std::optional<std::string_view> BoardStateText(std::uint16_t state) {
  switch (state) {
    case 0x0000:
      return "Inactive";
    case 0x0001:
      return "Auto";
    case 0x0010:
      return "Manual";
    case 0x0011:
      return "Only";
    case 0x0100:
      return "Standby";
    case 0x0101:
      return "Standby-Auto";
    case 0x0110:
      return "Standby-Manual";
    case 0x1000:
      return "Active";
    case 0x1001:
      return "Active-Auto";
    case 0x1010:
      return "Active-Manual";
    case 0x1011:
      return "Active-Only";
    default:
      return std::nullopt;
  }
}

}  // namespace suite::common
