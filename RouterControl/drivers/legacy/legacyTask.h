#pragma once
// The tLegacy task: the board's end of the legacy inter-board link. It receives every legacy
// message for this board or the groups it joins, dispatches it by destination, kind and
// sub-kind, keeps the other boards' hallo information and start-up status progress, stores
// their status in the legacy status, schedules the switch and security requests it receives
// and answers them once the routing engine has run them, answers physical status requests,
// and sends this board's switches and locks for other boards' levels.
//
// Received datagrams are checked before any handler reads them: one shorter than its
// envelope and body header, with an envelope length of 0 or one that disagrees with the bytes
// received, whose entry count goes beyond the bytes or its kind's limit, or of an unknown
// kind, is dropped, counted and logged; nothing of it is applied.
//
// Requests are taken from any host on the groups: the PC suite sends them from its own
// addresses, so the control network must be kept apart from other traffic.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "RouterControl/config/net/udpPort.h"
#include "RouterControl/core/tasks/episodicTask.h"
#include "RouterControl/core/util/shownCount.h"
#include "RouterControl/drivers/legacy/legacyServer.h"
#include "RouterControl/drivers/legacy/legacySwitchLogger.h"
#include "RouterControl/host/kernel/wdLib.h"
#include "RouterControl/routing/observers/statusObserver.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/legacyTaskInt.h"

namespace rc {

class LegacyTask;
class LogicalStatus;
class SwitcherDescriptionImage;
class SwitcherCpSpecImage;
class SwitcherInputImage;
class SwitcherOutputImage;
class NetworkDescriptionImage;

// Hands the lists the routing engine has finished to the task, which answers their requests.
class LegacySwitchObserver : public StatusObserver {
 public:
  explicit LegacySwitchObserver(LegacyTask& task);
  void Action() override;
  std::uint32_t ExecutionCost() const override { return 200; }
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return true; }

 private:
  LegacyTask& task;
};

// Debug switches, set from the shell.
extern std::int32_t scheduleSwitchDebug, schedulePhysicalSwitchDebug, sResponseDebug, legacySwitchDebug,
    peerSwitchDebug, legacyLockDebug, switchResponseBypass, legacyLanDebug, lanResponseDebug, statusDebug, helloDebug;
extern std::uint32_t lanDebugCount;

class LegacyTask : public EpisodicTask, public LegacyTaskInt {
 public:
  static const TaskParameters taskParams;
  static constexpr int kRecords = 600;
  static constexpr int kWatchdogTicks = 600;  // 10 s at 60 Hz

  // What a board's last hallo said.
  struct BoardInfo {
    std::uint16_t activeState = 0;
    std::uint16_t timeSource = 0;
    std::uint32_t upTime = 0;
    std::uint32_t last = 0;
    std::uint32_t ipAddress = 0;  // as received (network order)
    char ipText[20] = {};
  };
  enum StatusState : std::uint32_t { NO_STATUS = 0, SOME_STATUS = 1, ALL_STATUS = 2 };

  // A switch request in progress: its code, requester, kind and the mode codes of the
  // entries taken into its list. The legacy task takes a record and the task that answers its
  // list frees it; legacyShow counts the records in use meanwhile, so the flag is atomic.
  struct SwitchInfo {
    std::atomic<bool> inUse{false};
    std::uint16_t code = 0;
    std::uint16_t requester = 0;
    std::uint8_t kind = 0, subkind = 0;
    std::uint16_t modes[18] = {};
  };
  struct SecurityInfo {
    std::atomic<bool> inUse{false};
    std::uint16_t code = 0;
    std::uint16_t requester = 0;
    std::uint8_t kind = 0, subkind = 0;
    std::uint16_t action = 0;
  };

  // Every counter legacyShow prints, the link's own first and the dropped messages last. The
  // legacy task counts most, the tasks that send switches and locks the rest, and the shell
  // shows them meanwhile.
  struct Counters {
    ShownCount switchRequestsReceived, switchRequestsScheduled, switchResponsesSent, securityRequestsReceived,
        securityResponsesSent, legacySwitchesSent, peerSwitchesSent, switchResponsesReceived, locksSent,
        activeMBroadcasts, statusBroadcasts, initStatusEnds, activeSBroadcasts, allStatusRequests, watchListUnavailable,
        actorsRejected, switchIndexErrors, securityIndexErrors, shortDropped, lengthDropped, countDropped,
        unknownDropped;
  };

