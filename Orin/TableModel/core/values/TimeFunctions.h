#pragma once

// Reading the parts of a time-of-day text ("3:45:12 pm", "23:59:59"), and the
// short form of a file path. An empty time text stands for the current local
// time; the caller's variable then receives that text ("HH:MM:SS", 24-hour).
// A text without the colons a function needs, or whose part is no number, is
// reported as an error and gives 0.

#include <cstdint>
#include <string>

namespace orin::model {

// The hour; with `b24Hour`, "pm" (lower case) adds 12 below 12 and "am" makes 12 midnight (0).
int16_t TimeHour(std::string& time, bool b24Hour = true);
int16_t TimeMin(std::string& time);
int16_t TimeSec(std::string& time);
// The path under which the same file is found (this platform has no separate
// short names: the path itself); empty for a path that does not exist.
std::string GetShortName(const std::string& longFileName);

}  // namespace orin::model
