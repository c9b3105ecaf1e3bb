#include "RouterControl/host/clock/boardClock.h"

#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/detail/hostState.h"

namespace rtos {

BoardClock::Time BoardClock::now() {
  return clock().calendarNow() +
         std::chrono::duration_cast<Time::duration>(std::chrono::nanoseconds(detail::HostState::get().boardOffsetNs));
}

std::time_t BoardClock::seconds() {
  return std::chrono::system_clock::to_time_t(now());
}

void BoardClock::set(Time t) {
  setOffset(std::chrono::duration_cast<std::chrono::nanoseconds>(t - clock().calendarNow()));
}

std::chrono::nanoseconds BoardClock::offset() {
  return std::chrono::nanoseconds(detail::HostState::get().boardOffsetNs);
}

void BoardClock::setOffset(std::chrono::nanoseconds offset) {
  detail::HostState::get().boardOffsetNs = offset.count();
}

}  // namespace rtos
