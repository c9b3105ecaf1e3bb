#include "RouterControl/host/clock/tickLib.h"

#include <mutex>

#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/detail/hostState.h"
#include "RouterControl/host/kernel/detail/kernel.h"

namespace rtos {

namespace {

using std::chrono::nanoseconds;

nanoseconds periodOf(int rate) {
  return nanoseconds(1'000'000'000LL / rate);
}

struct AuxClock {
  std::mutex mutex;  // guards the fields below
  IsrRoutine routine = nullptr;
  Arg arg = 0;
  int rate = 60;
  Clock::SourceId source = 0;  // 0 while disabled
  std::uint64_t interrupts = 0;  // since enabled, those that ran a routine
};

AuxClock& aux() {
  static auto* clock = new AuxClock;
  return *clock;
}

}  // namespace

// Every copy, time stamp and timeout reads the tick: the kernel's own look (a load and a test
// once made) and the count, read here rather than through tick64Get.
std::uint32_t tickGet() {
  return static_cast<std::uint32_t>(detail::Kernel::instance().ticks());
}

std::uint64_t tick64Get() {
  return detail::Kernel::instance().ticks();
}

int sysClkRateGet() {
  return detail::HostState::get().clockRate;
}

STATUS sysClkRateSet(int ticksPerSecond) {
  if (ticksPerSecond < 1 || ticksPerSecond > 5000) {
    return ERROR;
  }
  auto& state = detail::HostState::get();
  state.clockRate = ticksPerSecond;
  if (state.clock) {
    state.clock->setPeriod(state.tickSource, periodOf(ticksPerSecond));
  }
  return OK;
}

namespace detail {

void startSystemTick() {
  auto& state = HostState::get();
  state.tickSource = state.clock->addPeriodic(periodOf(state.clockRate), [] { Kernel::instance().announceTick(); });
}

void stopAuxClock() {
  sysAuxClkDisable();
  std::lock_guard lock(aux().mutex);
  aux().routine = nullptr;
  aux().rate = 60;
}

}  // namespace detail

STATUS sysAuxClkConnect(IsrRoutine routine, Arg arg) {
  std::lock_guard lock(aux().mutex);
  aux().routine = routine;
  aux().arg = arg;
  return OK;
}

int sysAuxClkRateGet() {
  std::lock_guard lock(aux().mutex);
  return aux().rate;
}

STATUS sysAuxClkRateSet(int ticksPerSecond) {
  if (ticksPerSecond < 1 || ticksPerSecond > 10000) {
    return ERROR;
  }
  std::lock_guard lock(aux().mutex);
  aux().rate = ticksPerSecond;
  if (aux().source != 0) {
    clock().setPeriod(aux().source, periodOf(ticksPerSecond));
  }
  return OK;
}

void sysAuxClkEnable() {
  std::lock_guard lock(aux().mutex);
  if (aux().source != 0) {
    return;
  }
  aux().interrupts = 0;
  aux().source = clock().addPeriodic(periodOf(aux().rate), [] {
    IsrRoutine routine;
    Arg arg;
    {
      std::lock_guard lock(aux().mutex);
      routine = aux().routine;
      arg = aux().arg;
      if (routine != nullptr) {
        ++aux().interrupts;
      }
    }
    if (routine != nullptr) {
      routine(arg);
    }
  });
}

void sysAuxClkDisable() {
  std::lock_guard lock(aux().mutex);
  if (aux().source != 0 && detail::HostState::get().clock) {
    clock().removePeriodic(aux().source);
  }
  aux().source = 0;
}

std::uint64_t sysAuxClkPeriods() {
  std::lock_guard lock(aux().mutex);
  if (aux().source == 0) {
    return aux().interrupts;
  }
  return aux().interrupts + clock().quietPassed(aux().source);
}

void sysAuxClkQuiet(std::uint64_t periods) {
  std::lock_guard lock(aux().mutex);
  if (aux().source != 0) {
    clock().setQuiet(aux().source, periods);
  }
}

}  // namespace rtos
