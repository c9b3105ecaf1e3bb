#pragma once
// The storyboard's scheduling: it files each actor into the video frame in which it is to
// take effect, within an execution budget and a capacity per port type per frame, and at
// each frame tick hands the actors of the frame that is due to the urgent director. Routine
// actors go straight to the routine director.
//
// An urgent actor filed while nothing is waiting ahead of it is handed to the urgent director at
// once and takes effect at the next frame start, when it fits in the budget and the port
// capacity of that frame beside the work the last tick handed over for it; it is counted in the
// current agenda as well, so that the statuses and the work filed per frame stay those below.
// An actor that may run where it is filed (a switch) and finds the director running nothing, with
// only such actors waiting, is run by the filing task itself after those, before AddToSchedule
// returns.
// Otherwise urgent actors take effect two frames after their creation; deferred actors in their
// deferred frame, up to 256 frames of the timeline; actors that do not fit are moved to later
// frames as often as the reschedule policy allows, otherwise rejected. Every outcome is
// recorded in the actor's status word and in the metrics.
//
// Actors of one port type keep the order in which they were filed: one filed after an actor that
// was moved to a later frame, asking for a frame before that one, is filed in that frame or later
// (as moved, ACTOR_DEFERRED), so a take offered later never reaches an output before an earlier
// one that had to wait.
//
// When the urgent director cannot take all the actors of a frame (it has fallen a frame of
// work behind), the rest stay in their agenda and are handed over first at the next ticks.
//
// Any task may schedule and remove actors; FrameTick runs in the storyboard's task once per
// frame. `lock` guards everything below it, and is taken before a director's own lock.

#include <array>
#include <cstdint>
#include <cstdio>

#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/agenda.h"
#include "RouterControl/core/storyboard/cast.h"
#include "RouterControl/core/storyboard/orderFloor.h"
#include "RouterControl/core/storyboard/portCapacityProvider.h"
#include "RouterControl/core/util/heap.h"
#include "RouterControl/core/util/observer.h"
#include "RouterControl/core/util/queue.h"
#include "RouterControl/core/util/stack.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

class Schedule {
 public:
  // The actor's status word.
  static constexpr std::uint32_t FRAMES_RESCHEDULED = 0xFF;
  static constexpr std::uint32_t ACTOR_DELAYED = 0x100;
  static constexpr std::uint32_t ACTOR_EXPEDITED = 0x200;
  static constexpr std::uint32_t ACTOR_DEFERRED = 0x400;
  static constexpr std::uint32_t ACTOR_REJECTED = 0x800;
  static constexpr std::uint32_t ACTOR_HELD_OVER = 0x1000;
  static constexpr std::uint32_t ACTOR_HELD_OFF = 0x2000;
  static constexpr std::uint32_t AGENDA_PREEMPTOR = 0x10000;
  static constexpr std::uint32_t AGENDA_STRAGGLER = 0x20000;
  static constexpr std::uint32_t DEFERRED_HISTORY = 0x40000;
  static constexpr std::uint32_t ROUTINE_OVERBUDGET = 0x80000;
  static constexpr std::uint32_t URGENT_OVERBUDGET = 0x100000;
  static constexpr std::uint32_t DEFERRED_OVERBUDGET = 0x200000;
  static constexpr std::uint32_t URGENT_OVERLOAD = 0x400000;
  static constexpr std::uint32_t DEFERRED_OVERLOAD = 0x800000;
  static constexpr std::uint32_t ROUTINE_Q_OVERFLOW = 0x1000000;
  static constexpr std::uint32_t URGENT_Q_OVERFLOW = 0x2000000;
  static constexpr std::uint32_t DEFERRED_Q_OVERFLOW = 0x4000000;
  static constexpr std::uint32_t TIMELINE_OVERFLOW = 0x8000000;
  static constexpr std::uint32_t ACTOR_REMOVED = 0x10000000;

  static constexpr int kTimeline = 256;
  static constexpr int kAgendas = kTimeline + 1;
  static constexpr int kSlackObservers = 8;

  struct Metrics {
    std::uint32_t rejected = 0;
    std::uint32_t scheduled = 0;
    std::uint32_t removed = 0;
    std::uint32_t statusBits = 0;
  };

  Schedule();
  virtual ~Schedule();
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;

  // Sets the budgets from the directors' periods (a period of 0 ms for the urgent director
  // means one frame) and the video standard, and takes the directors. Before any scheduling.
  void Engage(Cast* urgent, Cast* routine, unsigned urgentPeriodMs, unsigned routinePeriodMs, unsigned frameRate,
              bool dropFrame);
  // Whether Engage has given the schedule its directors: before that every actor is refused.
  bool Engaged() const;
  // Before the first tick: the current agenda is for now + 2 frames.
  void StartFrames();
  // One video frame: hands the agenda that is due to the urgent director. 0.
  int FrameTick();

