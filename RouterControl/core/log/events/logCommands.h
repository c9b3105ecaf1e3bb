#pragma once
// Shell commands of the event log; each works on LogManager::Instance().

#include <cstdint>

#include "RouterControl/core/log/events/logRecord.h"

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
// Copies up to `count` of the newest records of the current log file, newest first, into
// `records`; the number copied.
int getLog(LogRecord::Slot* records, int count);
// Reads the newest 32 records with getLog and prints each as a line with its time and
// catalogue text, newest first; the number printed.
int testGetLog();

// Registers the commands above with the shell (getLog, which takes a record array, is
// called from code only).
void logCommandsAdd();

}  // namespace rc
