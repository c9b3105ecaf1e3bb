#pragma once
// The actors a director has been handed and not yet run, in arrival order, with the sum of
// their booked costs. The storyboard hands actors over (AddToCast) with its own lock held;
// the director's task runs them one at a time (SingleEventWork). The cast's lock guards the
// queue, the balance and the booked costs, is taken after the storyboard's lock and is not
// held while an actor runs.
//
// The director task derives from it and makes the three hooks real (its event semaphore and
// its sporadic server's capacity loan); on its own a cast only records the loan.

#include <array>
#include <atomic>
#include <cstdint>

#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/util/queue.h"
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
  rtos::SEM_ID lock;
  Queue<Actor> actionQ{kActors};    // guarded by lock
  std::uint32_t budgetBalance = 0;  // guarded by lock
  std::array<std::atomic<std::uint32_t>, Actor::N_QOS> actorsRun{};
  std::atomic<std::uint32_t> loan{0};
};

}  // namespace rc
