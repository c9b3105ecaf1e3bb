#include "RouterControl/routing/actors/actorAccumulator.h"

#include <algorithm>
#include <atomic>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/observers/statusObserver.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t actorPeerDebug = 0;

namespace {

std::atomic<ActorAccumulator::ScheduleFunction> scheduleHook{nullptr};
std::atomic<ActorAccumulator::RemoveFunction> removeHook{nullptr};

std::uint32_t FileActor(Actor* actor) {
  if (auto hook = scheduleHook.load())
    return hook(actor);
  return Storyboard::Instance()->AddToSchedule(actor);
}

int TakeBack(Actor* actor) {
  if (auto hook = removeHook.load())
    return hook(actor);
  return Storyboard::Instance()->RemoveFromSchedule(actor);
}

void Debug(const char* operation) {
  if (debugFilterPasses(static_cast<std::uint32_t>(Severity::INFO) |
                        static_cast<std::uint32_t>(Component::AUTOMATION))) {
    exlogDebug("%s", {operation});
  }
}

bool Rejected(std::uint32_t word) {
  return word != 0 && (word & Schedule::ACTOR_REJECTED) != 0;
}

}  // namespace

void ActorAccumulator::SetScheduler(ScheduleFunction schedule, RemoveFunction remove) {
  scheduleHook = schedule;
  removeHook = remove;
}

ActorAccumulator::ActorAccumulator() {
  logicalStatus = StatusFactory::GetLogicalStatus();
  BoardConfig& config = BoardConfig::Instance();
  description = config.GetSwitcherDescriptionImage();
  network = config.GetNetworkDescriptionImage();
  routerControl = config.GetRouterControlImage();
  boardNumber = ConfigData::GetMyEquivalentBoardNumber();
}

ActorAccumulator::~ActorAccumulator() {
  ResetActors();
}

void ActorAccumulator::SetSwitchLimitSize(bool paths, bool follow) {
  switchLimitSize = paths && follow ? 40 : (paths ? 50 : 200);
}

bool ActorAccumulator::BoardActive() {
  // The role is read once a message: the read is the board's, not a switch's.
  if (role == Role::UNREAD)
    role = bsp::kx7000IsActiveBoard() ? Role::ACTIVE : Role::STANDBY;
  return role == Role::ACTIVE;
}

int ActorAccumulator::AddLogicalSwitch(const SwitchList& request, std::uint8_t event) {
  if (HoldsBack())
    return 0;
  const std::uint16_t board = description->GetMBoardNo(request.level);
  if (board != boardNumber) {
    if (board < network->GetNumberOfBoards() && network->GetBoardType(board) == 'W') {
      return AddPeerLogicalSwitch(request);
    }
    return AddLegacyLogicalSwitch(request);
  }
  Pending& slot = slots[LOGICAL];
  if (slot.actor == nullptr) {
    DeferredEvent& deferred = events[event];
    LogicalSwitchActor* actor =
        deferred.active && event != 0
            ? new LogicalSwitchActor(static_cast<unsigned long>(deferred.executionTime), nullptr)
            : new LogicalSwitchActor(Actor::URGENT, nullptr);
    slot.actor = actor;
    slot.list = actor->GetListPtr();
    OpenList(*slot.list, request.cpid, static_cast<std::uint8_t>(request.password));
    slot.event = nullptr;
    if (deferred.active && event != 0) {
      slot.list->deferredEvent = &deferred;
      slot.event = &deferred;
      deferred.actors.emplace_back(actor, slot.list);
    }
  }
  RCDataList& list = *slot.list;
  // The entry carries its requester's password level, as a take from another board does: the
  // translation judges each entry's level against its output's.
  AppendSwitch(list, request).SetPassword(static_cast<std::uint8_t>(request.password));
  if (debugFilterPasses(static_cast<std::uint32_t>(Severity::INFO) |
                        static_cast<std::uint32_t>(Component::AUTOMATION))) {
    exlogDebug("%s\nInput %d Output %d Level %d", {"AddLogicalSwitch", request.input, request.output, request.level});
  }
  if (list.listCount >= switchLimitSize)
    return static_cast<int>(ScheduleActors());
  return 0;
}

void ActorAccumulator::Append(LegacyTaskInt::TakeListMessage& message, const SwitchList& request, bool peer) {
  message.entries[message.count] = {request.level,
                                    request.input,
                                    request.output,
                                    request.cpid,
                                    0,
                                    static_cast<std::uint16_t>(request.password & 0xFF)};
  message.cpid = request.cpid;
  ++message.count;
  if (peer && actorPeerDebug != 0) {
    rtos::shellPrintf("\nActor add switch ll %d li %d lo %d cp %d", request.level, request.input, request.output,
                      request.cpid);
  }
  if (message.count >= LegacyTaskInt::TakeListMessage::kMaxEntries)
    Send(message, peer);
}

