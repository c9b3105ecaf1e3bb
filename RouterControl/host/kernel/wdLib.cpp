#include "RouterControl/host/kernel/wdLib.h"

#include <algorithm>

#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/errnoLib.h"

namespace rtos {

namespace {
using detail::Kernel;
}

WDOG_ID wdCreate() {
  auto* wd = new detail::Watchdog;
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  kernel.addObject(wd);
  return wd;
}

STATUS wdDelete(WDOG_ID wd) {
  Kernel& kernel = Kernel::instance();
  {
    std::lock_guard lock(kernel.mutex);
    if (!kernel.validObject(wd)) {
      return detail::fail(S_objLib_OBJ_ID_ERROR);
    }
    kernel.disarmWatchdog(*wd);
    kernel.removeObject(wd);
  }
  delete wd;
  return OK;
}

STATUS wdStart(WDOG_ID wd, int delayTicks, IsrRoutine routine, Arg parameter) {
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  if (!kernel.validObject(wd) || routine == nullptr || delayTicks < 0) {
    return detail::fail(S_objLib_OBJ_ID_ERROR);
  }
  wd->routine = routine;
  wd->parameter = parameter;
  kernel.armWatchdog(*wd, delayTicks);
  return OK;
}

STATUS wdCancel(WDOG_ID wd) {
  return detail::withObject(wd, [&](auto&) {
    Kernel::instance().disarmWatchdog(*wd);
    return OK;
  });
}

}  // namespace rtos
