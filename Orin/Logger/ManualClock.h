#pragma once

#include <mutex>

#include "Orin/Logger/Clock.h"

namespace orin::logger {

// A clock that stands still until told to move; for tests.
class ManualClock : public Clock {
 public:
  explicit ManualClock(LocalTime start) : time_(start) {}
  LocalTime now() const override {
    std::lock_guard lock(mutex_);
    return time_;
  }
  // Moves forward within the day, keeping date, time of day and reading in step.
  void advance(double seconds) {
    std::lock_guard lock(mutex_);
    time_.secondsSinceMidnight += seconds;
    int whole = static_cast<int>(time_.secondsSinceMidnight);
    time_.hour = whole / 3600;
    time_.minute = whole / 60 % 60;
    time_.second = whole % 60;
  }

 private:
  mutable std::mutex mutex_;  // guards time_
  LocalTime time_;
};

}  // namespace orin::logger
