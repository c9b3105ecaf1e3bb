#include "RouterControl/core/log/switchlog/switchLogCommands.h"

#include "RouterControl/core/log/switchlog/switchLogManager.h"
#include "RouterControl/core/log/switchlog/switchLogger.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {
SwitchLogManager& manager() { return *SwitchLogManager::Instance(); }
}  // namespace

int switchLoggerShow() { return SwitchLogger::Show(); }
int switchLogManagerShow() { return manager().Show(); }
int switchLogPrint(int hhmmss, int span, int year, int month, int day) {
  return manager().ShowLog(hhmmss, span, year, month, day);
}
int switchLogNextFile() { return manager().ForceNextFile(); }
int switchLogStart() { return manager().ForceNextFile(); }
int switchLogStop() { return manager().Stop(); }
int clearSwitchLogManager() {
  manager().ClearSwitchLogManagerRevision();
  return 0;
}
int switchFilterLevel(int low, int high) { return manager().SwitchFilterLevel(low, high); }
int switchFilterOutput(int low, int high) { return manager().SwitchFilterOutput(low, high); }
int switchFilterInput(int low, int high) { return manager().SwitchFilterInput(low, high); }
int switchFilterResponse(int low, int high) { return manager().SwitchFilterResponse(low, high); }
int switchFilterCpid(int low, int high) { return manager().SwitchFilterCpid(low, high); }
int switchFilterAll() { return manager().SwitchFilterAll(); }
int switchFilterNone() { return manager().SwitchFilterNone(); }
int switchFilterShow() { return manager().SwitchFilterShow(); }

void switchLogCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("switchLoggerShow", "switch log queue overflows", &switchLoggerShow);
  shell.addFunction("switchLogManagerShow", "state of the switch log files", &switchLogManagerShow);
  shell.addFunction("switchLogPrint", "switchLogPrint hhmmss, span, year, month, day: switches of a time window",
                    &switchLogPrint);
  shell.addFunction("switchLogNextFile", "continue the switch log in the next file", &switchLogNextFile);
  shell.addFunction("switchLogStart", "start switch logging in the next file", &switchLogStart);
  shell.addFunction("switchLogStop", "stop switch logging", &switchLogStop);
  shell.addFunction("clearSwitchLogManager", "rebuild every switch log file at the next start",
                    &clearSwitchLogManager);
  shell.addFunction("switchFilterLevel", "switchFilterLevel low, high: echo switches of these levels",
                    &switchFilterLevel, 2, "switchFilterLevel low, high");
  shell.addFunction("switchFilterOutput", "switchFilterOutput low, high: echo switches of these outputs",
                    &switchFilterOutput, 2, "switchFilterOutput low, high");
  shell.addFunction("switchFilterInput", "switchFilterInput low, high: echo switches of these inputs",
                    &switchFilterInput, 2, "switchFilterInput low, high");
  shell.addFunction("switchFilterResponse", "switchFilterResponse low, high: echo switches with these responses",
                    &switchFilterResponse, 2, "switchFilterResponse low, high");
  shell.addFunction("switchFilterCpid", "switchFilterCpid low, high: echo switches of these panels",
                    &switchFilterCpid, 2, "switchFilterCpid low, high");
  shell.addFunction("switchFilterAll", "echo no switches", &switchFilterAll);
  shell.addFunction("switchFilterNone", "echo every switch", &switchFilterNone);
  shell.addFunction("switchFilterShow", "the switch echo filters", &switchFilterShow);
}

}  // namespace rc
