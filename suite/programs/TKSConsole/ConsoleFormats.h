#pragma once
// Texts the console reads from outside and shows: the file server's time as an automation
// date, the time and date patterns of the status bar, and a process's installation root
// from its environment block.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace suite::console {

// An automation date (days since 1899-12-30, the fraction the time of day) as calendar
// fields; nothing for a value that is no date of the years 100 to 9999 (not finite, or out
// of range).
std::optional<std::tm> FromAutomationDate(double date);
// "hh:mm:ss" and "MM/DD/YYYY".
std::string TimeText(const std::tm& t);
std::string DateText(const std::tm& t);
// The CORVANE_ROOT of an environment block (NUL-separated "NAME=value" entries); empty
// when it names none.
std::string InstallationRootOfEnviron(std::string_view environ);

}  // namespace suite::console
