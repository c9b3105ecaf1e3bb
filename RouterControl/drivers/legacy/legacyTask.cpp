// The legacy task: the board's link to other boards' legacy status and takes: made and
// configured, its datagrams taken in and dispatched, its board tables, shows and shell commands.
#include "RouterControl/drivers/legacy/legacyTask.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/drivers/legacy/followerCatchUp.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/drivers/legacy/partnerCopies.h"
#include "RouterControl/drivers/legacy/partnerTable.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/standbyRule.h"
#include "RouterControl/routing/actors/physicalSwitchActor.h"
#include "RouterControl/routing/actors/securityActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"
#include "formats/lanAddress.h"
#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"

#include "RouterControl/drivers/legacy/legacyTaskParts.h"

namespace rc {

using namespace formats::legacy;

std::int32_t scheduleSwitchDebug = 0, schedulePhysicalSwitchDebug = 0, sResponseDebug = 0, legacySwitchDebug = 0,
             peerSwitchDebug = 0, legacyLockDebug = 0, switchResponseBypass = 0, legacyLanDebug = 0,
             lanResponseDebug = 0, statusDebug = 0, helloDebug = 0;
std::uint32_t lanDebugCount = 0;

const RealtimeTask::TaskParameters LegacyTask::taskParams = {"tLegacy", 175, 0, 4096, 250, 0};
std::atomic<LegacyTask*> LegacyTask::thisInstance{nullptr};

namespace {

std::atomic<LegacyTask::RestartHook> restartHook{nullptr};
std::atomic<LegacyTask::ScheduleFunction> scheduleHook{nullptr};

template <class S = LegacyStatus>
void ShowLegacyStatus(std::uint16_t level, std::uint16_t first, std::uint16_t last) {
  if constexpr (requires { S::Show(level, first, last); })
    S::Show(level, first, last);
}

}  // namespace

namespace legacytask {

std::uint32_t FileActor(Actor* actor) {
  if (auto hook = scheduleHook.load())
    return hook(actor);
  return Storyboard::Instance()->AddToSchedule(actor);
}

}  // namespace legacytask

using legacytask::FileActor;

// ---- the observer ---------------------------------------------------------------------

LegacySwitchObserver::LegacySwitchObserver(LegacyTask& owner) : StatusObserver(ROUTINE), task(owner) {
  SetName("LegacyTask");
}

void LegacySwitchObserver::Action() {
  // What the lists' outcome is answered or sent from reads the status table: under its entries
  // lock, taken before the observer's own. Every observer of lists is scheduled each period
  // that finished a list, its own or not: one with none queued takes neither lock.
  if (!HasLists())
    return;
  rtos::LockGuard entries(Status::EntriesLock());
  while (RouterStatusList* list = GetList()) {
    task.FinishedList(*list);
    list->DoneWithList();
  }
}

// ---- the task -------------------------------------------------------------------------

LegacyTask::LegacyTask() : EpisodicTask(taskParams, SYSTEM_ENGAGED) {
  LegacyTask* none = nullptr;
  RTOS_ASSERT(thisInstance.compare_exchange_strong(none, this));
  logger = std::make_unique<LegacySwitchLogger>();
  statusWatchdog = rtos::wdCreate();
  rtos::wdStart(statusWatchdog, kWatchdogTicks, &LegacyTask::InitStatusWDogInt, reinterpret_cast<rtos::Arg>(this));
  Release();
}

LegacyTask::~LegacyTask() {
  if (statusWatchdog != nullptr) {
    rtos::wdCancel(statusWatchdog);
    rtos::wdDelete(statusWatchdog);
  }
  if (observerAttached && logicalStatus != nullptr)
    logicalStatus->Detach(&observer);
  LegacyTask* self = this;
  thisInstance.compare_exchange_strong(self, nullptr);
}

LegacyTask* LegacyTask::Instance() {
  LegacyTask* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

void LegacyTask::Forget() {
  LegacyTask* task = thisInstance.exchange(nullptr);
  if (task == nullptr)
    return;
  rtos::wdCancel(task->statusWatchdog);
  if (task->observerAttached && task->logicalStatus != nullptr)
    task->logicalStatus->Detach(&task->observer);
  task->observerAttached = false;
  LegacyStatus::Forget();
  PartnerTable::Forget();
  FollowerCatchUp::Forget();
}

std::uint32_t LegacyTask::FileOptoActor(Actor* actor) {
  return FileActor(actor);
}

void LegacyTask::SetScheduler(ScheduleFunction schedule) {
  scheduleHook = schedule;
}

void LegacyTask::SetRestartHook(RestartHook hook) {
  restartHook = hook;
}

void LegacyTask::InitStatusWDogInt(rtos::Arg task) {
  reinterpret_cast<LegacyTask*>(task)->SetStatusDogTimedOut();
}

int LegacyTask::DependInit() {
  linkPort = std::make_unique<UdpPort>();
  linkPort->SetLink(LegacyLink::FromBoardOptions());
  if (linkPort->OpenAbsolute(linkPort->LinkPort()) != 0)
    return -1;
  for (std::uint16_t group : {formats::kGroupRequests, formats::kGroupBoardStatus, formats::kGroupRouterStatus,
                              formats::kGroupRouterReplies, formats::kGroupKeypadReports}) {
    if (linkPort->JoinLegacyMulticastGroup(group) != 0)
      return -1;
  }
  LegacyStatus::Create();
  {
    // The other tasks' takes and protects reach the partner's table through the status table
    // this finds (BeforeOwnChange): under the table's entries lock, as they are.
    rtos::LockGuard entries(Status::EntriesLock());
    Configure();
  }
  sendPort.store(linkPort.get(), std::memory_order_release);
  StartPartnerCopies();
  return 0;
}

void LegacyTask::ConnectPartnerCopies() {
  PartnerCopies::Instance().SetLink({[this](const std::uint8_t* body, std::uint16_t length) { SendToGroup(body, length); },
                                     [this] { WakePartnerCopies(); }});
}

void LegacyTask::StartPartnerCopies() {
  ConnectPartnerCopies();
  if (copiesWake != nullptr)
    return;
  copiesWake = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  // The copies' task sends again what the partner has not acknowledged in time, and gives a
  // lost partner up; it waits on its semaphore alone while nothing waits for the partner.
  rtos::SEM_ID wake = copiesWake;
  rtos::taskSpawn("tPartCopy", 170, rtos::TASK_SHARES_CARRIER, 4096, [wake] {
    int due = rtos::WAIT_FOREVER;
    for (;;) {
      (void)rtos::semTake(wake, due);
      due = PartnerCopies::Instance().Tick(bsp::kx7000IsActiveBoard());
    }
  });
}

void LegacyTask::SendToGroup(const std::uint8_t* body, std::uint16_t length) {
  if (LegacyServer::Hooked()) {
    LegacyServer::LegacyServerMessage message;
    std::memcpy(message.body, body, length);
    message.length = length;
    message.code1 = kCodeStatusChanged;
    message.code2 = kCodeStatus;
    message.destination = formats::kGroupRouterStatus;
    if (LegacyServer::HookSend(message) != -2)
      return;
  }
  if (UdpPort* port = sendPort.load(std::memory_order_acquire))
    (void)port->LegacySend(body, length, kCodeStatusChanged, kCodeStatus, formats::kGroupRouterStatus);
}

// Inline in HandleDatagram, its one caller: one frame for the look at every datagram.
[[gnu::always_inline]] inline bool LegacyTask::PartnerAcknowledged(std::span<const std::uint8_t> datagram) {
  const auto envelope = formats::LanEnvelope::decode(datagram);
  if (!envelope || envelope->destinationAddress != formats::kGroupRouterStatus ||
      datagram.size() < formats::kLanEnvelopeSize + kHeaderSize || swapping)
    return false;
  const auto body = datagram.subspan(formats::kLanEnvelopeSize);
  if (body[2] != kKindPartnerAck || body[3] != kSubLogical)
    return false;
  ++counters.statusBroadcasts;
  // Only the sender of the copies it names (their life word) reads it.
  if (const auto ack = PartnerAck::decode(body); ack && FromPartner(envelope->sourceAddress))
    PartnerCopies::Instance().Acknowledged(*ack);
  return true;
}

void LegacyTask::WakePartnerCopies() {
  if (copiesWake != nullptr)
    rtos::semGive(copiesWake);
}

void LegacyTask::Configure() {
  BoardConfig& config = BoardConfig::Instance();
  RTOS_ASSERT(config.GetRouterControlImage() != nullptr);
  cpSpec = config.GetSwitcherCpSpecImage();
  network = config.GetNetworkDescriptionImage();
  description = config.GetSwitcherDescriptionImage();
  outputs = config.GetSwitcherOutputImage();
  inputs = config.GetSwitcherInputImage();
  logicalStatus = StatusFactory::GetLogicalStatus();
  RTOS_ASSERT(logicalStatus != nullptr);
  if (!observerAttached) {
    logicalStatus->Attach(&observer);
    observerAttached = true;
  }
  PathDataImage* paths = config.GetPathDataImage();
  pathData = paths != nullptr && paths->GetNumberOfGroups() > 0;
  equivalentBoard = ConfigData::GetMyEquivalentBoardNumber();
  ConfigOptoSwitch();
  myBoard = static_cast<std::uint16_t>(getMyBoardNo());
  numberOfBoards = static_cast<std::uint16_t>(network->GetNumberOfBoards());
  boardInfo.assign(numberOfBoards, BoardInfo{});
  boardState.assign(numberOfBoards, BoardState{});
  for (std::uint16_t b = 0; b < numberOfBoards; ++b) {
    const char type = network->GetBoardType(b);
    boardState[b].state = type == 'G' || type == 'E' ? ALL_STATUS : NO_STATUS;
    boardState[b].partner = b;
    if (network->GetRedundant(b)) {
      const std::uint16_t p = network->GetEquivalentBoardNo(b);
      if (p < numberOfBoards) {
        boardState[p].partner = b;
        boardState[b].partner = p;
      }
    }
  }
}

int LegacyTask::WaitForEvent() {
  bsp::kx7000WatchDogRestart();
  lastReceive = linkPort->LegacyReceive(&lanReceiveBuffer);
  return lastReceive;
}

int LegacyTask::EventWork() {
  // After a failed receive the buffer still holds the previous message: not dispatched again.
  if (lastReceive != 0)
    return 0;
  const auto size = static_cast<std::size_t>(std::max(linkPort->ReceivedLength(), 0));
  const std::span<const std::uint8_t> datagram{reinterpret_cast<const std::uint8_t*>(&lanReceiveBuffer),
                                               std::min(size, sizeof lanReceiveBuffer)};
  HandleDatagram(datagram, linkPort->GetLastSrcAddr().sin_addr.s_addr);
  return 0;
}

void LegacyTask::HandleDatagram(std::span<const std::uint8_t> datagram, std::uint32_t fromIp) {
  // A partner's acknowledgement, one a take, is looked at first and alone: the rest (and the
  // frame that holds it) is for every other datagram.
  if (!PartnerAcknowledged(datagram))
    HandleUnderTheTable(datagram, fromIp);
}

void LegacyTask::HandleUnderTheTable(std::span<const std::uint8_t> datagram, std::uint32_t fromIp) {
  // The other boards' status goes into the status table and the partner's table: under the
  // table's entries lock, taken before any other.
  rtos::LockGuard entries(Status::EntriesLock());
  if (statusDogExpired.exchange(false)) {
    RestartTranslators();
    statusTimeout = true;
    RefreshPaths();
  }
  Dispatch(datagram, fromIp);
}

// The tie lines that other boards' levels use are known only from their status: once it has
// arrived (or stopped being waited for) the path tables are rebuilt from it.
void LegacyTask::RefreshPaths() {
  if (!pathData)
    return;
  if (PathManager* paths = PathManager::Instance())
    paths->UpdatePathIO();
}

void LegacyTask::RestartTranslators() {
  if (RestartHook hook = restartHook.load())
    hook();
  ++restartCount;
}

bool LegacyTask::Active() const {
  return bsp::kx7000IsActiveBoard();
}

bool LegacyTask::Answers(bool change) const {
  return StandbyStepFor(ControlProtocol::kLegacyLink, change, Active()) == StandbyStep::kCarryOut;
}

void LegacyTask::Dropped(ShownCount& counter, const char* why, std::uint16_t source) {
  const std::uint32_t count = ++counter;
  // The first few of each kind and then every thousandth reach the log, so a flood of bad
  // datagrams cannot flood it.
  if (count <= 10 || count % 1000 == 0)
    rtos::logMsg("tLegacy: message from 0x%04x dropped: %s (%lu such)\n", source, why,
                 static_cast<unsigned long>(count));
}

// ---- board tables and shows -------------------------------------------------------------

void LegacyTask::GetBoardInfo(std::uint16_t board, BoardInfo& info) const {
  if (board < numberOfBoards)
    info = boardInfo[board];
}

void LegacyTask::SetBoardInfo(std::uint16_t board, const BoardInfo& info) {
  RTOS_ASSERT(board < numberOfBoards);
  boardInfo[board] = info;
}

LegacyTask::StatusState LegacyTask::GetStatusState(std::uint16_t board) const {
  return board < numberOfBoards ? static_cast<StatusState>(boardState[board].state) : NO_STATUS;
}

void LegacyTask::EnableSwitchLog() {
  logger->Clear();
  switchLogOn = true;
}

int LegacyTask::SwitchListsOutstanding() const {
  return static_cast<int>(
      std::count_if(switchInfo.begin(), switchInfo.end(), [](const auto& s) { return s.inUse.load(); }));
}

int LegacyTask::SecurityListsOutstanding() const {
  return static_cast<int>(
      std::count_if(securityInfo.begin(), securityInfo.end(), [](const auto& s) { return s.inUse.load(); }));
}

int LegacyTask::Show() {
  const struct {
    const char* label;
    std::uint32_t value;
  } lines[] = {
      {"Switch Requests Received", counters.switchRequestsReceived},
      {"Switch Requests Scheduled", counters.switchRequestsScheduled},
      {"Switch Responses Sent", counters.switchResponsesSent},
      {"Security Requests Received", counters.securityRequestsReceived},
      {"Security Responses Sent", counters.securityResponsesSent},
      {"Legacy Switches Sent", counters.legacySwitchesSent},
      {"Peer Switches Sent", counters.peerSwitchesSent},
      {"Switch Responses Received", counters.switchResponsesReceived},
      {"Locks Sent", counters.locksSent},
      {"Active M BroadCasts Received", counters.activeMBroadcasts},
      {"Status BroadCasts Received", counters.statusBroadcasts},
      {"Init Status End Messages", counters.initStatusEnds},
      {"Active S BroadCasts Received", counters.activeSBroadcasts},
      {"All Status Requests Received", counters.allStatusRequests},
      {"Watch list unavailable", counters.watchListUnavailable},
      {"Actors rejected", counters.actorsRejected},
      {"Switch Index Errors", counters.switchIndexErrors},
      {"Security Index Errors", counters.securityIndexErrors},
      {"Switch Lists Outstanding", static_cast<std::uint32_t>(SwitchListsOutstanding())},
      {"Security Lists Outstanding", static_cast<std::uint32_t>(SecurityListsOutstanding())},
      {"Short Messages Dropped", counters.shortDropped},
      {"Length Errors Dropped", counters.lengthDropped},
      {"Count Errors Dropped", counters.countDropped},
      {"Unknown Kinds Dropped", counters.unknownDropped},
  };
  rtos::shellPrintf("\nLegacy Task ------------------------------------------\n\n");
  for (const auto& line : lines) {
    const int dashes = std::max(2, 34 - static_cast<int>(std::strlen(line.label)));
    rtos::shellPrintf("%s %.*s %lu\n", line.label, dashes, "----------------------------------------",
                      static_cast<unsigned long>(line.value));
  }
  PartnerCopies::Instance().Show();
  return 0;
}

int LegacyTask::CardWatchShow() {
  for (std::uint16_t b = 0; b < numberOfBoards; ++b) {
    const std::uint32_t s = boardState[b].state;
    rtos::shellPrintf(s == NO_STATUS     ? "\n Board %d = No Status"
                      : s == SOME_STATUS ? "\n Board %d = Some Status"
                                         : "\n Board %d = ALL_STATUS",
                      b);
    rtos::shellPrintf(" Redundant board = %d", boardState[b].partner);
  }
  rtos::shellPrintf("\n Restart Sent Count = %lu", static_cast<unsigned long>(restartCount));
  rtos::shellPrintf("\n Number Of Boards = %d", numberOfBoards);
  rtos::shellPrintf("\n Status Timeout = %s\n", statusTimeout ? "True" : "False");
  return 0;
}

LegacyTask* LegacyTask::ForShell(const char* command) {
  // The shell serves before the routing engine has built the task: a command asked then says so
  // and leaves the session free, where Instance() would suspend it.
  LegacyTask* task = Find();
  if (task == nullptr)
    rtos::shellPrintf("%s: the legacy task is not running\n", command);
  return task;
}

void LegacyTask::CommandsAdd() {
  legacyOptoCommandsAdd();
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction(
      "legacyShow", "the legacy link's counters", +[] {
        LegacyTask* task = ForShell("legacyShow");
        return task != nullptr ? task->Show() : -1;
      });
  shell.addFunction(
      "cardWatchShow", "the other boards' start-up status", +[] {
        LegacyTask* task = ForShell("cardWatchShow");
        return task != nullptr ? task->CardWatchShow() : -1;
      });
  shell.addFunction(
      "legacyStatusShow", "the legacy status of level, first output, last output", +[](int level, int first, int last) {
        ShowLegacyStatus(static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(first),
                         static_cast<std::uint16_t>(last));
        return 0;
      });
  shell.addFunction(
      "legacyEnableLog", "empty the legacy switch log and log switches", +[] {
        LegacyTask* task = ForShell("legacyEnableLog");
        if (task == nullptr)
          return -1;
        task->EnableSwitchLog();
        return 0;
      });
  shell.addFunction(
      "legacyClearLog", "empty the legacy switch log and log switches", +[] {
        LegacyTask* task = ForShell("legacyClearLog");
        if (task == nullptr)
          return -1;
        task->EnableSwitchLog();
        return 0;
      });
  shell.addFunction(
      "legacyDisableLog", "stop logging legacy switches", +[] {
        LegacyTask* task = ForShell("legacyDisableLog");
        if (task == nullptr)
          return -1;
        task->DisableSwitchLog();
        return 0;
      });
  shell.addCommand("legacyDisplayLog", "display the legacy switch log", [](rtos::ShellCall& call) {
    LegacyTask* task = ForShell("legacyDisplayLog");
    if (task == nullptr)
      return -1;
    task->SwitchLogger().DisplayAll(call.out());
    return 0;
  });
  shell.addCommand("legacyDisplayByTime", "display the legacy switch log between two times", [](rtos::ShellCall& call) {
    LegacyTask* task = ForShell("legacyDisplayByTime");
    if (task == nullptr)
      return -1;
    task->SwitchLogger().DisplayByTime([&call](std::string& line) { return call.readLine(line); }, call.out());
    return 0;
  });
  shell.addCommand("legacyDisplayByDeviceName", "display the legacy switch log of a device name",
                   [](rtos::ShellCall& call) {
                     LegacyTask* task = ForShell("legacyDisplayByDeviceName");
                     if (task == nullptr)
                       return -1;
                     task->SwitchLogger().DisplayByDevice(call.text(0), call.out());
                     return 0;
                   });
  shell.addCommand("legacyDisplayByOutputName", "display the legacy switch log of an output name",
                   [](rtos::ShellCall& call) {
                     LegacyTask* task = ForShell("legacyDisplayByOutputName");
                     if (task == nullptr)
                       return -1;
                     task->SwitchLogger().DisplayByOutputName(call.text(0), call.out());
                     return 0;
                   });
  auto restart = +[] {
    if (RestartHook hook = restartHook.load())
      hook();
    return 0;
  };
  shell.addFunction("esLanRestart", "restart every protocol translator", restart);
  shell.addFunction("serialRestart", "restart every protocol translator", restart);
  for (auto [name, variable] : {std::pair{"scheduleSwitchDebug", &scheduleSwitchDebug},
                                {"schedulePhysicalSwitchDebug", &schedulePhysicalSwitchDebug},
                                {"sResponseDebug", &sResponseDebug},
                                {"legacySwitchDebug", &legacySwitchDebug},
                                {"peerSwitchDebug", &peerSwitchDebug},
                                {"legacyLockDebug", &legacyLockDebug},
                                {"switchResponseBypass", &switchResponseBypass},
                                {"legacyLanDebug", &legacyLanDebug},
                                {"lanResponseDebug", &lanResponseDebug},
                                {"statusDebug", &statusDebug},
                                {"helloDebug", &helloDebug}}) {
    shell.addVariable(name, variable);
  }
  shell.addVariable("lanDebugCount", &lanDebugCount);
}

}  // namespace rc
