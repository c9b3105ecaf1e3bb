#include "RouterControl/core/logCommands.h"

#include "RouterControl/core/exlogLib.h"
#include "RouterControl/core/logManager.h"
#include "RouterControl/host/shell.h"

namespace rc {

int logManagerShow() { return LogManager::Instance().Show(); }
int logPrint(int tim, int span, int year, int month, int day) {
  return LogManager::Instance().ShowLog(tim, span, year, month, day);
}
int logFilterOn(std::uint32_t bits) { return LogManager::Instance().LogFilter(true, bits); }
int logFilterOff(std::uint32_t bits) { return LogManager::Instance().LogFilter(false, bits); }
int debugFilterOn(std::uint32_t bits) { return LogManager::Instance().DebugFilter(true, bits); }
int debugFilterOff(std::uint32_t bits) { return LogManager::Instance().DebugFilter(false, bits); }
int clearLogManager() {
  LogManager::Instance().ClearLogManagerRevision();
  return 0;
}

namespace {
int exlogShowCommand() { return exlogShow(rtos::shellOutput()); }
}  // namespace

void logCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("logManagerShow", "state of the event log files", &logManagerShow);
  shell.addFunction("logPrint", "logPrint hhmmss, span, year, month, day: events of a time window", &logPrint);
  shell.addFunction("logFilterOn", "logFilterOn bits: echo these event classes", &logFilterOn);
  shell.addFunction("logFilterOff", "logFilterOff bits: stop echoing these event classes", &logFilterOff);
  shell.addFunction("debugFilterOn", "debugFilterOn bits: let these debug messages through", &debugFilterOn);
  shell.addFunction("debugFilterOff", "debugFilterOff bits: hold these debug messages back", &debugFilterOff);
  shell.addFunction("clearLogManager", "rebuild every event log file at the next start", &clearLogManager);
  shell.addFunction("exlogShow", "event and debug queue overflow counts and queues", &exlogShowCommand);
}

}  // namespace rc
