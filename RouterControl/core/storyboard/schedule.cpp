#include "RouterControl/core/storyboard/schedule.h"

#include <algorithm>
#include <ctime>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/util/semGuard.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {
namespace {

constexpr std::uint16_t kMakeupMessage = 114;

// Adds one frame to the count in the low byte; the count stops at 255.
void CountFrame(std::uint32_t& status) {
  if ((status & Schedule::FRAMES_RESCHEDULED) != Schedule::FRAMES_RESCHEDULED)
    ++status;
}

}  // namespace

Schedule::Schedule() : lock(rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE)) {
  const VideoFrameTime now = videoTimeNow();
  for (auto*& agenda : agendas) {
    agenda = new Agenda(now);
    freeAgendas.Push(agenda);
  }
  currentAgenda = freeAgendas.Pop();
}

Schedule::~Schedule() {
  rtos::semDelete(lock);
  // The actors still filed belong to the storyboard: they go as a director would let them go.
  for (auto* agenda : agendas) {
    while (Actor* actor = agenda->TakeFirst()) Actor::LetGo(actor);
    delete agenda;
  }
}

void Schedule::Engage(Cast* urgent, Cast* routine, unsigned urgentPeriodMs, unsigned routinePeriodMs, unsigned rate,
                      bool drop) {
  SemGuard guard(lock);
  frameRate = rate == 0 ? 1 : rate;
  dropFrame = drop;
  if (urgentPeriodMs == 0)
    urgentPeriodMs = 1000 / frameRate;
  urgentPeriod = urgentPeriodMs * 1000;
  routinePeriod = routinePeriodMs * 1000;
  urgentBudget = urgentPeriod * 120 / 1000;
  routineBudget = routinePeriod * 120 / 1000;
  const std::uint32_t lendable = RoutineLendable();
  urgentCeiling = urgentBudget + (routinePeriod == 0 ? 0 : lendable * urgentPeriod / routinePeriod);
  urgentDirector = urgent;
  routineDirector = routine;
}

bool Schedule::Engaged() const {
  SemGuard guard(lock);
  return urgentDirector != nullptr;
}

void Schedule::StartFrames() {
  SemGuard guard(lock);
  currentAgenda->time = Later(videoTimeNow(), 2);
}

VideoFrameTime Schedule::Later(VideoFrameTime t, std::uint32_t n) const {
  return AddFrames(t, n, frameRate, dropFrame);
}

