#pragma once
// The host's own shell commands: "i" (task list), "reboot", "tickGet",
// "sysClkRateGet", "bootShow", and under virtual time "tickAdvance n".

namespace rtos {

void addHostCommands();

}  // namespace rtos
