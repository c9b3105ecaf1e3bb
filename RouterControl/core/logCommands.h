#pragma once
// Shell commands of the event log; each works on LogManager::Instance().

#include <cstdint>

namespace rc {

int logManagerShow();
// The events of the window that starts at local time tim (HHMMSS) of the given date (0 =
// today's field) and lasts span seconds (0 = until now).
int logPrint(int tim, int span, int year, int month, int day);
int logFilterOn(std::uint32_t bits);
int logFilterOff(std::uint32_t bits);
int debugFilterOn(std::uint32_t bits);
int debugFilterOff(std::uint32_t bits);
int clearLogManager();

// Registers the commands above and exlogShow with the shell.
void logCommandsAdd();

}  // namespace rc
