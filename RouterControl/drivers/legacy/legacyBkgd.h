#pragma once
// The tLegBkgd task: the periodic side of the legacy link. Every two seconds it sends the
// board's hallo to the board-status group; on the active board it sweeps the status of every
// output of the levels this board owns to the router-status group, fast once after start or on
// request (up to six messages a period, then the initial-status-end message), then one message
// every fifth period; through its observer it broadcasts every finished list of status changes,
// and it broadcasts the changes remote routers report. Everything leaves through the send queue.
//
// A standby board sends hallos and the start-up all-status request only (again when its
// partner's table does not come, see PartnerTable). A board that becomes active sweeps its
// whole table again. A board that owns no level ends its first sweep at once.
//
// The frame coming to the board wakes the task at once, whatever is left of its period: the
// partner's records kept aside (see PartnerTable) are taken before the board acts on its own
// table or answers from it, and the board says why it took the frame and sweeps its table (a
// board whose claim for the frame was granted sends its whole sweep at once, past the send
// queue, before its first answer as the frame's active board). A
// spell of control begun between two periods, after one the task never saw end, is seen by the
// frame's generation.
//
// Thread-safety: PeriodicWork, the observer's Action, SendRemoteStatusChanged and SetFirstTime
// all run under the status table's entries lock (Status::EntriesLock), so the sweep position and
// flags need no lock of their own; the partner's table is guarded by it too (PartnerTable).
// DependInit runs on the task itself once the system engages, while the director tasks may
// already keep takes: what it sets up (the images, the table, the server) is published by one
// flag, and a call from another task before then sends nothing, as with no server.

#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "RouterControl/core/records/routerStatus.h"
#include "RouterControl/core/records/routerStatusList.h"
#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/core/util/shownCount.h"
#include "RouterControl/drivers/legacy/legacyObserver.h"
#include "RouterControl/drivers/legacy/legacyServer.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

class LogicalStatus;
class NetworkDescriptionImage;
class SwitcherDescriptionImage;
class SwitcherInputImage;
class SwitcherOutputImage;

// Shell switches: statusChangedBypass (not 0: no status-changed message), doPathStatus (1: a
// tie-line input's change also carries its source), bkgdDebug (each refresh entry),
// statusChangedDebug (each list's count and tie-line entry; 2 also every record).
extern std::int32_t statusChangedBypass;
extern std::int32_t doPathStatus;
extern std::int32_t bkgdDebug;
extern std::int32_t statusChangedDebug;

class LegacyBkgd : public PeriodicTask {
 public:
  static const TaskParameters taskParams;
  static constexpr int kMaxEntries = 51;         // a status message holds at most 51 entries
  static constexpr int kFirstSweepMessages = 6;  // refreshes per period during the first sweep
  static constexpr int kSlowPeriods = 4;         // a slow refresh when the pacing counter exceeds it

  // `start`: the task's loop begins once the system engages (tests drive the periods).
  explicit LegacyBkgd(bool start = true);
  ~LegacyBkgd() override;

  // The one task the system built; asserts that there is one.
  static LegacyBkgd* Instance();
  // The task, or null before the system built it.
  static LegacyBkgd* Find() { return thisInstance.load(); }
  // Forgets the task without destroying it (tests, where tasks live on).
  static void Forget();

  // Takes the images and the status, attaches the observer; 0, or -1 without a status table.
  int DependInit() override;
  int PrePeriodWork() override { return 0; }
  int PeriodicWork() override;

  // Says, once a spell of control, why this board holds its frame (an event naming why it took
  // it), when it holds it and has not said so yet: PeriodicWork says it at its next period, and
  // a board that stops before then (its partner stopping with it, say) says it at its stop.
  void SayWhyItHoldsTheFrame();

  // Restarts the fast sweep from (output 0, level 0), for the all-status request of word
  // `request` when not 0 (its initial-status-end names it).
  void SetFirstTime(std::uint32_t request = 0);
  bool FirstTime() const { return firstTime; }
  // Broadcasts the changes of a finished list (active board, statusChangedBypass 0): each output
  // of this board's table as the table holds it now, whatever the list's own record says.
  void SendStatusChanged(RouterStatusList& list);
  // Sends a finished message at once; the message stays the caller's. A call of the caller's
  // own function for the length of the send (nothing copied or kept).
  class Deliver {
   public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Deliver>>>
    Deliver(F&& send)  // NOLINT(google-explicit-constructor): a send is passed as it is written
        : send_(const_cast<void*>(static_cast<const void*>(&send))),
          call_([](void* to, const LegacyServer::LegacyServerMessage& m) {
            (*static_cast<std::remove_reference_t<F>*>(to))(m);
          }) {}
    void operator()(const LegacyServer::LegacyServerMessage& m) const { call_(send_, m); }

