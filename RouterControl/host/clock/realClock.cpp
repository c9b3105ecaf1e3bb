#include "RouterControl/host/clock/realClock.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "RouterControl/host/clock/detail/periodicSources.h"
#include "RouterControl/host/kernel/intLib.h"

namespace rtos {

struct RealClock::State {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::mutex mutex;  // guards sources and stopping
  std::condition_variable changed;
  detail::PeriodicSources sources;
  bool stopping = false;
  std::thread timer;

  Duration now() const { return std::chrono::steady_clock::now() - start; }

  // The timer thread: runs each source at its absolute due time (next += period), so
  // the rate never drifts; a late thread catches up tick by tick.
  void run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      auto due = sources.nextDue();
      if (!due) {
        changed.wait(lock);
        continue;
      }
      if (changed.wait_until(lock, start + *due) == std::cv_status::no_timeout) {
        continue;  // sources changed or stopping
      }
      auto taken = sources.takeDue(now());
      if (!taken) {
        continue;
      }
      lock.unlock();
      intRun(*taken->second);
      lock.lock();
    }
  }
};

RealClock::RealClock() : state_(new State) {
  state_->timer = std::thread([s = state_] { s->run(); });
}

RealClock::~RealClock() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  state_->timer.join();
  delete state_;
}

Clock::Duration RealClock::now() const {
  return state_->now();
}

Clock::CalendarTime RealClock::calendarNow() const {
  return std::chrono::system_clock::now();
}

Clock::SourceId RealClock::addPeriodic(Duration period, std::function<void()> routine) {
  std::lock_guard lock(state_->mutex);
  int id = state_->sources.add(state_->now(), period, std::move(routine));
  state_->changed.notify_all();
  return id;
}

void RealClock::setPeriod(SourceId id, Duration period) {
  std::lock_guard lock(state_->mutex);
  state_->sources.setPeriod(id, state_->now(), period);
  state_->changed.notify_all();
}

void RealClock::removePeriodic(SourceId id) {
  std::lock_guard lock(state_->mutex);
  state_->sources.remove(id);
  state_->changed.notify_all();
}

}  // namespace rtos
