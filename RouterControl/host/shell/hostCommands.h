#pragma once
// The host's own shell commands: "i" (task list), "reboot", "tickGet",
// "sysClkRateGet", "bootShow", and under virtual time "tickAdvance n".

namespace rtos {

void addHostCommands();

// Resumes the tasks the calling shell session suspended (ts) and nobody resumed since: a remote
// session's suspensions end with it.
void shellSessionSuspensionsEnd();

}  // namespace rtos
