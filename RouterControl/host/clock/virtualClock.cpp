#include "RouterControl/host/clock/virtualClock.h"

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "RouterControl/host/clock/detail/periodicSources.h"
#include "RouterControl/host/clock/frameClock.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/detail/hostState.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/rtosAssert.h"

namespace rtos {

struct VirtualClock::State {
  mutable std::mutex mutex;  // guards now and sources
  Duration now{0};
  // now, also read without the lock (the board reads its clock many times a tick).
  std::atomic<Duration::rep> readNow{0};
  void set(Duration to) {
    now = to;
    readNow.store(to.count(), std::memory_order_release);
  }
  detail::PeriodicSources sources;
  // The earliest due time of the sources as the advance last left them, read without the lock
  // by the advance's look for a further interrupt at the moment just reached (one look a tick):
  // kUnknown once the sources were changed otherwise, kNone when there are none.
  static constexpr Duration::rep kUnknown = -1;
  static constexpr Duration::rep kNone = std::numeric_limits<Duration::rep>::max();
  std::atomic<Duration::rep> nextDue{kUnknown};
  // Lock held: the sources were added, removed or moved by other than the advance.
  void sourcesChanged() { nextDue.store(kUnknown, std::memory_order_release); }
  // Lock held: the advance took a source.
  void sourceTaken() {
    const auto next = sources.nextDue();
    nextDue.store(next ? next->count() : kNone, std::memory_order_release);
  }
  CalendarTime epoch;
  std::mutex advancing;  // one advance at a time
};

VirtualClock::VirtualClock(CalendarTime epoch) : state_(new State) {
  state_->epoch = epoch;
  detail::Kernel::instance().setVirtualScheduling(true);
}

VirtualClock::~VirtualClock() {
  detail::Kernel::instance().setVirtualScheduling(false);
  delete state_;
}

Clock::Duration VirtualClock::now() const {
  return Duration(state_->readNow.load(std::memory_order_acquire));
}

Clock::CalendarTime VirtualClock::calendarNow() const {
  return state_->epoch + std::chrono::duration_cast<std::chrono::system_clock::duration>(now());
}

Clock::SourceId VirtualClock::addPeriodic(Duration period, std::function<void()> routine) {
  std::lock_guard lock(state_->mutex);
  state_->sourcesChanged();
  return state_->sources.add(state_->now, period, std::move(routine));
}

void VirtualClock::setPeriod(SourceId id, Duration period) {
  std::lock_guard lock(state_->mutex);
  state_->sourcesChanged();
  state_->sources.setPeriod(id, state_->now, period);
}

void VirtualClock::removePeriodic(SourceId id) {
  std::lock_guard lock(state_->mutex);
  state_->sourcesChanged();
  state_->sources.remove(id);
}

void VirtualClock::setQuiet(SourceId id, std::uint64_t periods) {
  std::lock_guard lock(state_->mutex);
  state_->sources.setQuiet(id, periods);
}

std::uint64_t VirtualClock::quietPassed(SourceId id) const {
  std::lock_guard lock(state_->mutex);
  return state_->sources.quietPassed(id);
}

void VirtualClock::advanceBy(Duration span) {
  RTOS_ASSERT(!intContext());
  detail::CpuLent lent;  // a task advancing the clock lets the others run meanwhile
  std::unique_lock advancing(state_->advancing, std::defer_lock);
  {
    detail::ClockWait waiting;  // while another thread's advance ends
    advancing.lock();
  }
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
      while (!routine) {  // periods that pass quietly pass here
        state_->sourcesChanged();
        auto due = state_->sources.takeDue(target);
        if (!due) {
          state_->set(target);
          return;
        }
        state_->set(due->first);
        routine = due->second;
      }
    }
    runInterrupt(*routine);
  }
}

void VirtualClock::runInterrupt(const std::function<void()>& routine) {
  auto& kernel = detail::Kernel::instance();
  kernel.beginInterrupt();
  try {
    intRun(routine);
  } catch (...) {
    kernel.endInterrupt();
    throw;
  }
  kernel.endInterruptAndSettle();
}

