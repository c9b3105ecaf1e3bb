#include "suite/clients/CommandDeckCtl/SetNames.h"

#include <algorithm>

namespace suite::commanddeckctl {

std::optional<std::vector<std::string>> SplitSetNames(std::uint16_t count, std::span<const std::uint16_t> offsets,
                                                      std::span<const std::uint8_t> names) {
  if (offsets.size() < count)
    return std::nullopt;
  std::vector<std::string> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = offsets[i];
    if (start >= names.size())
      return std::nullopt;
    auto end = std::find(names.begin() + static_cast<std::ptrdiff_t>(start), names.end(), 0);
    if (end == names.end())
      return std::nullopt;
    out.emplace_back(names.begin() + static_cast<std::ptrdiff_t>(start), end);
  }
  return out;
}

}  // namespace suite::commanddeckctl
