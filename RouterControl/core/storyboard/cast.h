#pragma once
// The actors a director has been handed and not yet run, in arrival order, with the sum of
// their booked costs. The storyboard hands actors over (AddToCast) with its own lock held;
// the director's task runs them one at a time (SingleEventWork). The cast's lock guards the
// queue, the balance and the booked costs, is taken after the storyboard's lock and is not
// held while an actor runs.
//
// One actor runs at a time on a cast's stage: the director's own, or one that the task filing
// it runs itself (ClaimStage, RunClaimed) while no actor runs here and every actor waiting may
// run where it was filed too: that task then runs those first, so that actors still take effect
// in the order they were handed over. The stage is only ever tried, never waited for, by a
// filing task: the director's actor may wait for a lock that task holds.
//
// The director task derives from it and makes the three hooks real (its event semaphore and
// its sporadic server's capacity loan); on its own a cast only records the loan.

#include <array>
#include <atomic>
#include <cstdint>

#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/util/queue.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class Cast {
 public:
  static constexpr int kActors = 128;

  Cast();
  virtual ~Cast();
  Cast(const Cast&) = delete;
  Cast& operator=(const Cast&) = delete;

  // Hands `actor` over; an actor already waiting is not queued twice, but its cost is booked
  // again. A full queue is an assertion failure: callers test IsFull first. Returns 0.
  int AddToCast(Actor* actor);
  // Runs the oldest waiting actor, then deletes it or returns it to its store. 0.
  int SingleEventWork();
  // With the storyboard's lock held: true, and the stage held for the calling task, when no
  // actor runs and every actor waiting may run where it was filed; false otherwise.
  bool ClaimStage() TRY_ACQUIRE(true, stage);
  // After ClaimStage, with the storyboard's lock given back: runs the actors that were waiting
  // then, and `actor` after them, in the calling task as SingleEventWork would, then gives the
  // stage back. Actors handed over since wait for the director.
  void RunClaimed(Actor* actor) RELEASE(stage);
  // Runs a routine `actor` that may run where it is filed in the filing task, beside whatever
  // this director runs: a change the filing task's requester is answered for is made and kept
  // before that answer. Counted as this director's work.
  void RunHere(Actor* actor);
  // True while the calling task carries out an actor's action (a director's, or one it runs
  // where it filed it), or holds a HandOverOnly.
  static bool InAction();
  // While one lives, the calling task runs no actor it files itself: it holds a lock that an
  // actor's work, or another task filing meanwhile, may wait for.
  class HandOverOnly {
   public:
    HandOverOnly();
    ~HandOverOnly();
    HandOverOnly(const HandOverOnly&) = delete;
    HandOverOnly& operator=(const HandOverOnly&) = delete;
  };

  bool IsFull() const;
  int Pending() const;
  std::uint32_t BudgetBalance() const;
  std::uint32_t ActorsRun(Actor::QoS q) const { return actorsRun[q]; }
  void ResetRunCounts();

  // Wakes the director for the actors waiting.
  virtual void EventTrigger() {}
  // Lends `microseconds` of this director's budget to the urgent work of one frame.
  virtual void LendCapacity(std::uint32_t microseconds) { loan = microseconds; }
  // Ends a loan.
  virtual void EndLoan() { loan = 0; }
  std::uint32_t Loan() const { return loan; }

 private:
  // The oldest waiting actor, its booked cost taken off the balance; null when none waits.
  Actor* TakeOldest();
  // Runs `actor` and disposes of it, the stage held.
  void Perform(Actor* actor);

  rtos::SEM_ID lock;
  // Held while an actor runs; the director's task waits for it, a filing task only tries it.
  rtos::Mutex stage;
  Queue<Actor> actionQ{kActors};    // guarded by lock
  std::uint32_t budgetBalance = 0;  // guarded by lock
  int bound = 0;                    // guarded by lock: waiting actors that run in the director only
  int claimedAhead GUARDED_BY(stage) = 0;  // actors waiting when a filing task claimed the stage
  std::array<std::atomic<std::uint32_t>, Actor::N_QOS> actorsRun{};
  std::atomic<std::uint32_t> loan{0};
};

}  // namespace rc