  LegacyTask();
  ~LegacyTask() override;

  // The one task the system built; asserts that there is one.
  static LegacyTask* Instance();
  // The task the system built, or null before it is built (a shell command asked early).
  static LegacyTask* Find() { return thisInstance.load(); }
  // Forgets the task without destroying it (a board restarted within one process): its
  // observer leaves the status and its watchdog stops.
  static void Forget();

  int DependInit() override;
  int WaitForEvent() override;
  int EventWork() override;

  // The configuration, tables and observer DependInit sets up, without the link port
  // (tests and the fuzz target feed datagrams through HandleDatagram).
  void Configure();
  // The partner copies go out on the link (DependInit does it, with the copies' task that sends
  // them again; tests and benchmarks without that task).
  void ConnectPartnerCopies();
  // One received datagram (envelope and body) from `fromIp` (network order), under the status
  // table's entries lock, which it takes (a partner's acknowledgement reads no table: it is
  // handled without it, and the answers it lets go leave under no lock of the table's).
  void HandleDatagram(std::span<const std::uint8_t> datagram, std::uint32_t fromIp);

  // Senders (the routing engine and the drivers call them).
  void SendLegacySwitches(const TakeListMessage& message) override;
  void SendPeerSwitches(const TakeListMessage& message) override;
  std::uint32_t SwitchesSent(bool peer) const override {
    return peer ? counters.peerSwitchesSent : counters.legacySwitchesSent;
  }
  void SendLegacyLocks(const TakeListMessage& message) override;
  void SendSentStatus(const Address* outputs, int count, bool held = false) override;
  void BeforeOwnChange(bool active) override;
  // Notes the takes of a list sent to other boards that followers owe (see FollowerCatchUp).
  static void NoteFollowerTakes(const TakeListMessage& message);
  void SendLegacyChops(const TakeListMessage&) {}
  // Sends at once through the link port and frees the message.
  int SendMessage(LegacyServer::LegacyServerMessage* message);
  // The same for a message that stays the caller's.
  int SendMessage(const LegacyServer::LegacyServerMessage& message);
  // An answer to a requester (a switch, lock or physical status response): sent as SendMessage
  // sends, once the changes filed before it are kept (see AnswerGate); it takes the message.
  void SendAnswer(LegacyServer::LegacyServerMessage* message);
  int GetLegacyStatus(RouterSwitch& entry, bool follow) override;

  // The answers of finished lists (the observer calls them).
  void FinishedList(RouterStatusList& list);

  void GetBoardInfo(std::uint16_t board, BoardInfo& info) const;
  void SetBoardInfo(std::uint16_t board, const BoardInfo& info);
  StatusState GetStatusState(std::uint16_t board) const;
  std::uint16_t NumberOfBoards() const { return numberOfBoards; }

  void StartSwap() { swapping = true; }
  void StopSwap() { swapping = false; }
  bool IsSwapping() const { return swapping; }

  void EnableSwitchLog();
  void DisableSwitchLog() { switchLogOn = false; }
  LegacySwitchLogger& SwitchLogger() { return *logger; }
  LegacySwitchObserver& Observer() { return observer; }

  int Show();
  int CardWatchShow();
  const Counters& Count() const { return counters; }
  int SwitchListsOutstanding() const;
  int SecurityListsOutstanding() const;
  std::uint32_t RestartCount() const { return restartCount; }
  bool StatusTimedOut() const { return statusTimeout; }

  // What restarting the protocol translators does (after every board's initial status, or
  // when the status watchdog ran out); the control protocols register it.
  using RestartHook = void (*)();
  static void SetRestartHook(RestartHook hook);
  // The status watchdog's routine: only sets a flag.
  static void InitStatusWDogInt(rtos::Arg task);
  void SetStatusDogTimedOut() { statusDogExpired = true; }