std::uint32_t Schedule::AddToSchedule(Actor* actor) {
  if (actor == nullptr) {
    assertionFailed("actor != (Actor *)0");
    return ACTOR_REJECTED;
  }
  if (actor->IsReusable())
    actor->ResetCreationTime();
  actor->QualifyAction();
  std::uint32_t& status = actor->Status();
  status = 0;
  // An urgent director handed an actor at once is woken once the lock is given back; an actor
  // this task runs itself runs then.
  struct Wake {
    Cast* director = nullptr;
    Actor* runHere = nullptr;
    bool routine = false;  // a routine actor run here, beside the director
    // Gives back the stage HandOverAtOnce claimed (the analysis does not follow it here).
    ~Wake() NO_THREAD_SAFETY_ANALYSIS {
      if (runHere != nullptr && routine)
        director->RunHere(runHere);
      else if (runHere != nullptr)
        director->RunClaimed(runHere);
      else if (director != nullptr)
        director->EventTrigger();
    }
  } wake;
  SemGuard guard(lock);
  PortCapacityProvider::FocusPortType(actor->PortImpact());
  // Behind the actors of its port that were moved past the frame it asks for.
  auto& order = orderFloors[PortCapacityProvider::FocalIndex()];
  order.Passed(currentAgenda->time);
  const bool ordered = actor->RequiredQoS() != Actor::ROUTINE;
  // A change asked for now (not at a time of day) whose requester is answered once it is filed.
  const bool answeredChange = actor->RunsWhereFiled() && actor->RequiredQoS() != Actor::DEFERRED;
  VideoFrameTime asked = currentAgenda->time;
  if (actor->RequiredQoS() == Actor::DEFERRED && currentAgenda->time < actor->DeferredTime())
    asked = actor->DeferredTime();
  if (ordered) {
    if (const auto floor = order.Floor(asked)) {
      actor->SetQoS(Actor::DEFERRED);
      actor->SetDeferredTime(*floor);
      status |= ACTOR_DEFERRED;
    }
  }
  std::uint32_t movesLeft = reschedulePolicy;
  Agenda* agenda = nullptr;
  Outcome outcome;
  for (;;) {
    bool repeat = false;
    switch (actor->RequiredQoS()) {
      case Actor::ROUTINE:
        outcome = TryRoutine(actor);
        break;
      case Actor::URGENT:
        outcome = TryUrgent(actor, repeat);
        break;
      case Actor::DEFERRED:
        outcome = TryDeferred(actor, agenda, repeat);
        break;
      default:
        assertionFailed("0");
        status |= ACTOR_REJECTED;
        outcome = Outcome::kRejected;
        break;
    }
    if (repeat)
      continue;
    if (outcome != Outcome::kMove)
      break;
    if (movesLeft == 0) {
      status |= ACTOR_REJECTED;
      outcome = Outcome::kRejected;
      break;
    }
    --movesLeft;
    status |= ACTOR_DEFERRED;
    CountFrame(status);
    if (actor->RequiredQoS() == Actor::URGENT) {
      actor->SetQoS(Actor::DEFERRED);
      actor->SetDeferredTime(Later(currentAgenda->time, 1));
    } else {
      actor->SetDeferredTime(Later(actor->DeferredTime(), 1));
    }
  }
  if (outcome == Outcome::kPlaced && ordered) {
    order.Placed(asked, actor->RequiredQoS() == Actor::URGENT ? currentAgenda->time : actor->DeferredTime());
  }
  RecordAddMetrics(actor);
  // Once placed, the actor belongs to the task that runs it, which may end and delete it at
  // once: its status word is read before.
  const std::uint32_t result = status;
  if (outcome == Outcome::kPlaced) {
    // Until it has run, the answers sent after it wait (unless this task runs it, below, before
    // it answers): the ticket is taken before any director can run it.
    if (answeredChange)
      actor->HoldAnswers();
    switch (actor->RequiredQoS()) {
      case Actor::ROUTINE:
        // A lock or protect the filing task may make itself is made and kept now, before its
        // requester is answered; inside an action it goes to the director.
        if (actor->RunsWhereFiled() && !Cast::InAction()) {
          actor->ChangeKept();  // made and kept before this task answers
          wake.director = routineDirector;
          wake.runHere = actor;
          wake.routine = true;
          break;
        }
        routineDirector->AddToCast(actor);
        routineDirector->EventTrigger();
        break;
      case Actor::URGENT: {
        bool runHere = false;
        if (HandOverAtOnce(actor, Later(actor->CreationTime(), 1) == currentAgenda->time, runHere)) {
          if (runHere)
            actor->ChangeKept();  // made and kept before this task answers
          wake.director = urgentDirector;
          wake.runHere = runHere ? actor : nullptr;
        } else {
          currentAgenda->Place(actor);
        }
        break;
      }
      default:
        agenda->Place(actor);
        break;
    }
  }
  return result;
}

bool Schedule::MayHandOverAtOnce(const Actor* actor, const Agenda& lands) {
  // Only with nothing filed ahead of it, so that actors still take effect in their order.
  if (urgentDirector == nullptr || urgentDirector->IsFull() || currentAgenda->actors.Count() > 0 ||
      heldAgendas.Count() > 0 || makeupAgendas.Count() > 0)
    return false;
  return lands.executionCost + actor->ExecutionCost() <= urgentBudget &&
         !OverLimit(&lands, actor, urgentPortLimits);
}

