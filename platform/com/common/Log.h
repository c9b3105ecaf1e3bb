#pragma once
// The process's log of the component layer: one line at a time, to standard error or a server's
// log file in the run directory, set aside once it grows large.

#include <string>

namespace platform::com {

// One line to the process's log (standard error; a started server's goes to its log
// file in the run directory), with the time and the program's name.
void logLine(const std::string& text);

// The log file that standard output and error of this process write to (a server's
// run/{appid}.log, as its starting client opened it); nothing when they write elsewhere.
// Once the file reaches kLogSetAside bytes, logLine renames it to `file` + ".1" (replacing
// an older one) and goes on in a new file of the same name.
void useLogFile(const std::string& file);
inline constexpr long kLogSetAside = 1024 * 1024;

// The program's name for messages ("comtestserver").
const char* programName();

}  // namespace platform::com
