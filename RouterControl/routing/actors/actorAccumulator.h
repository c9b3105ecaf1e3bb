#pragma once
// The entrance of the road of a take: a router device hands it every switch, lock, unlock,
// protect and unprotect of one protocol message; it collects them into lists carried by
// actors, splits off the switches of other boards, and at the end of the message (or when a
// list is full) hands the actors to the storyboard and the other boards' switches to the
// legacy link. It keeps 255 deferred events: a switch under an active event is carried out by
// a deferred actor at the event's time of day, its completion watched by the device's observer.
//
// No lock of its own: the owning router device serialises the calls. Every actor it makes is
// either scheduled or destroyed, so every list goes home.

#include <cstdint>
#include <utility>
#include <vector>

#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/securityActor.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

class LogicalStatus;
class StatusObserver;
class SwitcherDescriptionImage;
class NetworkDescriptionImage;
class RouterControlImage;

// Shell switch, 0 at start: non-zero prints every switch added for a peer board.
extern std::int32_t actorPeerDebug;

struct DeferredEvent {
  bool active = false;
  std::uint32_t executionTime = 0;  // packed BCD time of day, hours in the highest byte
  // Every deferred actor of the event still to finish, with its list. An actor whose list is
  // marked actorRan has been deleted by the storyboard: only its list may be touched.
  std::vector<std::pair<LogicalSwitchActor*, RCDataList*>> actors;
};

class ActorAccumulator {
 public:
  // One request as the router device passes it.
  struct SwitchList {
    std::uint16_t level, input, output, cpid, password, mode;
  };
  // Files an actor with the storyboard / takes a deferred one back (0 when taken back).
  using ScheduleFunction = std::uint32_t (*)(Actor* actor);
  using RemoveFunction = int (*)(Actor* actor);
  static constexpr int kEvents = 256;

  ActorAccumulator();
  ~ActorAccumulator();
  ActorAccumulator(const ActorAccumulator&) = delete;
  ActorAccumulator& operator=(const ActorAccumulator&) = delete;

  // A switch of this board goes into the logical list (scheduled once it holds the switch
  // limit); one of a peer board or a legacy board into that take list. 0, or the status word
  // of ScheduleActors when the list was full. On a board that is not the active board of its
  // frame no switch is added (0): the standby acts on no take. The board's role is read at the
  // first switch of a message and holds until the message ends (ScheduleActors or
  // ResetActors): whoever adds switches ends each message so, and a board that has become the
  // active one acts on the next.
  [[nodiscard]] int AddLogicalSwitch(const SwitchList& request, std::uint8_t event);
  int AddLegacyLogicalSwitch(const SwitchList& request);
  int AddPeerLogicalSwitch(const SwitchList& request);
  // True once after a switch, lock, unlock, protect or unprotect asked since the last call (or
  // ResetActors) was held back because this board is not the active board of its frame: the
  // message the caller answers asked for a change the board did not make, so it acknowledges
  // none.
  bool TakeRequestsHeldBack() { return std::exchange(requestsHeldBack, false); }
  // True when this board is not the frame's active one, noted for TakeRequestsHeldBack: a
  // request that changes the frame (a salvo, say) asks it before it does anything. Only the
  // frame's active board acts on a take, lock, unlock, protect or unprotect a panel asks of it:
  // a standby's is added to no list, this board's or another board's, so it reaches no
  // crosspoint and no table. Inline: every request asks it.
  bool HoldsBack() {
    if (BoardActive())
      return false;
    requestsHeldBack = true;
    return true;
  }
  // Whether this board is the frame's active one, read as HoldsBack reads it (once a message),
  // noting nothing.
  bool BoardActive();
  // Notes a request of the message held back (the caller did not run it): the message's
  // answer acknowledges nothing.
  void NoteHeldBack() { requestsHeldBack = true; }
  // Like AddLogicalSwitch, on a standby these add nothing (0) and note the request held back.
  int AddLock(const SwitchList& request, std::uint8_t event);
  int AddUnLock(const SwitchList& request, std::uint8_t event);
  int AddProtect(const SwitchList& request, std::uint8_t event);
  int AddUnProtect(const SwitchList& request, std::uint8_t event);

  // Hands the pending actors to the storyboard and sends the take lists; the status word of
  // the last actor scheduled, 0 when none, 0x800 when a deferred list cannot be watched.
  [[nodiscard]] std::uint32_t ScheduleActors();
  // Abandons the message: the unscheduled actors are destroyed, so their lists go home as
  // never run, and the takes collected for other boards are dropped.
  void ResetActors();
  void CancelActors() { ResetActors(); }

