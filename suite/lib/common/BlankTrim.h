#pragma once
// The text with its leading and trailing blanks removed, as the suite's programs compare
// names that the boards and the registry pad with blanks.

#include <string>
#include <string_view>

namespace suite::common {

inline std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace suite::common
