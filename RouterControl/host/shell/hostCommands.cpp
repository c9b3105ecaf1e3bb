#include "RouterControl/host/shell/hostCommands.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "RouterControl/host/bootLine.h"
#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rebootLib.h"
#include "RouterControl/host/shell/shell.h"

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

// The tasks suspended from the shell, each with the session task that suspended it (a debugging
// aid: a board task suspended and forgotten stops what it serves). Every suspend and resume is
// written to the board log with the task and the session; the suspensions of a remote session
// end when it ends.
std::mutex suspensionsMutex;
std::map<TASK_ID, TASK_ID>& suspensions() {  // guarded by suspensionsMutex
  static auto* held = new std::map<TASK_ID, TASK_ID>;
  return *held;
}

// Suspends (`resume` false) or resumes the task a shell argument names (its name in quotes), as
// the target shell's ts and tr do. 0, or -1 with a usage line when no such task lives or it is
// the shell's own task (which would then answer nothing more).
int suspendOrResume(ShellCall& call, bool resume) {
  const char* name = call.count() == 1 ? call.text(0) : nullptr;
  const TASK_ID task = name != nullptr ? taskNameToId(name) : ERROR;
  std::lock_guard lock(suspensionsMutex);
  if (task == ERROR || task == taskIdSelf() || (resume ? taskResume(task) : taskSuspend(task)) != OK) {
    std::fprintf(call.out(), "usage: %s \"NAME\" (a living task other than the shell's)\n", resume ? "tr" : "ts");
    return -1;
  }
  const TASK_ID session = taskIdSelf();
  if (resume) {
    suspensions().erase(task);
    logMsg("tr: %s resumed from the shell session %s\n", name, taskName(session));
  } else {
    suspensions()[task] = session;
    logMsg("ts: %s suspended from the shell session %s (tr \"%s\" resumes it)\n", name, taskName(session), name);
  }
  return 0;
}

constexpr std::int64_t kMostTicks = 0x7FFFFFFF;

// Advances the virtual clock as the operator asked: the count checked, progress shown
// about every two seconds of real time on long advances, and an interrupt (Ctrl-C)
// stopping it at the next tick.
int advanceTicks(ShellCall& call) {
  if (call.count() != 1 || call.text(0) != nullptr || call.number(0) < 1 || call.number(0) > kMostTicks) {
    std::fprintf(call.out(), "usage: tickAdvance TICKS (a number of system ticks, 1 to %lld)\n",
                 static_cast<long long>(kMostTicks));
    return -1;
  }
  const auto wanted = static_cast<std::uint64_t>(call.number(0));
  detail::Kernel::instance().lookAtNextTick();
  using Steady = std::chrono::steady_clock;
  auto nextReport = Steady::now() + std::chrono::seconds(2);
  bool reported = false;
  const std::uint64_t done = VirtualClock::advanceInterruptibly(wanted, [&](std::uint64_t ticks) {
    if ((ticks & 0xFF) == 0 && Steady::now() >= nextReport) {
      std::fprintf(call.out(), "tickAdvance: %llu of %llu ticks (%d%%)\n", static_cast<unsigned long long>(ticks),
                   static_cast<unsigned long long>(wanted), static_cast<int>(ticks * 100 / wanted));
      std::fflush(call.out());
      nextReport = Steady::now() + std::chrono::seconds(2);
      reported = true;
    }
  });
  if (done < wanted) {
    std::fprintf(call.out(), "tickAdvance: interrupted after %llu of %llu ticks\n",
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(wanted));
  } else if (reported) {
    std::fprintf(call.out(), "tickAdvance: %llu ticks done\n", static_cast<unsigned long long>(done));
  }
  return static_cast<int>(tickGet());
}

}  // namespace

void shellSessionSuspensionsEnd() {
  const TASK_ID session = taskIdSelf();
  std::lock_guard lock(suspensionsMutex);
  for (auto it = suspensions().begin(); it != suspensions().end();) {
    if (it->second != session) {
      ++it;
      continue;
    }
    const TASK_ID task = it->first;
    it = suspensions().erase(it);
    if (taskIdVerify(task) == OK && taskIsSuspended(task) && taskResume(task) == OK)
      logMsg("ts: %s resumed: the shell session %s that suspended it has ended\n", taskName(task),
             taskName(session));
  }
}

void addHostCommands() {
  Shell& shell = Shell::instance();
  shell.addCommand("i", "list the tasks", showTasks);
  shell.addCommand("ts", "suspend a task: ts \"NAME\"",
                   [](ShellCall& call) { return suspendOrResume(call, false); });
  shell.addCommand("tr", "resume a suspended task: tr \"NAME\"",
                   [](ShellCall& call) { return suspendOrResume(call, true); });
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
    shell.addCommand("tickAdvance", "advance virtual time by n system ticks (Ctrl-C stops)", &advanceTicks);
  }
}

}  // namespace rtos
