#pragma once
// The host clock: the one time source of the control processor. Two time bases stand
// behind it: real time (a timer thread drives the periodic interrupts on the monotonic
// clock, sleeping to absolute deadlines) and virtual time (nothing moves until a test
// advances it, see VirtualClock).
//
// Periodic interrupt sources (the system tick, the auxiliary clock, the board's video
// sync) are registered here; their routines run in interrupt context, one at a time,
// in the order of their due times. Thread-safe.

#include <chrono>
#include <cstdint>
#include <functional>

namespace rtos {

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  using CalendarTime = std::chrono::system_clock::time_point;
  using SourceId = int;

  virtual ~Clock() = default;

  // Monotonic time since host start.
  virtual Duration now() const = 0;

  // The host's calendar time (UTC). Virtual time: the start epoch plus now().
  virtual CalendarTime calendarNow() const = 0;

  virtual bool isVirtual() const = 0;

  // Registers a periodic interrupt routine, first due one period from now. Returns
  // its id. The routine must not block.
  virtual SourceId addPeriodic(Duration period, std::function<void()> routine) = 0;
  // A new period takes effect from now (next due one period from now).
  virtual void setPeriod(SourceId id, Duration period) = 0;
  virtual void removePeriodic(SourceId id) = 0;

  // For a source whose routine has nothing to do for a while: under virtual time its next
  // `periods` periods pass without an interrupt (0: each one interrupts again; a later call
  // replaces an earlier one, a new period ends it). Real time interrupts every period.
  virtual void setQuiet(SourceId, std::uint64_t /*periods*/) {}
  // The periods of `id` that have passed without an interrupt since it was added.
  virtual std::uint64_t quietPassed(SourceId) const { return 0; }
};

// The active clock of the host; valid between Host start and stop.
Clock& clock();

}  // namespace rtos
