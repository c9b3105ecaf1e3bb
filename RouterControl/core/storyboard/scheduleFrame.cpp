// The frame tick of the schedule: hand the due agenda to the urgent director, lend routine
// budget to a frame that runs over, recycle the agendas and serve the makeup agendas.
#include <ctime>

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/util/semGuard.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

int Schedule::FrameTick() {
  bool moved;
  {
    SemGuard guard(lock);
    moved = ServeFrame();
  }
  if (moved)
    urgentDirector->EventTrigger();
  return 0;
}

bool Schedule::ServeFrame() {
  VideoFrameTime now = videoTimeNow();
  std::uint32_t handedCost = handedAtOnceCost;
  handedAtOnceCost = 0;
  landing.Reset(now);
  landing.executionCost = earlyLanding.executionCost;
  for (unsigned type = 0; type < PortCapacityProvider::PortCount(); ++type)
    *landing.ports.GetPortCapacity(type) += earlyLanding.ports.GetPortCapacity(type);
  earlyLanding.Reset(now);
  bool moved = false;
  ServeHeldAgendas(handedCost, moved);
  if (currentAgenda->actors.Count() == 0) {
    if (heldAgendas.Count() == 0)
      NotifySlackObservers(now);
    if (handedCost > urgentBudget) {
      routineDirector->LendCapacity(handedCost - urgentBudget);
    } else if (handedCost > 0) {
      routineDirector->EndLoan();
    }
  } else {
    moved |= HandOver(currentAgenda, handedCost);
    if (handedCost > urgentBudget) {
      routineDirector->LendCapacity(handedCost - urgentBudget);
    } else {
      routineDirector->EndLoan();
    }
  }
  // Actors the urgent director had no room for stay in the agenda, which is kept.
  const VideoFrameTime next = Later(now, 2);
  if (currentAgenda->actors.Count() == 0) {
    currentAgenda->Reset(next);
  } else {
    currentAgenda->time = next;
  }
  while (timeline.Count() > 0 && timeline.Earliest()->time < currentAgenda->time) {
    Agenda* missed = timeline.Remove();
    ReportMakeup(missed);
    makeupAgendas.Enqueue(missed);
  }
  // Agendas run in the order of their times: while an agenda whose frame passed waits, it is
  // served before the timeline's, and the agenda due now waits behind it (late in its turn, it
  // joins the makeup queue at the next tick). Served after a later agenda, a missed one would
  // switch its outputs back to what was asked before.
  if (makeupAgendas.Count() > 0) {
    Retire(currentAgenda);
    currentAgenda = makeupAgendas.Dequeue();
    currentAgenda->time = next;
  } else if (timeline.Count() > 0 && timeline.Earliest()->time == currentAgenda->time) {
    Retire(currentAgenda);
    currentAgenda = timeline.Remove();
  }
  return moved;
}

bool Schedule::HandOver(Agenda* agenda, std::uint32_t& handedCost) {
  bool moved = false;
  while (agenda->actors.Count() > 0 && !urgentDirector->IsFull()) {
    Actor* actor = agenda->TakeFirst();
    handedCost += actor->ExecutionCost();
    landing.Count(actor);
    urgentDirector->AddToCast(actor);
    moved = true;
  }
  return moved;
}

void Schedule::ServeHeldAgendas(std::uint32_t& handedCost, bool& moved) {
  for (int n = heldAgendas.Count(); n > 0; --n) {
    Agenda* agenda = heldAgendas.Dequeue();
    moved |= HandOver(agenda, handedCost);
    if (agenda->actors.Count() == 0) {
      agenda->Reset(agenda->time);
      freeAgendas.Push(agenda);
      continue;
    }
    // The director is full: keep this agenda first and the others in their order.
    heldAgendas.Enqueue(agenda);
    for (int rest = n - 1; rest > 0; --rest) {
      heldAgendas.Enqueue(heldAgendas.Dequeue());
    }
    return;
  }
}

void Schedule::Retire(Agenda* agenda) {
  if (agenda->actors.Count() == 0) {
    freeAgendas.Push(agenda);
  } else {
    heldAgendas.Enqueue(agenda);
  }
}

void Schedule::NotifySlackObservers(VideoFrameTime& now) {
  if (slackObserverCount == 0)
    return;
  if (timeline.Count() > 0 && !(Later(now, slackFrames) < timeline.Earliest()->time))
    return;
  while (slackObserverCount > 0) {
    Observer* observer = slackObservers[--slackObserverCount];
    slackObservers[slackObserverCount] = nullptr;
    observer->Update(nullptr);
  }
  slackFrames = 0;
  now = videoTimeNow();
}

void Schedule::ReportMakeup(const Agenda* agenda) const {
  // The agenda's time as the board's local date and time (at most 80 characters).
  const std::string date = LocalTime::Format("%x %X", static_cast<std::time_t>(agenda->time.seconds)).substr(0, 80);
  logEvent(Severity::WARN, Component::SYSTEM, Effects::AIR, 114,
           {agenda->actors.Count(), date.c_str(), static_cast<int>(agenda->time.frame)});
}

int Schedule::WaitingActors() const {
  SemGuard guard(lock);
  int n = 0;
  for (int i = heldAgendas.Count(); i > 0; --i) {
    Agenda* agenda = heldAgendas.Dequeue();
    n += agenda->actors.Count();
    heldAgendas.Enqueue(agenda);
  }
  return n + currentAgenda->actors.Count();
}

}  // namespace rc