  // 0; -1 for an event number outside 1 to 255 or an event already defined.
  [[nodiscard]] int CreateEvent(std::uint8_t event, std::uint32_t executionTime);
  // 0 clears every event. Each event's actors are taken back where they can be (one still
  // collecting is destroyed) and dropped from the event where they cannot (one that ran, or one
  // the storyboard no longer gives back); the event then ends. 0, or -1 when an actor could not
  // be taken back.
  [[nodiscard]] int ClearEvent(std::uint8_t event);
  // A deferred list finished: the event ends with its last list.
  void EventNotification(RouterStatusList& list);

  void SetObserver(StatusObserver* observer) { this->observer = observer; }
  int GetSwitchLimitSize() const { return switchLimitSize; }
  // 40 with tie-line paths and follow levels, 50 with paths only, else 200.
  void SetSwitchLimitSize(bool paths, bool follow);

  const DeferredEvent& Event(std::uint8_t event) const { return events[event]; }

  // Replaces the storyboard (tests); null restores it.
  static void SetScheduler(ScheduleFunction schedule, RemoveFunction remove);

  // How every list an actor carries is opened and filled, the router device's through the
  // accumulator and the requests of other boards through the legacy task alike.
  // Readies an actor's fresh list for one requester: empty, unrun, under no deferred event, with the
  // requester's panel and password.
  // Inline, as AppendSwitch: every take asks them.
  static void OpenList(RCDataList& list, std::uint16_t cpid, std::uint8_t password) {
    list.deferredEvent = nullptr;
    list.actorRan = false;
    list.cpid = cpid;
    list.password = password;
    list.listCount = 0;
  }
  // Appends the request's switch (level, input, output, mode) and returns the entry it fills.
  // The panel the entry's response goes to: a refusal the engine gives the entry (a password
  // too low, say) is reported as the requester's; the rules that name a holder instead (a
  // lock, a protect) set it themselves.
  static RCData& AppendSwitch(RCDataList& list, const SwitchList& request) {
    RCData& entry = list.rcData[list.listCount++];
    entry.SetMode(request.mode);
    entry.SetInput(request.input);
    entry.SetOutput(request.output);
    entry.SetLevel(request.level);
    entry.SetResponseCpid(request.cpid);
    return entry;
  }

 private:
  enum Slot { LOGICAL, LOCK, UNLOCK, PROTECT, UNPROTECT, SLOTS };
  struct Pending {
    Actor* actor = nullptr;
    RCDataList* list = nullptr;
    DeferredEvent* event = nullptr;  // the logical slot's event, when deferred
  };

  int AddSecurity(Slot slot, SecurityActor::ACTION action, const SwitchList& request, bool withPassword);
  // Files one pending slot; a refused actor is destroyed (its list goes home answered).
  [[nodiscard]] std::uint32_t Schedule(Slot slot);
  // Drops the list's actor from the event; true when the event held it.
  bool Forget(DeferredEvent* event, RCDataList* list);
  // Empties the event as ClearEvent describes; -1 when an actor could not be taken back.
  int TakeBackActors(DeferredEvent& event);
  void Send(LegacyTaskInt::TakeListMessage& message, bool peer);
  // True when `level` (another board's) follows a level of this board that `list` switches on
  // `output`.
  bool LeadsHere(const RCDataList& list, std::uint16_t level, std::uint16_t output) const;
  // Moves the takes of `takes` whose level LeadsHere into the logical list being collected.
  void FoldFollowers(LegacyTaskInt::TakeListMessage& takes);
  void Append(LegacyTaskInt::TakeListMessage& message, const SwitchList& request, bool peer);

  Pending slots[SLOTS];
  int switchLimitSize = 200;
  StatusObserver* observer = nullptr;
  LogicalStatus* logicalStatus = nullptr;
  DeferredEvent events[kEvents];
  SwitcherDescriptionImage* description = nullptr;
  NetworkDescriptionImage* network = nullptr;
  RouterControlImage* routerControl = nullptr;
  std::uint16_t boardNumber = 0;

  // The board's role as the message's first switch found it; unread between messages.
  enum class Role : std::uint8_t { UNREAD, ACTIVE, STANDBY };
  Role role = Role::UNREAD;
  bool requestsHeldBack = false;
  LegacyTaskInt::TakeListMessage legacyTakes{};
  LegacyTaskInt::TakeListMessage peerTakes{};
};

}  // namespace rc
