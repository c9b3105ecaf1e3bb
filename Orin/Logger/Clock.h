#pragma once

#include <memory>

namespace orin::logger {

// A local date and time, with the clock reading the trace keeps beside it.
struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // Seconds since local midnight, with fraction.
  double secondsSinceMidnight = 0;
};

// Where the trace takes its time from. Tests install a ManualClock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
};

// The process's clock: the system's local time unless a ClockScope installed another.
const Clock& clock();

class ClockScope {
 public:
  explicit ClockScope(const Clock& clock);
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;
  ~ClockScope();

 private:
  const Clock* previous_;
};

}  // namespace orin::logger
