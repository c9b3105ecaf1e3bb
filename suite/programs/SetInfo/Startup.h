#pragma once
// SetInfo's start: at most one window "KX-7000 Configuration Information" on a desktop. A
// published top-level window whose title begins with that caption, in exact case, of this
// or any other program, is brought to the front and the start ends.

#include <optional>
#include <string>

namespace suite::setinfo::Startup {

// Whether `text` begins with `prefix`, letter case included.
bool StartsWith(const std::string& text, const std::string& prefix);
// True when a running window was found (and asked to come to the front).
bool IsAlreadyRunning();

}  // namespace suite::setinfo::Startup
