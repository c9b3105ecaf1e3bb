#include "RouterControl/host/rebootLib.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "RouterControl/host/logLib.h"

namespace rtos {

namespace {

std::mutex hooksMutex;
std::vector<RebootHook>& hooks() {  // guarded by hooksMutex
  static auto* list = new std::vector<RebootHook>;
  return *list;
}

}  // namespace

void rebootHookAdd(RebootHook hook) {
  std::lock_guard lock(hooksMutex);
  hooks().push_back(std::move(hook));
}

void reboot(int startType) {
  std::vector<RebootHook> run;
  {
    std::lock_guard lock(hooksMutex);
    run = hooks();
  }
  // The hooks stop the board and write out what is still queued; the reboot line is the
  // last thing the board says.
  for (const RebootHook& hook : run) {
    hook(startType);
  }
  logMsg("reboot (start type 0x%x)\n", startType);
  // Only the output streams: flushing every stream would wait for standard input's
  // lock while the shell task sits in a read on it.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(kRebootExitCode);  // other tasks are stopped with the process, as by a reset
}

}  // namespace rtos