  // Master-control opto follow: pass-through outputs take the input of main A or main B,
  // whichever bus the last opto message of a keypad put on air.
  struct VANTOR_PHYSICAL_IO {
    std::uint16_t level = 0xFFFF, output = 0xFFFF;  // physical; 0xFFFF: the pair is not in use
  };
  struct VANTOR_LOGICAL_IO {
    std::uint16_t level = 0xFFFF, output = 0xFFFF;  // logical
  };
  static constexpr int kOptoPairs = 6;
  using PhysicalOptoTable = std::array<VANTOR_PHYSICAL_IO, kOptoPairs>;
  using LogicalOptoTable = std::array<VANTOR_LOGICAL_IO, kOptoPairs>;
  // Builds the main A, main B and pass-through tables from videopl, mainapo, mainbpo, passtpl
  // and passtpo (pair 0 of each; the others out of use).
  void ConfigOptoSwitch();
  void ConvertPhyToLogOptoIO(const PhysicalOptoTable& physical, LogicalOptoTable& logical) const;
  // Handles one opto message body: the bus it selects is followed; a body selecting no bus
  // is counted and changes nothing.
  void DoOptoSwitch(std::span<const std::uint8_t> body);
  void ProcessOpto();
  // Sends an opto message (bus 0 main A, other main B) to the keypad group; 0 or -1.
  int SendOptoMsg(int bus, int panel);
  void OptoShow();
  std::uint32_t BadOptoMessages() const { return badOptoMessages; }
  std::uint16_t OptoBus() const { return optoBus; }
  const LogicalOptoTable& LogicalOpto(int table) const { return logicalOpto[table]; }

  // Where the task files its actors instead of the storyboard (tests); null: the storyboard.
  using ScheduleFunction = std::uint32_t (*)(Actor* actor);
  static void SetScheduler(ScheduleFunction schedule);

  static void CommandsAdd();
  // The task for the shell command named; null, once said at the shell, before it is built.
  static LegacyTask* ForShell(const char* command);

 private:
  void Dispatch(std::span<const std::uint8_t> datagram, std::uint32_t fromIp) REQUIRES(Status::EntriesLock());
  bool CheckBody(std::span<const std::uint8_t> body, std::uint16_t source);
  void Dropped(ShownCount& counter, const char* why, std::uint16_t source);
  void ProcessHelloMsg(std::span<const std::uint8_t> body, std::uint16_t source, std::uint32_t fromIp) REQUIRES(Status::EntriesLock());
  void UpdateStatus(std::span<const std::uint8_t> body, std::uint16_t source) REQUIRES(Status::EntriesLock());
  void InitialStatusUpdate(std::uint16_t source);
  void AllStatusRequest(std::uint16_t source, std::uint32_t request) REQUIRES(Status::EntriesLock());
  // The end of a sweep: when it is the partner's answer to this board's request, the partner's
  // table is whole (see PartnerTable).
  void PartnerSweepEnd(std::span<const std::uint8_t> body, std::uint16_t source) REQUIRES(Status::EntriesLock());
  // A datagram of the partner: a board of this board's number, or its redundant equivalent.
  bool FromPartner(std::uint16_t source) const {
    return source == myBoard || (myBoard < numberOfBoards && source == boardState[myBoard].partner);
  }
  // The partner's copy of the active board's changes: applied in order, acknowledged.
  void PartnerCopy(std::span<const std::uint8_t> body, std::uint16_t source) REQUIRES(Status::EntriesLock());
  // The status entries of a status update or a partner copy, as UpdateStatus applies them.
  void ApplyStatusEntries(const std::uint8_t* entries, std::uint16_t count, std::uint16_t source) REQUIRES(Status::EntriesLock());
  // The partner copies' link (the status group) and their task.
  void StartPartnerCopies();
  void SendToGroup(const std::uint8_t* body, std::uint16_t length);
  void WakePartnerCopies();
  // True when `datagram` is a partner's acknowledgement, which it hands to the copies.
  bool PartnerAcknowledged(std::span<const std::uint8_t> datagram);
  // Any datagram but a partner's acknowledgement (HandleDatagram).
  void HandleUnderTheTable(std::span<const std::uint8_t> datagram, std::uint32_t fromIp);
  // Whether this board's table holds a lock or protect of the output without a take.
  // True when `record` of this board's level is a take this board's table does not hold.
  bool NewTake(const RCData& record) const;
  bool HeldWithoutTake(std::uint16_t level, std::uint16_t output) const;
  void ProcessLanResponseMsg(std::span<const std::uint8_t> body);
  void AddOptoSwitch(const RouterStatus& status, std::uint16_t level, std::uint16_t output);
  void SendOptoSwitch();
  static std::uint32_t FileOptoActor(Actor* actor);
  // Schedules this board's switches of a request in logical or, with `physical`, physical terms.
  void ScheduleSwitch(std::span<const std::uint8_t> body, std::uint16_t code, std::uint16_t source, bool physical);
  void ScheduleSecurity(std::span<const std::uint8_t> body, std::uint16_t code, std::uint16_t source);
  void PhysicalStatusRequest(std::span<const std::uint8_t> body, std::uint16_t code, std::uint16_t source);
  void SendSwitchResponse(RCDataList& list, SwitchInfo& info);
  void SendSecurityResponse(RCDataList& list, SecurityInfo& info);
  void RestartTranslators();
  void RefreshPaths();
  bool Active() const;
  // Whether this board answers a request of the link (`change`: a take, lock or protect), as
  // the link's standby rule says.
  bool Answers(bool change) const;
  int FindNextSwitchInfoIndex();
  int FindNextSecurityInfoIndex();
  // Schedules `actor` whose list refers to record `record` of `kind`; frees the record and
  // deletes the actor when nothing is scheduled.
  void ScheduleActor(Actor* actor, RCDataList* list, bool isSwitch, int record);
  void FreeRecord(bool isSwitch, int record);
  // Builds the board's switch requests of `message` and hands each to `deliver`.
  template <class Deliver>
  int BuildSwitches(const TakeListMessage& message, std::int32_t* debug, Deliver deliver);
  void LogSwitch(const std::uint8_t* body, bool received);

