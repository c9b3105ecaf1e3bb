#pragma once
// Reboot: runs the reboot hooks in the order they were added, then ends the board
// process with exit code kRebootExitCode. A supervisor (scripts/board-supervisor)
// starts the board again when it exits with that code.

#include <functional>

namespace rtos {

// The exit code of a board that asked to be rebooted: 75 (the "try again" code).
inline constexpr int kRebootExitCode = 75;

inline constexpr int BOOT_NORMAL = 0x00;
inline constexpr int BOOT_NO_AUTOBOOT = 0x01;
inline constexpr int BOOT_CLEAR = 0x02;
inline constexpr int BOOT_QUICK_AUTOBOOT = 0x04;

using RebootHook = std::function<void(int startType)>;

void rebootHookAdd(RebootHook hook);

// Runs the hooks and exits the process with kRebootExitCode. Does not return.
[[noreturn]] void reboot(int startType);

}  // namespace rtos
