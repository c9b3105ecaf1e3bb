#pragma once

#include <string>

namespace platform::com {

// One line to the process's log (standard error; a started server's goes to its log
// file in the run directory), with the time and the program's name.
void logLine(const std::string& text);

// The program's name for messages ("comtestserver").
const char* programName();

}  // namespace platform::com
