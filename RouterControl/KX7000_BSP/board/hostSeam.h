#pragma once
// The few host services the board library uses, in one place: the interrupt
// lock, the monotonic clock, the system log and the assertion path.

#include <time.h>

#include <cstdint>
#include <functional>
#include <string>

#include "RouterControl/host/kernel/intLib.h"

namespace bsp {

// Holds the host's interrupt lock for its scope (the board's interrupt code
// runs under the same lock).
class IntGuard {
 public:
  // Inline: a take holds it some thirty times, each for a few instructions.
  IntGuard() = default;
  IntGuard(const IntGuard&) = delete;
  IntGuard& operator=(const IntGuard&) = delete;

 private:
  rtos::IntLockGuard lock_;
};

std::uint64_t hostMonotonicNs();  // virtual or real, as the host clock runs
bool hostIntContext();  // true inside board interrupt code
bool hostRunning();
bool hostClockIsVirtual();  // true while a running host runs virtual time
void hostLog(const std::string& text);

// Runs `routine` as interrupt code (interrupt lock held, interrupt context set).
void hostIntRun(const std::function<void()>& routine);

// One-shot timers whose routines run as interrupt code after `ticks` system ticks.
void* hostTimerCreate();
void hostTimerStart(void* timer, int ticks, std::function<void()> routine);
void hostTimerCancel(void* timer);
int hostClkRate();  // system ticks per second

// The board clock (POSIX time) and the restart of the board.
struct timespec hostClockGet();
void hostClockSet(const struct timespec& now);
std::int64_t hostCalendarSeconds();  // the host's own calendar time (not the board clock)
[[noreturn]] void hostReboot();
// The board's local time of the calendar seconds `utc`, in the zone the board's time keeper
// installed (its TIMEZONE text); UTC until one is installed. Never the host's own zone.
struct tm boardLocalTime(time_t utc);

}  // namespace bsp
