#pragma once
// The storyboard (task tDeferred): the frame scheduler. Once the system is engaged it creates
// the directors tUrgent and tRoutine with their budgets, then hands each frame's actors to
// them once per video frame. The one storyboard is built at start-up and never destroyed.

#include <cstdio>

#include "RouterControl/core/storyboard/director.h"
#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/core/storyboard/schedule.h"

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

  using Schedule::Show;
  void ResetMetrics() override { Schedule::ResetMetrics(); }
  int DependInit() override;
  int PrePeriodWork() override;
  int PeriodicWork() override { return FrameTick(); }

  Director* UrgentDirector() const { return urgentTask; }
  Director* RoutineDirector() const { return routineTask; }

 private:
  static Storyboard* thisInstance;
  Director* urgentTask = nullptr;
  Director* routineTask = nullptr;
};

// Shell command: the storyboard's report (the status-bit table too unless `detail` is 0). 0.
int storyboardShow(int detail, std::FILE* out = stdout);

}  // namespace rc
