#pragma once
// Shell commands of the switch log; each works on the single switch logger and its files.

namespace rc {

int switchLoggerShow();
int switchLogManagerShow();
// The switches of the window that starts at local time hhmmss of the given date (0 = today's
// field) and lasts span seconds (0 = until now).
int switchLogPrint(int hhmmss, int span, int year, int month, int day);
int switchLogNextFile();
int switchLogStart();
int switchLogStop();
int clearSwitchLogManager();
int switchFilterLevel(int low, int high);
int switchFilterOutput(int low, int high);
int switchFilterInput(int low, int high);
int switchFilterResponse(int low, int high);
int switchFilterCpid(int low, int high);
int switchFilterAll();
int switchFilterNone();
int switchFilterShow();

void switchLogCommandsAdd();

}  // namespace rc
