#pragma once

#include <string_view>

namespace suite::display {

// A name from a table or an argument that becomes one file or folder name in a set folder: not
// empty, no path separator or NUL, and not starting with "." (so never "." or "..").
inline bool isPlainName(std::string_view name) {
  return !name.empty() && name.front() != '.' &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace suite::display
