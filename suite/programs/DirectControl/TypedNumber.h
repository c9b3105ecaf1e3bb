#pragma once
// A number typed into a box, read as the number its text begins with: blanks are skipped,
// reading stops at the first character that cannot continue the number, an empty or
// non-numeric text gives 0; the value is rounded to an integer, halves to the even one.

#include <cstdint>
#include <optional>
#include <string_view>

namespace suite::directcontrol {

// Nothing when the rounded value is outside 16 bits.
std::optional<std::int16_t> TypedNumber(std::string_view text);

}  // namespace suite::directcontrol