  // Files `actor`; returns its status word. With ACTOR_REJECTED the caller keeps the actor.
  virtual std::uint32_t AddToSchedule(Actor* actor);
  // Takes a deferred actor back: 0 removed (the caller owns it again); 1 not deferred; 2 due
  // within 4 frames; 3 no agenda for its frame; 4 not in that agenda.
  virtual int RemoveFromSchedule(Actor* actor);
  // One Update(null) once the schedule is idle with no deferred work within `frames`; -1 when
  // 8 observers wait already, else 0 (an observer registered twice is notified once).
  int AddSlackTimeObserver(Observer* observer, unsigned frames);
  // How often one AddToSchedule may move an actor to a later frame: 0, or -1 when n > 255.
  int SetReschedulePolicy(unsigned long n);
  void ResetMetrics();
  // The report of the storyboard shell command.
  void Show(int detail, std::FILE* out = stdout) const;

  std::uint32_t UrgentBudget() const { return urgentBudget; }
  std::uint32_t UrgentCeiling() const { return urgentCeiling; }
  std::uint32_t RoutineBudget() const { return routineBudget; }
  // The part of the routine budget that may be lent to a frame's urgent work.
  std::uint32_t RoutineLendable() const { return routineBudget * 800 / 1000; }
  std::uint32_t UrgentPeriod() const { return urgentPeriod; }
  std::uint32_t RoutinePeriod() const { return routinePeriod; }
  Metrics MetricsOf(Actor::QoS q) const;
  // The frame the current agenda is for.
  VideoFrameTime CurrentFrame() const;
  int TimelineCount() const;
  // Actors due now or earlier and not yet handed to the urgent director (the current agenda's
  // and those kept back because the director was full).
  int WaitingActors() const;
  // `t` plus `n` frames of the video standard.
  VideoFrameTime Later(VideoFrameTime t, std::uint32_t n) const;

 private:
  enum class Outcome { kPlaced, kMove, kRejected };

  Outcome TryRoutine(Actor* actor);
  Outcome TryUrgent(Actor* actor, bool& repeat);
  Outcome TryDeferred(Actor* actor, Agenda*& agenda, bool& repeat);
  bool OverLimit(const Agenda* agenda, const Actor* actor, PortCapacityProvider& limits);
  void RecordAddMetrics(const Actor* actor);
  bool ServeFrame();  // the tick's work under the lock; true when actors were handed over
  void NotifySlackObservers(VideoFrameTime& now);
  bool HandOver(Agenda* agenda, std::uint32_t& handedCost);
  // True when the placed urgent `actor` was handed to the urgent director at once. An actor
  // created after a frame start whose tick is still to be served (`beforeTick`) lands with the
  // work of the frame start after it. `runHere`: the director's stage was claimed for the
  // calling task, which runs the actor once the lock is given back.
  bool HandOverAtOnce(Actor* actor, bool beforeTick, bool& runHere);
  // Whether `actor` may go to the urgent director at once, landing with `lands`: nothing filed
  // ahead of it, a director with room, and room in the budget and port counts of that landing.
  bool MayHandOverAtOnce(const Actor* actor, const Agenda& lands);
  void ServeHeldAgendas(std::uint32_t& handedCost, bool& moved);
  void Retire(Agenda* agenda);
  void ReportMakeup(const Agenda* agenda) const;

  Cast* urgentDirector = nullptr;
  Cast* routineDirector = nullptr;
  rtos::SEM_ID lock;
  Heap<Agenda> timeline{kTimeline};
  Stack<Agenda> freeAgendas{kAgendas};
  Queue<Agenda> makeupAgendas{kAgendas};
  mutable Queue<Agenda> heldAgendas{kAgendas};  // agendas the urgent director had no room for
  Agenda* currentAgenda = nullptr;
  Agenda keyAgenda{{}};
  // The cost and port counters of the work that takes effect at the next frame start: what the
  // last tick handed over and the urgent actors handed over at once since.
  Agenda landing{{}};
  // The urgent actors handed over at once after a frame start whose tick is still to be
  // served: the bank they load into closes at the frame start after it, where the tick's
  // landing begins with them.
  Agenda earlyLanding{{}};
  std::uint32_t handedAtOnceCost = 0;  // since the last tick, lent for at the next
  std::uint32_t reschedulePolicy = 0;
  PortCapacityProvider urgentPortLimits{100};
  PortCapacityProvider deferredPortLimits{67};
  PortCapacityProvider trialPorts{0};
  // By port type: the frames that actors moved to later frames hold the actors filed after them to.
  std::array<OrderFloor<kAgendas>, PortCapacityProvider::MAX_PORTS> orderFloors{};
  std::array<Observer*, kSlackObservers> slackObservers{};
  int slackObserverCount = 0;
  std::uint32_t slackFrames = 0;
  std::uint32_t urgentPeriod = 0;
  std::uint32_t routinePeriod = 0;
  std::uint32_t routineBudget = 0;
  std::uint32_t urgentBudget = 0;
  std::uint32_t urgentCeiling = 0;
  std::uint32_t frameRate = 30;
  bool dropFrame = false;
  std::array<Metrics, Actor::N_QOS> metrics{};
  std::array<Agenda*, kAgendas> agendas{};  // every agenda, for deletion
};

}  // namespace rc
