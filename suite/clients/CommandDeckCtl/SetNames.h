#pragma once
// The set list as the control-center server answers it: a count, the offset of each name
// in one buffer of NUL-ended names.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace suite::commanddeckctl {

// The names in the server's order: name i starts at offsets[i] and ends at its NUL.
// Nothing when the answer is malformed (fewer offsets than names, an offset outside the
// buffer, a name without its NUL).
std::optional<std::vector<std::string>> SplitSetNames(std::uint16_t count, std::span<const std::uint16_t> offsets,
                                                      std::span<const std::uint8_t> names);

}  // namespace suite::commanddeckctl