void VirtualClock::advanceHeld(std::uint64_t target, bool again) {
  RTOS_ASSERT(!intContext());
  if (!again || !detail::Kernel::instance().stillIdle()) {
    settle();
  }
  // The interrupts in due-time order, each with the settle after it, until the tick count
  // reaches `target`; those due at the same moment as the last run with it.
  for (;;) {
    // Once the tick count has reached `target`, only a source due at the moment just reached
    // runs: when the sources are as the last taking left them and none is, the advance is done
    // without the lock (the same answer the look under it gives).
    if (tick64Get() >= target) {
      const Duration::rep next = state_->nextDue.load(std::memory_order_acquire);
      if (next != State::kUnknown && next != state_->readNow.load(std::memory_order_acquire)) {
        return;
      }
    }
    detail::PeriodicSources::Routine routine;
    {
      std::lock_guard lock(state_->mutex);
      while (!routine) {  // periods that pass quietly pass here
        auto due = state_->sources.takeEarliestIf(
            [&](Duration next) { return tick64Get() < target || next == state_->now; });
        if (!due) {
          return;
        }
        state_->set(due->first);
        routine = std::move(due->second);
      }
      state_->sourceTaken();
    }
    runInterrupt(*routine);
  }
}

void VirtualClock::advance(int ticks) {
  if (FrameClock::joined()) {
    FrameClock::advance(static_cast<std::uint64_t>(std::max(ticks, 0)), nullptr, nullptr);  // both boards move
    return;
  }
  advanceOwn(ticks);
}

void VirtualClock::advanceOwn(int ticks) {
  auto* self = dynamic_cast<VirtualClock*>(&clock());
  RTOS_ASSERT(self != nullptr);
  detail::CpuLent lent;
  // A task waits here for any advance under way (the carrier's, or one another thread holds)
  // without being waited for by it.
  detail::ClockWait waiting;
  // On the carrier, where the tasks that share it take their turns without a thread hand-over.
  detail::Kernel::instance().runOnCarrier([&] {
    std::unique_lock advancing(self->state_->advancing);
    waiting.end();
    const std::uint64_t target = tick64Get() + static_cast<std::uint64_t>(std::max(ticks, 0));
    if (tick64Get() < target) {
      self->advanceHeld(target, false);
    } else {
      advancing.unlock();
      settle();
    }
  });
}

namespace {
std::atomic<bool> advancing{false};
std::atomic<bool> stopAdvance{false};
// Tells the command pacer that an operator's advance has ended.
void advanceEnded();
}  // namespace