void ActorAccumulator::Send(LegacyTaskInt::TakeListMessage& message, bool peer) {
  if (LegacyTaskInt* legacy = LegacyTaskInt::Instance()) {
    peer ? legacy->SendPeerSwitches(message) : legacy->SendLegacySwitches(message);
  }
  message.count = 0;
}

int ActorAccumulator::AddLegacyLogicalSwitch(const SwitchList& request) {
  if (HoldsBack())
    return 0;
  Append(legacyTakes, request, false);
  return 0;
}

int ActorAccumulator::AddPeerLogicalSwitch(const SwitchList& request) {
  if (HoldsBack())
    return 0;
  Append(peerTakes, request, true);
  return 0;
}

int ActorAccumulator::AddSecurity(Slot which, SecurityActor::ACTION action, const SwitchList& request,
                                  bool withPassword) {
  // A standby changes no lock or protect either: it follows the active board's table.
  if (HoldsBack())
    return 0;
  Pending& slot = slots[which];
  if (slot.actor == nullptr) {
    auto* actor = new SecurityActor(action, nullptr);
    slot.actor = actor;
    slot.list = actor->GetListPtr();
    OpenList(*slot.list, request.cpid, static_cast<std::uint8_t>(request.password));
  }
  RCDataList& list = *slot.list;
  RCData& entry = AppendSwitch(list, request);
  if (withPassword)
    entry.SetPassword(static_cast<std::uint8_t>(request.password));
  // A full security list is closed, as the logical list is: the next request opens another.
  if (list.listCount >= RCDataList::kMaxEntries)
    (void)Schedule(which);  // a refused list is answered along its own path; this request is taken
  return 0;
}

int ActorAccumulator::AddLock(const SwitchList& request, std::uint8_t) {
  Debug("AddLock");
  return AddSecurity(LOCK, SecurityActor::LOCK, request, false);
}
int ActorAccumulator::AddUnLock(const SwitchList& request, std::uint8_t) {
  Debug("AddUnLock");
  return AddSecurity(UNLOCK, SecurityActor::UNLOCK, request, true);
}
int ActorAccumulator::AddProtect(const SwitchList& request, std::uint8_t) {
  Debug("AddProtect");
  return AddSecurity(PROTECT, SecurityActor::PROTECT, request, false);
}
int ActorAccumulator::AddUnProtect(const SwitchList& request, std::uint8_t) {
  Debug("AddUnProtect");
  return AddSecurity(UNPROTECT, SecurityActor::UNPROTECT, request, true);
}

bool ActorAccumulator::Forget(DeferredEvent* event, RCDataList* list) {
  if (event == nullptr)
    return false;
  auto& actors = event->actors;
  const auto kept = std::remove_if(actors.begin(), actors.end(), [list](const auto& a) { return a.second == list; });
  const bool held = kept != actors.end();
  actors.erase(kept, actors.end());
  return held;
}

std::uint32_t ActorAccumulator::Schedule(Slot which) {
  Pending& slot = slots[which];
  const std::uint32_t word = FileActor(slot.actor);
  if (Rejected(word)) {
    if (slot.event != nullptr) {
      // A refused deferred list is never notified: its watch and attachment end here.
      if (observer != nullptr) {
        (void)observer->RemoveFromWatch(*slot.list);  // -1 only for a list it was not watching
        if (logicalStatus != nullptr)
          logicalStatus->Detach(observer);
      }
      Forget(slot.event, slot.list);
    }
    delete slot.actor;  // its list goes on along its path as rejected
  }
  slot = Pending{};
  return word;
}

bool ActorAccumulator::LeadsHere(const RCDataList& list, std::uint16_t level, std::uint16_t output) const {
  if (routerControl == nullptr || description == nullptr)
    return false;
  const std::uint16_t leader = routerControl->GetFollowLevel(level);
  if (leader == RouterControlImage::kNone || description->GetMBoardNo(leader) != boardNumber)
    return false;
  const int n = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < n; ++i) {
    if (list.rcData[i].GetLevel() == leader && list.rcData[i].GetOutput() == output)
      return true;
  }
  return false;
}

void ActorAccumulator::FoldFollowers(LegacyTaskInt::TakeListMessage& takes) {
  Pending& logical = slots[LOGICAL];
  // A deferred list switches at its event's time, another board's takes at once: they stay apart.
  if (logical.actor == nullptr || logical.event != nullptr || takes.count == 0)
    return;
  RCDataList& list = *logical.list;
  std::uint16_t kept = 0;
  for (std::uint16_t i = 0; i < takes.count; ++i) {
    const LegacyTaskInt::TakeListMessage::Entry e = takes.entries[i];
    if (list.listCount < RCDataList::kMaxEntries && LeadsHere(list, e.level, e.output)) {
      // As the follow resolver's own follower entry, which this one stands in for.
      AppendSwitch(list, {e.level, e.input, e.output, e.cpid, e.password, 0})
          .SetPassword(static_cast<std::uint8_t>(e.password));
    } else {
      takes.entries[kept++] = e;
    }
  }
  takes.count = kept;
}

