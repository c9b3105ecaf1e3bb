#pragma once

#include <string_view>

#include "platform/sys/NameLookup.h"

namespace suite::display {

// A name from a table or an argument that becomes one file or folder name in a set folder: not
// empty, no path separator or NUL, and not starting with "." (so never "." or "..").
inline bool isPlainName(std::string_view name) {
  return platform::sys::isPlainName(name) && name.front() != '.';
}

}  // namespace suite::display