std::uint64_t VirtualClock::advanceInterruptibly(std::uint64_t ticks,
                                                 const std::function<void(std::uint64_t done)>& progress) {
  stopAdvance = false;
  advancing = true;
  // The operator's task lets the processor go for the whole advance, not once a tick: taking
  // it back after every tick cost a hand-over between threads each time.
  detail::CpuLent lent;
  detail::ClockWait waiting;  // until the advance begins, see advance()
  std::uint64_t done = 0;
  if (FrameClock::joined()) {
    waiting.end();
    done = FrameClock::advance(ticks, progress, &stopAdvance);
  }
  if (done < ticks && !FrameClock::joined()) {
    auto* self = dynamic_cast<VirtualClock*>(&clock());
    RTOS_ASSERT(self != nullptr);
    detail::Kernel::instance().runOnCarrier([&] {  // the whole advance is one hand-over
      // The first tick settles whatever came before the advance (a test's own thread may have
      // written for a task); the ticks after it settle again only when something changed.
      // One advance from the first tick to the last: the lock taken once, not once a tick.
      std::lock_guard advancing(self->state_->advancing);
      waiting.end();
      for (bool again = false; done < ticks && !stopAdvance && !FrameClock::joined(); again = true) {
        self->advanceHeld(tick64Get() + 1, again);
        ++done;
        if (progress) {
          progress(done);
        }
      }
    });
  }
  advancing = false;
  stopAdvance = false;
  advanceEnded();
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

void VirtualClock::runOnCarrier(const std::function<void()>& job) {
  detail::Kernel::instance().runOnCarrier(job);
}

bool VirtualClock::advanceIf(const std::function<bool()>& wanted) {
  auto* self = dynamic_cast<VirtualClock*>(&clock());
  if (self == nullptr) {
    return false;
  }
  settle();
  if (!wanted()) {
    return false;
  }
  advance(1);
  return true;
}

bool VirtualClock::tryAdvanceTick() {
  auto* self = dynamic_cast<VirtualClock*>(&clock());
  if (self == nullptr || advancing) {
    return false;
  }
  std::unique_lock busy(self->state_->advancing, std::try_to_lock);
  if (!busy.owns_lock()) {
    return false;
  }
  busy.unlock();
  advance(1);
  return true;
}

namespace {

// The one thread that moves the clock for a waiting shell command.
struct Pacer {
  std::mutex mutex;
  std::condition_variable wake;
  int task = 0;  // the command's task; 0 while no command runs
  bool moving = false;  // inside an advance for the command, touching the clock
  // From the host's stop until its next start: the clock is about to go, and no advance begins.
  bool fenced = false;
  bool threadStarted = false;

  // The pacer's state, which lives for the whole run; its thread starts with the first command.
  static Pacer& get() {
    static Pacer* pacer = new Pacer;
    return *pacer;
  }

  // Lock held: the thread, once.
  void startThread() {
    if (!std::exchange(threadStarted, true)) {
      std::thread([this] { run(); }).detach();
    }
  }

  // The task waits in a host call; `descriptor` when for a descriptor.
  static bool waiting(int id, bool* descriptor) {
    auto& kernel = detail::Kernel::instance();
    std::lock_guard lock(kernel.mutex);
    const detail::Tcb* t = kernel.find(id);
    if (t == nullptr || !t->waiting || t->wake != detail::WakeStatus::None || t->external > 0 || t->suspended) {
      return false;
    }
    if (descriptor != nullptr) {
      *descriptor = t->waitFd >= 0;
    }
    return true;
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return task != 0 && !fenced; });
      const int id = task;
      bool descriptor = false;
      // A command that moves the clock itself (tickAdvance) waits for its advance, not in a host
      // call: there is nothing to pace, and the kernel's lock, which the advance takes many times
      // a tick, is left alone. The pacer sleeps until the advance or the command has ended: an
      // advance lasts many ticks, and a look each millisecond meanwhile took a processor from the
      // ticks on a loaded machine.
      if (advancing.load()) {
        wake.wait(lock, [&] { return !advancing.load() || task != id || fenced; });
        continue;
      }
      if (!Host::running() || !waiting(id, &descriptor)) {
        wake.wait_for(lock, std::chrono::milliseconds(1));
        continue;
      }
      moving = true;
      lock.unlock();
      bool moved = false;
      if (Host::running() && clock().isVirtual()) {
        moved = VirtualClock::advanceIf([&] {
          std::lock_guard inner(mutex);
          return task == id && waiting(id, &descriptor);
        });
      }
      if (moved && descriptor) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(1'000'000'000LL / std::max(sysClkRateGet(), 1)));
      }
      lock.lock();
      moving = false;
      wake.notify_all();
    }
  }
};

void advanceEnded() {
  Pacer& pacer = Pacer::get();
  std::lock_guard lock(pacer.mutex);
  pacer.wake.notify_all();
}

}  // namespace

namespace detail {

bool fenceCommandPacing(std::chrono::milliseconds bound) {
  Pacer& pacer = Pacer::get();
  std::unique_lock lock(pacer.mutex);
  // Seen by the pacer under this lock before it sets `moving`: once the advance under way (if
  // any) has ended, none begins until the next start.
  pacer.fenced = true;
  pacer.wake.notify_all();
  return pacer.wake.wait_for(lock, bound, [&] { return !pacer.moving; });
}

void openCommandPacing() {
  Pacer& pacer = Pacer::get();
  std::lock_guard lock(pacer.mutex);
  pacer.fenced = false;
  pacer.wake.notify_all();
}

}  // namespace detail

CommandPacing::CommandPacing() {
  if (!Host::running() || !clock().isVirtual()) {
    return;
  }
  auto& kernel = detail::Kernel::instance();
  int id = 0;
  {
    std::unique_lock lock(kernel.mutex);
    detail::Tcb& self = kernel.self(lock);
    if (!self.spawned) {
      return;
    }
    id = self.id;
  }
  Pacer& pacer = Pacer::get();
  std::lock_guard lock(pacer.mutex);
  if (pacer.task != 0) {
    return;  // a command inside a command: the outer one paces
  }
  pacer.task = id;
  active_ = true;
  pacer.startThread();
  pacer.wake.notify_all();
}

CommandPacing::~CommandPacing() {
  if (!active_) {
    return;
  }
  Pacer& pacer = Pacer::get();
  std::unique_lock lock(pacer.mutex);
  pacer.task = 0;  // an advance under way finds the command no longer waiting: no tick
  pacer.wake.notify_all();
}

}  // namespace rtos
