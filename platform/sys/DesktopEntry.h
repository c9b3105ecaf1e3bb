#pragma once
// The values of a desktop entry (the freedesktop.org start-up and menu entries that stand in
// for shell links), written by the escaping rules of the desktop-entry format.

#include <string>
#include <string_view>

namespace platform::sys {

// A string value: backslash, line breaks and tabs escaped.
std::string desktopEntryString(std::string_view text);
// The Exec value that starts `program` with no arguments: the program quoted ('"', '`', '$'
// and '\' taking a backslash inside the quotes), '%' doubled, then escaped as a string value.
std::string desktopEntryExec(std::string_view program);

}  // namespace platform::sys
