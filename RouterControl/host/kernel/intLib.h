#pragma once
// Interrupt lock: one process-wide lock shared by tasks and the simulated interrupt
// handlers (watchdog, clock and board routines run holding it). It nests within a
// task and belongs to the task, not to the thread it runs on. A task that blocks in a
// host call while holding it lets it go and takes it back, as deep, when it continues,
// as a task switch re-enables interrupts.

#include <functional>

namespace rtos {

// Returns the key for intUnlock.
int intLock();
void intUnlock(int key);

// True while the calling task runs an interrupt routine.
bool intContext();

// Runs `routine` as an interrupt: interrupt lock held, interrupt context set. The
// board's simulated devices raise their interrupts through this.
void intRun(const std::function<void()>& routine);

}  // namespace rtos
