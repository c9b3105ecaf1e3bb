#pragma once
// Real time on the monotonic clock; one timer thread runs the periodic interrupts.

#include "RouterControl/host/clock/clock.h"

namespace rtos {

class RealClock : public Clock {
 public:
  RealClock();
  ~RealClock() override;  // stops the timer thread

  Duration now() const override;
  CalendarTime calendarNow() const override;
  bool isVirtual() const override { return false; }
  SourceId addPeriodic(Duration period, std::function<void()> routine) override;
  void setPeriod(SourceId id, Duration period) override;
  void removePeriodic(SourceId id) override;

 private:
  struct State;
  State* state_;
};

}  // namespace rtos
