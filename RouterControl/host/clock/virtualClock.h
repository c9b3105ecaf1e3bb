#pragma once
// Virtual time. Time stands still until advanced. Advancing runs every periodic
// interrupt due in the span in time order; after each one it waits until every task
// made runnable has run to its next blocking host call (a semaphore, queue, delay or
// suspension, an ExternalWait, or its end). So when advance returns, everything that
// the ticks caused has happened, and every delay, time-out and watchdog resolved.
//
// Call from a test's thread or a shell command, never from a task that the advance
// would wait for, and never in interrupt context.

#include <cstdint>
#include <functional>

#include "RouterControl/host/clock/clock.h"

namespace rtos {

// While the calling task runs one shell command, a board under virtual time lets the
// clock move whenever that task waits in a host call (a delay, a semaphore or queue with
// a time-out, a descriptor): a command that waits for board time ends as it would on the
// board instead of waiting for an advance nobody can type. Each tick is taken only with
// every task idle and the command still waiting, so a run replays the same way. A wait
// for a descriptor moves the clock at the tick rate of real time: a peer outside the
// board answers in real time. Does nothing under real time or on a thread that is not a
// spawned task.
class CommandPacing {
 public:
  CommandPacing();
  ~CommandPacing();
  CommandPacing(const CommandPacing&) = delete;
  CommandPacing& operator=(const CommandPacing&) = delete;

 private:
  bool active_ = false;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(CalendarTime epoch);
  ~VirtualClock() override;

  Duration now() const override;
  CalendarTime calendarNow() const override;
  bool isVirtual() const override { return true; }
  SourceId addPeriodic(Duration period, std::function<void()> routine) override;
  void setPeriod(SourceId id, Duration period) override;
  void removePeriodic(SourceId id) override;
  void setQuiet(SourceId id, std::uint64_t periods) override;
  std::uint64_t quietPassed(SourceId id) const override;

  // Moves time forward by `span`, running the interrupts due in it.
  void advanceBy(Duration span);

  // The active clock, which must be virtual: advances `ticks` system ticks (to just
  // after the ticks-th next tick), then settles.
  static void advance(int ticks);
  // The same on this board's clock alone, whether or not it has joined a frame's: the frame
  // clock's own tick.
  static void advanceOwn(int ticks);

  // For an operator's advance: `ticks` ticks one at a time, calling `progress` (ticks
  // done so far) after each; stops early when interruptAdvance is called. Returns the
  // ticks advanced.
  static std::uint64_t advanceInterruptibly(std::uint64_t ticks,
                                            const std::function<void(std::uint64_t done)>& progress);
  // Asks a running advanceInterruptibly to stop after its current tick. True when one
  // was running (so the caller's interrupt was for it). Safe from any thread.
  static bool interruptAdvance();

  // Waits until no spawned task is runnable (see above). Use after an action of the
  // test (a semaphore given, a task spawned, a board interrupt raised).
  static void settle();
  // Runs `job` on the carrier (the host's thread that moves the clock and runs the tasks
  // that share it) and waits for it; inline when the caller is the carrier. For a test's
  // thread that settles after each of many small actions: there each settle runs the tasks
  // that share the carrier in place, where from another thread it hands the processor over
  // and waits for the carrier to wake. Never from a spawned task.
  static void runOnCarrier(const std::function<void()>& job);

  // Settles, then advances one tick when `wanted` still holds: false when it did not.
  static bool advanceIf(const std::function<bool()>& wanted);
  // One tick when no other advance is under way (false otherwise).
  static bool tryAdvanceTick();

 private:
  // With the clock's advance lock held: settles, then runs the interrupts due until the tick
  // count reaches `target` (the caller has lent the processor). `again`: the caller advanced
  // the clock just before, so when nothing has changed since (no task readied, nothing to look
  // at) the settle is skipped.
  void advanceHeld(std::uint64_t target, bool again);
  // One interrupt routine holding the processor, and the settle after it.
  static void runInterrupt(const std::function<void()>& routine);

  struct State;
  State* state_;
};

}  // namespace rtos
