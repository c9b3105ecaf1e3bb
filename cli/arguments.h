#pragma once
// Numbers from the command line, checked: no sign where none is allowed, no trailing
// text, no wrap-around.

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

// A decimal integer in [min, max]; nullopt for text, an empty word, trailing characters
// or a value out of range. A leading '-' is accepted only when min is negative.
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t min, std::int64_t max);

}  // namespace cli