// The stage it claims is given back once the actor has run, after the lock (see AddToSchedule).
bool Schedule::HandOverAtOnce(Actor* actor, bool beforeTick, bool& runHere) NO_THREAD_SAFETY_ANALYSIS {
  Agenda& lands = beforeTick ? earlyLanding : landing;
  if (!MayHandOverAtOnce(actor, lands))
    return false;
  currentAgenda->Count(actor);
  lands.Count(actor);
  handedAtOnceCost += actor->ExecutionCost();
  // A switch the filing task loads itself is kept on the disk and on the partner before that
  // task answers its requester, as the director would have loaded it a moment later; counted
  // as the director's work all the same.
  runHere = actor->RunsWhereFiled() && !Cast::InAction() && urgentDirector->ClaimStage();
  if (!runHere)
    urgentDirector->AddToCast(actor);
  return true;
}

Schedule::Outcome Schedule::TryRoutine(Actor* actor) {
  std::uint32_t& status = actor->Status();
  if (routineDirector == nullptr || routineDirector->IsFull()) {
    status |= ROUTINE_Q_OVERFLOW | ACTOR_REJECTED;
    return Outcome::kRejected;
  }
  if (routineDirector->BudgetBalance() + actor->ExecutionCost() > routineBudget) {
    status |= ROUTINE_OVERBUDGET | ACTOR_REJECTED;
    return Outcome::kRejected;
  }
  return Outcome::kPlaced;
}

Schedule::Outcome Schedule::TryUrgent(Actor* actor, bool& repeat) {
  std::uint32_t& status = actor->Status();
  const VideoFrameTime created = actor->CreationTime();
  if (Later(created, 2) < currentAgenda->time) {
    status |= ACTOR_DELAYED | AGENDA_STRAGGLER;
    CountFrame(status);
  } else if (Later(created, 1) == currentAgenda->time) {
    // Created after a frame start whose tick is still to be served. With nothing filed ahead of
    // it, it goes to the urgent director at once, as it would after the tick: the bank it loads
    // into closes at the next frame start.
    if (MayHandOverAtOnce(actor, earlyLanding))
      return Outcome::kPlaced;
    actor->SetQoS(Actor::DEFERRED);
    actor->SetDeferredTime(Later(currentAgenda->time, 1));
    status |= ACTOR_HELD_OFF | AGENDA_PREEMPTOR;
    repeat = true;
    return Outcome::kMove;
  }
  bool mustMove = false;
  if (currentAgenda->actors.IsFull()) {
    status |= URGENT_Q_OVERFLOW;
    mustMove = true;
  }
  const std::uint32_t cost = currentAgenda->executionCost + actor->ExecutionCost();
  if (cost > urgentBudget) {
    status |= URGENT_OVERBUDGET;
    if (cost > urgentCeiling) {
      mustMove = true;
    } else {
      status |= ACTOR_HELD_OVER;
    }
  }
  if (OverLimit(currentAgenda, actor, urgentPortLimits)) {
    status |= URGENT_OVERLOAD;
    mustMove = true;
  }
  return mustMove ? Outcome::kMove : Outcome::kPlaced;
}

Schedule::Outcome Schedule::TryDeferred(Actor* actor, Agenda*& agenda, bool& repeat) {
  std::uint32_t& status = actor->Status();
  if (actor->DeferredTime() <= currentAgenda->time) {
    actor->SetQoS(Actor::URGENT);
    status |= ACTOR_EXPEDITED | DEFERRED_HISTORY;
    repeat = true;
    return Outcome::kMove;
  }
  keyAgenda.time = actor->DeferredTime();
  agenda = timeline.FindMatch(&keyAgenda);
  if (agenda == nullptr) {
    if (timeline.Count() == kTimeline || freeAgendas.Count() == 0) {
      status |= TIMELINE_OVERFLOW | ACTOR_REJECTED;
      return Outcome::kRejected;
    }
    agenda = freeAgendas.Pop();
    agenda->Reset(actor->DeferredTime());
    timeline.Insert(agenda);
  }
  bool mustMove = false;
  if (agenda->actors.IsFull()) {
    status |= DEFERRED_Q_OVERFLOW;
    mustMove = true;
  }
  if (agenda->executionCost + actor->ExecutionCost() > urgentBudget) {
    status |= DEFERRED_OVERBUDGET;
    mustMove = true;
  }
  if (OverLimit(agenda, actor, deferredPortLimits)) {
    status |= DEFERRED_OVERLOAD;
    mustMove = true;
  }
  return mustMove ? Outcome::kMove : Outcome::kPlaced;
}

