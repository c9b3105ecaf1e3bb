#pragma once

#include <algorithm>
#include <string_view>

#include "platform/sys/NameLookup.h"

namespace suite::display {

// A name from a table or an argument that becomes one file or folder name in a set folder: not
// empty, no path separator, NUL or other control character, and not starting with "." (so never
// "." or "..").
inline bool isPlainName(std::string_view name) {
  const bool printable = std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  return platform::sys::isPlainName(name) && name.front() != '.' && printable;
}

}  // namespace suite::display