  static std::atomic<LegacyTask*> thisInstance;

  UdpPort::lan_recv_msg lanReceiveBuffer{};
  std::unique_ptr<UdpPort> linkPort;
  // The link port once it is open and in its groups: the sends of other tasks (peer switches,
  // a partner's copy of a take, the shell's opto message) take it from here, so they never
  // see it half made; null while DependInit has not finished, or failed.
  std::atomic<UdpPort*> sendPort{nullptr};
  LogicalStatus* logicalStatus = nullptr;
  LegacySwitchObserver observer{*this};
  bool observerAttached = false;
  SwitcherCpSpecImage* cpSpec = nullptr;
  SwitcherDescriptionImage* description = nullptr;
  NetworkDescriptionImage* network = nullptr;
  SwitcherInputImage* inputs = nullptr;
  SwitcherOutputImage* outputs = nullptr;
  std::vector<SwitchInfo> switchInfo = std::vector<SwitchInfo>(kRecords);
  std::vector<SecurityInfo> securityInfo = std::vector<SecurityInfo>(kRecords);
  // The record each pool list refers to while it runs: kind 0 none, '1' switch, '6' security.
  struct Attachment {
    std::uint8_t kind = 0;
    int record = -1;
  };
  std::array<Attachment, StatusObserver::kLists> attached{};
  std::atomic<bool> switchLogOn{false};
  std::unique_ptr<LegacySwitchLogger> logger;
  bool pathData = false;
  Counters counters{};
  std::uint32_t messageCount = 0;
  std::uint16_t equivalentBoard = 0;
  std::uint16_t myBoard = 0;
  std::uint16_t numberOfBoards = 0;
  std::vector<BoardInfo> boardInfo;
  struct BoardState {
    std::uint16_t partner = 0;
    std::uint32_t state = NO_STATUS;
  };
  std::vector<BoardState> boardState;
  rtos::WDOG_ID statusWatchdog = nullptr;
  rtos::SEM_ID copiesWake = nullptr;  // wakes the partner copies' task
  std::atomic<bool> statusDogExpired{false};
  std::atomic<bool> swapping{false};
  std::uint32_t restartCount = 0;
  bool statusTimeout = false;
  int lastReceive = -1;
  // Opto follow: main A, main B and pass-through tables; the bus on air (1 A, 2 B); the
  // panel of the last message; the actor being built.
  std::array<PhysicalOptoTable, 3> physicalOpto{};
  std::array<LogicalOptoTable, 3> logicalOpto{};
  std::uint16_t optoBus = 1;
  std::uint16_t optoPanel = 0;
  class LogicalSwitchActor* optoActor = nullptr;
  std::uint32_t badOptoMessages = 0;
};

// Shell variables of the opto follow: the physical level and outputs of main A and main B
// (videopl 7, mainapo 0, mainbpo 1) and of the pass-through (passtpl 101, passtpo 0); optoDebug
// prints each pass-through switch.
extern std::int32_t videopl, mainapo, mainbpo, passtpl, passtpo, optoDebug;
void legacyOptoCommandsAdd();

}  // namespace rc