std::uint32_t ActorAccumulator::ScheduleActors() {
  Debug("ScheduleActors");
  role = Role::UNREAD;  // the message (or its full list) ends: the next switch reads it again
  std::uint32_t last = 0;
  Pending& logical = slots[LOGICAL];
  // A take of another board's level that follows a level this list switches on the same output
  // (a take of every level asks both) goes into this list, so that the follow resolver, which
  // adds a follower's take only where the list asks none on its level and output, switches the
  // follower once, as asked, and not a second time from the take sent on its own.
  // (Most messages carry no such take: the fold is asked only of takes there are.)
  if (peerTakes.count > 0)
    FoldFollowers(peerTakes);
  if (legacyTakes.count > 0)
    FoldFollowers(legacyTakes);
  if (logical.actor != nullptr) {
    if (logical.event != nullptr) {
      if (observer == nullptr || observer->WatchList(*logical.list) != 0) {
        bsp::kx7000DiagDisplayPost(82);
        logEvent(Severity::ERROR, Component::AUTOMATION, Effects::AIR, 82);
        Forget(logical.event, logical.list);
        logical.event = nullptr;
        delete logical.actor;
        logical = Pending{};
        return Schedule::ACTOR_REJECTED;
      }
      if (logicalStatus != nullptr)
        logicalStatus->Attach(observer);
    }
    last = Schedule(LOGICAL);
  }
  // The security slots in their order, each a look: most messages hold none.
  static_assert(LOCK + 1 == UNLOCK && UNLOCK + 1 == PROTECT && PROTECT + 1 == UNPROTECT && UNPROTECT + 1 == SLOTS);
  for (int which = LOCK; which < SLOTS; ++which) {
    if (slots[which].actor != nullptr)
      last = Schedule(static_cast<Slot>(which));
  }
  if (legacyTakes.count > 0)
    Send(legacyTakes, false);
  if (peerTakes.count > 0)
    Send(peerTakes, true);
  return last;
}

void ActorAccumulator::ResetActors() {
  role = Role::UNREAD;
  requestsHeldBack = false;
  // The takes the message collected for other boards are the message's too.
  legacyTakes.count = 0;
  peerTakes.count = 0;
  for (Pending& slot : slots) {
    if (slot.actor == nullptr)
      continue;
    Forget(slot.event, slot.list);
    delete slot.actor;  // never ran: its list goes home along its path
    slot = Pending{};
  }
}

int ActorAccumulator::CreateEvent(std::uint8_t event, std::uint32_t executionTime) {
  Debug("CreateEvent");
  if (event == 0 || events[event].active)
    return -1;
  events[event].active = true;
  events[event].executionTime = executionTime;
  return 0;
}

int ActorAccumulator::ClearEvent(std::uint8_t event) {
  Debug("ClearEvent");
  const int first = event == 0 ? 1 : event;
  const int last = event == 0 ? kEvents - 1 : event;
  int result = 0;
  for (int n = first; n <= last; ++n) {
    DeferredEvent& slot = events[n];
    if (!slot.active)
      continue;
    if (TakeBackActors(slot) != 0)
      result = -1;
    slot.active = false;  // it holds no actor any more
  }
  return result;
}

int ActorAccumulator::TakeBackActors(DeferredEvent& event) {
  int result = 0;
  std::vector<std::pair<LogicalSwitchActor*, RCDataList*>> actors;
  actors.swap(event.actors);
  for (auto at = actors.rbegin(); at != actors.rend(); ++at) {
    auto [actor, list] = *at;
    if (slots[LOGICAL].event == &event && slots[LOGICAL].actor == actor) {
      // Still collecting this message: never filed nor watched.
      slots[LOGICAL] = Pending{};
    } else if (list->actorRan || TakeBack(actor) != 0) {
      // Ran (the storyboard deleted it) or no longer given back: it runs or has run, and its
      // list's notification still ends the watch and the attachment.
      result = -1;
      continue;
    } else {
      // Taken back: no notification comes, so the watch and the attachment end here.
      if (observer != nullptr && observer->RemoveFromWatch(*list) != 0)
        result = -1;
      if (logicalStatus != nullptr && observer != nullptr)
        logicalStatus->Detach(observer);
    }
    actor->Status() |= Schedule::ACTOR_REMOVED;
    delete actor;  // its list goes home as removed
  }
  return result;
}

void ActorAccumulator::EventNotification(RouterStatusList& finished) {
  Debug("EventNotification");
  auto& list = static_cast<RCDataList&>(finished);
  DeferredEvent* event = list.deferredEvent;
  if (event == nullptr)
    return;
  const bool held = Forget(event, &list);
  if (logicalStatus != nullptr && observer != nullptr)
    logicalStatus->Detach(observer);
  // A list its event's clear dropped ends nothing: the number may have been defined again.
  if (held && event->actors.empty())
    event->active = false;
}

}  // namespace rc
