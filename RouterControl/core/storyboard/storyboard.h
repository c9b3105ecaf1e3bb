#pragma once
// The storyboard (task tDeferred): the frame scheduler. Once the system is engaged it creates
// the directors tUrgent and tRoutine with their budgets, then hands each frame's actors to
// them once per video frame. The one storyboard is built at start-up and never destroyed.
//
// The tasks the engagement releases with it may run before it has made its directors and
// budgets (on a loaded host a thread starts late, whatever its priority): the actors they file
// meanwhile are kept, in their order, and filed as soon as it has made them, where the schedule
// without a budget would refuse every one of them.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "RouterControl/core/storyboard/director.h"
#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {

class Storyboard : public PeriodicTask, public Schedule {
 public:
  enum { T_URGENT = 0, T_ROUTINE = 1, T_DEFERRED = 2 };
  // The task records of the directors and of the storyboard. tUrgent's period of 0 becomes
  // one frame when the system engages.
  static TaskParameters taskParams[3];

  Storyboard();
  ~Storyboard() override;

  // The storyboard, built on first use.
  static Storyboard* Instance();
  // The storyboard, or null before it is built.
  static Storyboard* Current() { return thisInstance; }
  static int StaticAddSlackTimeObserver(Observer* observer, unsigned frames);
  // Forgets the storyboard without destroying it (a board restarted within one process).
  static void Forget() { thisInstance = nullptr; }

  // Files the actor as the schedule does; between the engagement and the making of the
  // directors and budgets the actor is kept and 0 is returned (the storyboard owns it from now
  // on, as a filed one).
  std::uint32_t AddToSchedule(Actor* actor) override;
  // As the schedule's; a deferred actor still kept is taken back (0).
  int RemoveFromSchedule(Actor* actor) override;

  using Schedule::Show;
  void ResetMetrics() override { Schedule::ResetMetrics(); }
  int DependInit() override;
  int PrePeriodWork() override;
  int PeriodicWork() override { return FrameTick(); }

  Director* UrgentDirector() const { return urgentTask; }
  Director* RoutineDirector() const { return routineTask; }

 private:
  // Files the actors kept since the engagement, in their order; from then on nothing is kept.
  void FileKept();
  // Set once the schedule has its directors and budgets and the kept actors are filed.
  std::atomic<bool> budgeted{false};

  static Storyboard* thisInstance;
  rtos::Mutex keptMutex;
  std::vector<Actor*> kept GUARDED_BY(keptMutex);
  Director* urgentTask = nullptr;
  Director* routineTask = nullptr;
};

// Shell command: the storyboard's report (the status-bit table too unless `detail` is 0). 0.
int storyboardShow(int detail, std::FILE* out = stdout);

}  // namespace rc
