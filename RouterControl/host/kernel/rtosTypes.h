#pragma once
// Basic types and constants of the real-time OS interface that the control
// processor's code is written against.

#include <cstdint>

namespace rtos {

using STATUS = int;
inline constexpr STATUS OK = 0;
inline constexpr STATUS ERROR = -1;

// Time-outs are in system-clock ticks.
inline constexpr int WAIT_FOREVER = -1;
inline constexpr int NO_WAIT = 0;

// An integer argument wide enough to carry a pointer (task, watchdog and shell arguments).
using Arg = std::intptr_t;

using TASK_ID = int;  // 0 names the calling task where an id is expected

// A task entry point with its ten integer arguments.
using TaskEntry = int (*)(Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg, Arg);

// A watchdog, auxiliary-clock or interrupt routine; runs in interrupt context.
using IsrRoutine = void (*)(Arg);

}  // namespace rtos
