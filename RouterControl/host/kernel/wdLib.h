#pragma once
// Watchdog timers: a routine runs once, in interrupt context, at the tick `delay`
// ticks from the start (0 means the next tick). Such routines may only give
// semaphores, send messages with NO_WAIT or set flags: a blocking call from them
// returns ERROR (S_intLib_NOT_ISR_CALLABLE) and is logged.

#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos {

namespace detail {
struct Watchdog;
}
using WDOG_ID = detail::Watchdog*;

WDOG_ID wdCreate();
STATUS wdDelete(WDOG_ID wd);

// Restarting an armed watchdog moves it to the new delay.
STATUS wdStart(WDOG_ID wd, int delayTicks, IsrRoutine routine, Arg parameter);
STATUS wdCancel(WDOG_ID wd);

}  // namespace rtos
