#pragma once
// The board's calendar clock: host time plus an offset that the board may set (from
// SNTP, the battery clock or an operator). Nothing here sets the host's own clock.
// Thread-safe.

#include <chrono>
#include <ctime>

namespace rtos {

class BoardClock {
 public:
  using Time = std::chrono::system_clock::time_point;

  static Time now();
  static std::time_t seconds();  // now() in whole seconds since 1970 (UTC)

  // Sets the board's time: the offset becomes `t` minus host time.
  static void set(Time t);

  static std::chrono::nanoseconds offset();
  static void setOffset(std::chrono::nanoseconds offset);
};

}  // namespace rtos
