#include "RouterControl/host/clock/virtualClock.h"

#include <atomic>
#include <mutex>

#include "RouterControl/host/clock/detail/periodicSources.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/rtosAssert.h"

namespace rtos {

struct VirtualClock::State {
  mutable std::mutex mutex;  // guards now and sources
  Duration now{0};
  detail::PeriodicSources sources;
  CalendarTime epoch;
  std::mutex advancing;  // one advance at a time
};

VirtualClock::VirtualClock(CalendarTime epoch) : state_(new State) {
  state_->epoch = epoch;
  detail::Kernel::instance().setSpinningWaits(true);
}

VirtualClock::~VirtualClock() {
  detail::Kernel::instance().setSpinningWaits(false);
  delete state_;
}

Clock::Duration VirtualClock::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->now;
}

Clock::CalendarTime VirtualClock::calendarNow() const {
  std::lock_guard lock(state_->mutex);
  return state_->epoch + std::chrono::duration_cast<std::chrono::system_clock::duration>(state_->now);
}

Clock::SourceId VirtualClock::addPeriodic(Duration period, std::function<void()> routine) {
  std::lock_guard lock(state_->mutex);
  return state_->sources.add(state_->now, period, std::move(routine));
}

void VirtualClock::setPeriod(SourceId id, Duration period) {
  std::lock_guard lock(state_->mutex);
  state_->sources.setPeriod(id, state_->now, period);
}

void VirtualClock::removePeriodic(SourceId id) {
  std::lock_guard lock(state_->mutex);
  state_->sources.remove(id);
}

void VirtualClock::advanceBy(Duration span) {
  RTOS_ASSERT(!intContext());
  std::lock_guard advancing(state_->advancing);
  settle();
  Duration target;
  {
    std::lock_guard lock(state_->mutex);
    target = state_->now + span;
  }
  for (;;) {
    detail::PeriodicSources::Routine routine;
    {
      std::lock_guard lock(state_->mutex);
      auto due = state_->sources.takeDue(target);
      if (!due) {
        state_->now = target;
        break;
      }
      state_->now = due->first;
      routine = due->second;
    }
    intRun(*routine);
    settle();
  }
}

void VirtualClock::advance(int ticks) {
  auto* self = dynamic_cast<VirtualClock*>(&clock());
  RTOS_ASSERT(self != nullptr);
  std::uint64_t target = tick64Get() + static_cast<std::uint64_t>(std::max(ticks, 0));
  while (tick64Get() < target) {
    Duration step;
    {
      std::lock_guard lock(self->state_->mutex);
      step = self->state_->sources.nextDue().value_or(self->state_->now) - self->state_->now;
    }
    self->advanceBy(step);
  }
  settle();
}

namespace {
std::atomic<bool> advancing{false};
std::atomic<bool> stopAdvance{false};
}  // namespace

std::uint64_t VirtualClock::advanceInterruptibly(std::uint64_t ticks,
                                                 const std::function<void(std::uint64_t done)>& progress) {
  stopAdvance = false;
  advancing = true;
  std::uint64_t done = 0;
  while (done < ticks && !stopAdvance) {
    advance(1);
    ++done;
    if (progress) {
      progress(done);
    }
  }
  advancing = false;
  stopAdvance = false;
  return done;
}

bool VirtualClock::interruptAdvance() {
  if (!advancing) {
    return false;
  }
  stopAdvance = true;
  return true;
}

void VirtualClock::settle() {
  detail::Kernel::instance().settle();
}

}  // namespace rtos
