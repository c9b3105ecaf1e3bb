#include "Orin/Logger/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace orin::logger {

namespace {

class SystemClock : public Clock {
 public:
  LocalTime now() const override {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    auto fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    LocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.secondsSinceMidnight = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction;
    return t;
  }
};

const SystemClock systemClock;
std::atomic<const Clock*> current{nullptr};

}  // namespace

const Clock& clock() {
  const Clock* c = current.load();
  return c ? *c : systemClock;
}

ClockScope::ClockScope(const Clock& clock) : previous_(current.exchange(&clock)) {}
ClockScope::~ClockScope() { current.store(previous_); }

}  // namespace orin::logger