bool Schedule::OverLimit(const Agenda* agenda, const Actor* actor, PortCapacityProvider& limits) {
  const unsigned type = PortCapacityProvider::FocalIndex();
  PortCapacity* trial = trialPorts.GetPortCapacity(type);
  *trial = const_cast<Agenda*>(agenda)->ports.GetPortCapacity(type);
  *trial += actor->PortImpact();
  return *trial > limits.GetPortCapacity(type);
}

void Schedule::RecordAddMetrics(const Actor* actor) {
  const int q = actor->RequiredQoS();
  if (q < 0 || q >= Actor::N_QOS) {
    assertionFailed("qos < Actor::N_QOS");
    return;
  }
  if (actor->Status() & ACTOR_REJECTED) {
    ++metrics[q].rejected;
  } else {
    ++metrics[q].scheduled;
  }
  metrics[q].statusBits |= actor->Status();
}

int Schedule::RemoveFromSchedule(Actor* actor) {
  if (actor == nullptr) {
    assertionFailed("actor != (Actor *)0");
    return 4;
  }
  if (actor->RequiredQoS() != Actor::DEFERRED)
    return 1;
  if (actor->DeferredTime() < Later(videoTimeNow(), 4))
    return 2;
  {
    SemGuard guard(lock);
    keyAgenda.time = actor->DeferredTime();
    Agenda* agenda = timeline.FindMatch(&keyAgenda);
    if (agenda == nullptr)
      return 3;
    if (agenda->Take(actor) != 0)
      return 4;
    // Agendas left without actors at the front of the timeline go back to the pool. (An
    // agenda whose actors cost nothing still holds them, so emptiness is what counts.)
    while (timeline.Count() > 0 && timeline.Earliest()->actors.Count() == 0) {
      freeAgendas.Push(timeline.Remove());
    }
    ++metrics[Actor::DEFERRED].removed;
  }
  actor->Status() |= ACTOR_REMOVED;
  actor->ChangeKept();  // it will not run here: nothing waits for it
  return 0;
}

int Schedule::AddSlackTimeObserver(Observer* observer, unsigned frames) {
  SemGuard guard(lock);
  if (slackObserverCount == kSlackObservers)
    return -1;
  auto* end = slackObservers.begin() + slackObserverCount;
  if (std::find(slackObservers.begin(), end, observer) == end) {
    slackObservers[slackObserverCount++] = observer;
    slackFrames = std::max<std::uint32_t>(slackFrames, frames);
  }
  return 0;
}

int Schedule::SetReschedulePolicy(unsigned long n) {
  if (n >= 256)
    return -1;
  SemGuard guard(lock);
  reschedulePolicy = static_cast<std::uint32_t>(n);
  return 0;
}

void Schedule::ResetMetrics() {
  SemGuard guard(lock);
  metrics = {};
}

Schedule::Metrics Schedule::MetricsOf(Actor::QoS q) const {
  SemGuard guard(lock);
  return metrics[q];
}

VideoFrameTime Schedule::CurrentFrame() const {
  SemGuard guard(lock);
  return currentAgenda->time;
}

int Schedule::TimelineCount() const {
  SemGuard guard(lock);
  return timeline.Count();
}

}  // namespace rc
