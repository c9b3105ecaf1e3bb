#pragma once

#include <string>
#include <string_view>

namespace orin::logger {

// "h:mm:ss.cc" of a number of seconds: 75.5 gives "0:01:15.50".
std::string FormatElapsed(float seconds);
// The text after the first "=" of an INI-like line, blanks trimmed; empty when there is no "=".
std::string ValueOf(std::string_view line);
// Every CR becomes "<CR>", then every LF "<LF>".
std::string EscapeLineBreaks(std::string_view text);

}  // namespace orin::logger
