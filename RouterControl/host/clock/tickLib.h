#pragma once
// The system tick and the auxiliary clock. The tick counter starts at 0 at host start.

#include <cstdint>

#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos {

std::uint32_t tickGet();
std::uint64_t tick64Get();

int sysClkRateGet();                       // ticks per second, 60 by default
STATUS sysClkRateSet(int ticksPerSecond);  // ERROR outside 1..5000

// The auxiliary clock calls its routine in interrupt context at its rate while enabled.
STATUS sysAuxClkConnect(IsrRoutine routine, Arg arg);
int sysAuxClkRateGet();
STATUS sysAuxClkRateSet(int ticksPerSecond);  // ERROR outside 1..10000
void sysAuxClkEnable();
void sysAuxClkDisable();
// The auxiliary clock's periods since it was last enabled: those that interrupted and those
// that passed quietly. Inside its routine the count includes the period that interrupts.
std::uint64_t sysAuxClkPeriods();
// For a routine that has nothing to do for a while: under virtual time the auxiliary clock's
// next `periods` periods pass without an interrupt (0: each one interrupts again). A later call
// replaces an earlier one, and a new rate ends it. Real time interrupts every period.
void sysAuxClkQuiet(std::uint64_t periods);

}  // namespace rtos
