#include "RouterControl/host/hostCommands.h"

#include "RouterControl/host/bootLine.h"
#include "RouterControl/host/clock.h"
#include "RouterControl/host/detail/kernel.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/rebootLib.h"
#include "RouterControl/host/shell.h"
#include "RouterControl/host/tickLib.h"
#include "RouterControl/host/virtualClock.h"

namespace rtos {

namespace {

const char* stateOf(const detail::Tcb& task) {
  if (task.suspended) {
    return task.waiting ? "PEND+S" : "SUSPEND";
  }
  if (task.waiting && task.wake == detail::WakeStatus::None) {
    return task.queue != nullptr ? (task.deadline != 0 ? "PEND+T" : "PEND") : "DELAY";
  }
  return task.external > 0 ? "EXTERN" : "READY";
}

int showTasks(ShellCall& call) {
  auto& kernel = detail::Kernel::instance();
  std::fprintf(call.out(), "  NAME        TID     PRI  STATUS\n---------- -------- --- --------\n");
  std::lock_guard lock(kernel.mutex);
  for (const detail::Tcb* task : kernel.living()) {
    std::fprintf(call.out(), "%-10s %8x %3d %-8s\n", task->name.c_str(), task->id, task->priority, stateOf(*task));
  }
  return 0;
}

}  // namespace

void addHostCommands() {
  Shell& shell = Shell::instance();
  shell.addCommand("i", "list the tasks", showTasks);
  shell.addCommand("reboot", "reboot the board",
                   [](ShellCall& call) -> int { reboot(static_cast<int>(call.number(0))); });
  shell.addFunction(
      "tickGet", "the system tick count", +[]() { return static_cast<int>(tickGet()); });
  shell.addFunction("sysClkRateGet", "system clock ticks per second", &sysClkRateGet);
  shell.addCommand("bootShow", "show the boot parameters", [](ShellCall& call) {
    const std::string& text = boardOptions().bootLine;
    std::string error;
    auto params = BootLine::parse(text, &error);
    if (!params) {
      std::fprintf(call.out(), "boot line \"%s\": %s\n", text.c_str(), error.c_str());
      return -1;
    }
    std::fputs(BootLine::show(*params).c_str(), call.out());
    return 0;
  });
  if (clock().isVirtual()) {
    shell.addCommand("tickAdvance", "advance virtual time by n system ticks", [](ShellCall& call) {
      VirtualClock::advance(static_cast<int>(call.number(0)));
      return static_cast<int>(tickGet());
    });
  }
}

}  // namespace rtos