   private:
    void* send_;
    void (*call_)(void*, const LegacyServer::LegacyServerMessage&);
  };
  // Broadcasts the table's status of the `count` outputs of a list just sent on to the routers
  // (statusChangedBypass 0), each message at once through `deliver` rather than behind the send
  // queue's paced traffic: the standby holds the takes before they switch. The outputs' entries
  // are those `outputs` carry (not read again here: a tie line's far-end source is followed
  // from them), the message is built in place (nothing is allocated), and the send queue is
  // looked through only when messages wait. False when the board is not the active one (the one
  // look at its role a change's status takes): nothing is sent.
  bool SendSentStatus(const LegacyTaskInt::Address* outputs, int count, const Deliver& deliver, bool held = false);
  // Broadcasts one status a remote router reported (active board, not E_NOT_FOR_ME).
  void SendRemoteStatusChanged(RouterStatus& entry);
  std::uint16_t GetTimeSource();
  int Show();
  static void CommandsAdd();

  // Counted by the background task and by the director tasks that send status changes and a
  // take's sent status, shown by legacyBkgdShow meanwhile.
  struct Counters {
    ShownCount hallos = 0;
    ShownCount refreshes = 0;
    ShownCount statusChanged = 0;           // status-changed messages queued
    ShownCount discarded = 0;               // messages the full send queue refused
    ShownCount waitingBroughtUpToDate = 0;  // waiting status entries rewritten by a sent take
  };
  Counters Count() const { return counters; }
  std::uint32_t SweepOutput() const { return outputIndex; }
  std::uint32_t SweepLevel() const { return levelIndex; }

 private:
  // The status changes of `count` records in StatusChanged messages (tie lines with their far
  // source), queued; the server is triggered once one is. With `current`, each record's output
  // as the table holds it now (LogicalStatus::CurrentEntry) in place of the record's own.
  void SendChanged(const RCData* records, int count, bool current = false);
  // The status messages waiting in the send queue, made before the takes of the `count`
  // outputs at the places `told`: their entries of those outputs say from now on what the table
  // holds (the entries of a tie line's far source aside).
  void BringWaitingUpToDate(const LegacyTaskInt::Address* outputs, const std::uint8_t* told, int count);
  // The input of `source`, a tie line's, becomes the source at the tie line's far end
  // (SendSentStatus, SendChanged).
  static void FollowTieLine(RCData& source);
  using Message = LegacyServer::LegacyServerMessage;
  // After `r` in `m` (SendChanged), the source at the far end of the tie line whose input its
  // output carries; `read`: `r` is the output's entry just read from the table.
  void AddFarEndSource(Message& m, std::uint16_t& n, const RCData& r, bool read);

  static bool Active();
  // DependInit's set-up is done and seen by the calling task.
  bool SetUp() const { return setUp.load(std::memory_order_acquire); }
  // The redundancy hook's routine: the task's period ends now.
  static void WakeAtControlChange(long);
  void SendHello();
  void SendBkgdRefresh();
  bool FindNextValidLevel(std::uint32_t startLevel);
  void AddToMessage(Message& message);
  void Increment();
  void SendInitStatEnd();
  void SendAllStatusRequest() REQUIRES(Status::EntriesLock());
  Message* AllocateMessage() const;
  // A record's status entry: a list's own records (RCData) read without a virtual call.
  template <class Record>
  void AddEntry(Message& message, std::uint16_t& count, const Record& status, std::uint16_t input);
  // Finishes a status message of `count` entries and queues it (a full queue discards it);
  // false when discarded. `count` starts again at 0.
  bool Queue(Message* message, std::uint16_t& count, std::uint16_t code1);
  bool Enqueue(Message* message);

  static std::atomic<LegacyBkgd*> thisInstance;

  SwitcherDescriptionImage* description = nullptr;
  SwitcherInputImage* inputs = nullptr;
  SwitcherOutputImage* outputs = nullptr;
  NetworkDescriptionImage* network = nullptr;
  LogicalStatus* status = nullptr;
  LegacyServer* server = nullptr;
  // The members above and equivalentBoard, written by DependInit alone: stored (release) once
  // they are, read by the other tasks only after they see it (acquire).
  std::atomic<bool> setUp{false};
  LegacyObserver observer;
  bool observerAttached = false;
  bool hooked = false;  // WakeAtControlChange installed
  bool atOnce = false;  // messages leave now, past the send queue
  std::uint32_t spellGeneration = 0;  // the frame's generation when last seen active
  std::uint32_t outputIndex = 0;
  std::uint32_t levelIndex = 0;
  std::uint32_t pacing = 0;
  std::uint16_t entries = 0;  // of the refresh being built
  std::uint16_t equivalentBoard = 0;
  bool firstTime = true;
  bool allStatusRequest = false;
  bool wasActive = false;
  std::atomic<bool> saidWhy{false};  // the event of this spell of control was logged
  std::uint32_t sweepFor = 0;  // the request word of the all-status request the sweep began for
  Counters counters;
};

}  // namespace rc
