#include "RouterControl/core/log/events/logCommands.h"

#include <cstdio>
#include <vector>

#include "RouterControl/core/log/events/logManager.h"
#include "RouterControl/core/log/events/logMessages.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

int logManagerShow() { return LogManager::Instance()->Show(); }
int logPrint(int tim, int span, int year, int month, int day) {
  return LogManager::Instance()->ShowLog(tim, span, year, month, day);
}
int logFilterOn(std::uint32_t bits) { return LogManager::Instance()->LogFilter(true, bits); }
int logFilterOff(std::uint32_t bits) { return LogManager::Instance()->LogFilter(false, bits); }
int debugFilterOn(std::uint32_t bits) { return LogManager::Instance()->DebugFilter(true, bits); }
int debugFilterOff(std::uint32_t bits) { return LogManager::Instance()->DebugFilter(false, bits); }
int clearLogManager() {
  LogManager::Instance()->ClearLogManagerRevision();
  return 0;
}
int getLog(LogRecord::Slot* records, int count) { return LogManager::Instance()->GetLog(records, count); }

int testGetLog() {
  constexpr int kRecords = 32;
  std::vector<LogRecord::Slot> records(kRecords);  // 9600 bytes: kept off the shell's stack
  const int count = getLog(records.data(), kRecords);
  for (int i = 0; i < count; ++i) {
    // GetLog hands out checked records only.
    const auto event = LogRecord::FromSlot(records[i]);
    if (event) std::fprintf(rtos::shellOutput(), "%s\n", LogManager::EventLine(*event).c_str());
  }
  return count;
}

void logCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("logManagerShow", "state of the event log files", &logManagerShow);
  shell.addFunction("logPrint", "logPrint hhmmss, span, year, month, day: events of a time window", &logPrint);
  shell.addFunction("logFilterOn", "logFilterOn bits: echo these event classes", &logFilterOn, 1, "logFilterOn bits");
  shell.addFunction("logFilterOff", "logFilterOff bits: stop echoing these event classes", &logFilterOff, 1, "logFilterOff bits");
  shell.addFunction("debugFilterOn", "debugFilterOn bits: let these debug messages through", &debugFilterOn, 1, "debugFilterOn bits");
  shell.addFunction("debugFilterOff", "debugFilterOff bits: hold these debug messages back", &debugFilterOff, 1, "debugFilterOff bits");
  shell.addFunction("testGetLog", "print the newest 32 records of the current event log file", &testGetLog);
  shell.addFunction("clearLogManager", "rebuild every event log file at the next start", &clearLogManager);
  shell.addCommand("printError", "printError number: the catalogue text of an event message",
                   [](rtos::ShellCall& call) { return printError(static_cast<int>(call.number(0)), call.out()); });
}

}  // namespace rc
