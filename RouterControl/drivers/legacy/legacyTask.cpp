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
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/drivers/legacy/partnerTable.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/actors/physicalSwitchActor.h"
#include "RouterControl/routing/actors/securityActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"
#include "formats/lanAddress.h"
#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"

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

std::uint32_t FileActor(Actor* actor) {
  if (auto hook = scheduleHook.load())
    return hook(actor);
  return Storyboard::Instance()->AddToSchedule(actor);
}

using Message = LegacyServer::LegacyServerMessage;

// The legacy status's batch calls, made once it offers them.
template <class S = LegacyStatus>
void UpdateResponse(RCData& record, bool first) {
  if constexpr (requires { S::UpdateResponse(record, first); })
    S::UpdateResponse(record, first);
}
template <class S = LegacyStatus>
void CloseBatch() {
  if constexpr (requires { S::Close(); })
    S::Close();
}

template <class S = LegacyStatus>
void ShowLegacyStatus(std::uint16_t level, std::uint16_t first, std::uint16_t last) {
  if constexpr (requires { S::Show(level, first, last); })
    S::Show(level, first, last);
}

Message* NewMessage(std::uint16_t code1, std::uint16_t code2, std::uint16_t destination) {
  auto* m = new Message;
  std::memset(m->body, 0, sizeof m->body);
  m->length = 0;
  m->code1 = code1;
  m->code2 = code2;
  m->destination = destination;
  return m;
}

std::uint16_t ActionOfLockFlag(std::uint16_t flag) {
  switch (flag) {
    case LegacyTaskInt::LOCK:
      return 1;
    case LegacyTaskInt::UNLOCK:
      return 2;
    case LegacyTaskInt::PROTECT:
      return 3;
    case LegacyTaskInt::UNPROTECT:
      return 4;
    case LegacyTaskInt::FORCED_UNLOCK:
      return 5;
    default:
      return 0;
  }
}

}  // namespace

// ---- the observer ---------------------------------------------------------------------

LegacySwitchObserver::LegacySwitchObserver(LegacyTask& owner) : StatusObserver(ROUTINE), task(owner) {
  SetName("LegacyTask");
}

void LegacySwitchObserver::Action() {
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
  Configure();
  return 0;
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
  HandleDatagram({reinterpret_cast<const std::uint8_t*>(&lanReceiveBuffer), std::min(size, sizeof lanReceiveBuffer)},
                 linkPort->GetLastSrcAddr().sin_addr.s_addr);
  return 0;
}

void LegacyTask::HandleDatagram(std::span<const std::uint8_t> datagram, std::uint32_t fromIp) {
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
  return bsp::kx7000RedundancyState() == 3;
}

void LegacyTask::Dropped(std::uint32_t& counter, const char* why, std::uint16_t source) {
  ++counter;
  // The first few of each kind and then every thousandth reach the log, so a flood of bad
  // datagrams cannot flood it.
  if (counter <= 10 || counter % 1000 == 0)
    rtos::logMsg("tLegacy: message from 0x%04x dropped: %s (%lu such)\n", source, why,
                 static_cast<unsigned long>(counter));
}

bool LegacyTask::CheckBody(std::span<const std::uint8_t> body, std::uint16_t source) {
  const BodyFault fault = checkBody(body);
  if (fault == BodyFault::kNone)
    return true;
  Dropped(fault == BodyFault::kShort ? counters.shortDropped : counters.countDropped, faultText(fault), source);
  return false;
}

void LegacyTask::Dispatch(std::span<const std::uint8_t> datagram, std::uint32_t fromIp) {
  if (swapping)
    return;
  const auto envelope = formats::LanEnvelope::decode(datagram);
  if (!envelope || datagram.size() < formats::kLanEnvelopeSize + kHeaderSize) {
    Dropped(counters.shortDropped, "shorter than its envelope and body header",
            envelope ? envelope->sourceAddress : 0xFFFF);
    return;
  }
  const std::uint16_t source = envelope->sourceAddress;
  const std::size_t received = datagram.size() - formats::kLanEnvelopeSize;
  // The PC suite's requests announce their whole 260-byte body whatever they carry, and send
  // only the entries they hold: an envelope may announce more than arrived. The body is what
  // arrived, and its entry count is checked against that; one that announces less disagrees.
  if (envelope->bodyLength == 0 || envelope->bodyLength < received) {
    Dropped(counters.lengthDropped, envelope->bodyLength == 0 ? "envelope length 0" : "envelope length disagrees",
            source);
    return;
  }
  const auto body = datagram.subspan(formats::kLanEnvelopeSize);
  const std::uint8_t kind = body[2], sub = body[3];
  const std::uint16_t code = envelope->sourceCode;
  switch (envelope->destinationAddress) {
    case formats::kGroupKeypadReports:
      ++counters.activeSBroadcasts;
      if (kind == kKindOpto && sub == 0 && CheckBody(body, source))
        DoOptoSwitch(body);
      return;
    case formats::kGroupBoardStatus:
      if (kind != kKindHallo || sub != 0) {
        Dropped(counters.unknownDropped, "not a hallo on the hallo group", source);
      } else if (CheckBody(body, source)) {
        ProcessHelloMsg(body, source, fromIp);
      }
      return;
    case formats::kGroupRequests:
      ++counters.activeMBroadcasts;
      if (!((kind == kKindSwitch && (sub == kSubLogical || sub == kSubPhysicalSwitch)) ||
            (kind == kKindLock && sub == kSubLogical) || (kind == kKindAllStatus && sub == kSubLogical) ||
            (kind == kKindStatus && sub == kSubPhysicalStatus))) {
        Dropped(counters.unknownDropped, "unknown request kind", source);
        return;
      }
      if (!CheckBody(body, source))
        return;
      if (kind == kKindSwitch)
        ScheduleSwitch(body, code, source, sub == kSubPhysicalSwitch);
      else if (kind == kKindLock)
        ScheduleSecurity(body, code, source);
      else if (kind == kKindAllStatus)
        AllStatusRequest(source, allStatusRequestWord(body));
      else
        PhysicalStatusRequest(body, code, source);
      return;
    case formats::kGroupRouterStatus:
      ++counters.statusBroadcasts;
      if (kind == kKindStatus && sub == kSubLogical) {
        if (CheckBody(body, source))
          UpdateStatus(body, source);
      } else if (kind == kKindInitStatusEnd && sub == kSubLogical) {
        ++counters.initStatusEnds;
        InitialStatusUpdate(source);
        PartnerSweepEnd(body, source);
      } else {
        Dropped(counters.unknownDropped, "unknown status kind", source);
      }
      return;
    default:
      ++lanDebugCount;
      if (envelope->destinationAddress == myBoard && kind == kKindSwitch && sub == kSubLogical &&
          CheckBody(body, source)) {
        ProcessLanResponseMsg(body);
      }
      return;
  }
}

void LegacyTask::ProcessHelloMsg(std::span<const std::uint8_t> body, std::uint16_t source, std::uint32_t fromIp) {
  if (source >= numberOfBoards)
    return;
  const Hallo hallo = *Hallo::decode(body);
  BoardInfo& info = boardInfo[source];
  info.activeState = hallo.activeState;
  info.timeSource = hallo.timeSource;
  info.upTime = hallo.ticks;
  info.last = hallo.last;
  info.ipAddress = fromIp;
  in_addr address{fromIp};
  inet_ntop(AF_INET, &address, info.ipText, sizeof info.ipText);
  if (helloDebug != 0) {
    rtos::shellPrintf("\n ip %s sa 0x%08lx bn %d as %x ts %d ut %lu ma %lu", info.ipText,
                      static_cast<unsigned long>(ntohl(fromIp)), source, info.activeState, info.timeSource,
                      static_cast<unsigned long>(info.upTime), static_cast<unsigned long>(info.last));
  }
}

void LegacyTask::UpdateStatus(std::span<const std::uint8_t> body, std::uint16_t source) {
  if (++messageCount > 2) {
    bsp::kx7000WatchDogRestart();
    messageCount = 0;
  }
  if (source < numberOfBoards && boardState[source].state == NO_STATUS)
    boardState[source].state = SOME_STATUS;
  const BodyHeader header = *BodyHeader::decode(body);
  if (header.flag != kResponseFlag)
    return;
  if (statusDebug != 0)
    rtos::shellPrintf("\nstatus update of %d entries from %d", header.count, source);
  const bool active = Active();
  PartnerTable& partner = PartnerTable::Instance();
  partner.Observe(active);
  bool first = true;
  for (std::uint16_t i = 0; i < header.count; ++i) {
    const StatusEntry e = StatusEntry::decode(body.data() + kHeaderSize + i * kStatusEntrySize);
    if (statusDebug >= 2)
      rtos::shellPrintf("\n rc %d st 0x%x ll %d lo %d li %d cp %d", e.response, e.status, e.level, e.output, e.input,
                        e.panel);
    if ((description->GetMBoardNo(e.level) == myBoard && active) || (e.status & 0x0001) == 0)
      continue;
    RCData record;
    record.SetResponse(e.response);
    record.SetStatus(e.status);
    record.SetLevel(e.level);
    record.SetOutput(e.output);
    record.SetInput(e.input);
    record.SetResponseCpid(e.panel);
    if (e.response == 0) {
      if (statusDebug >= 3)
        rtos::shellPrintf("\n saved ll %d lo %d li %d", e.level, e.output, e.input);
      LegacyStatus::SaveStatus(record, first);
      // While the partner's table comes, this board's own stands: the records of its levels
      // are kept aside until the table is whole. They change its table only once it follows
      // the partner's: not before its first request, nor while the frame it asked for its own
      // later table has yet to come, nor once it has left the switching.
      if (!active && description->GetMBoardNo(e.level) == equivalentBoard) {
        // Only a record the table can hold is kept (the outputs of the level).
        if (partner.Receiving()) {
          if (e.output < description->GetNoOfOutp(e.level))
            partner.Keep(record);
        } else if (partner.Follows()) {
          logicalStatus->SetLogicalOutputStatus(record);
        }
      } else if (!active)
        logicalStatus->SetLogicalOutputStatus(record);
    } else {
      UpdateResponse(record, first);
    }
    first = false;
  }
  if (!first)
    CloseBatch();
}

void LegacyTask::InitialStatusUpdate(std::uint16_t source) {
  if (source < numberOfBoards) {
    boardState[source].state = ALL_STATUS;
    const std::uint16_t p = boardState[source].partner;
    if (p < numberOfBoards)
      boardState[p].state = ALL_STATUS;
  }
  if (boardState.empty() ||
      !std::all_of(boardState.begin(), boardState.end(), [](const BoardState& b) { return b.state == ALL_STATUS; })) {
    return;
  }
  RefreshPaths();
  RestartTranslators();
  rtos::wdCancel(statusWatchdog);
}

void LegacyTask::AllStatusRequest(std::uint16_t source, std::uint32_t request) {
  ++counters.allStatusRequests;
  // A partner of the same board number is told from this board by its request word.
  const bool other = source != myBoard || (request != 0 && !PartnerTable::Instance().IsOwnRequest(request));
  if (other && Active()) {
    if (LegacyBkgd* background = LegacyBkgd::Find())
      background->SetFirstTime(request);
  }
}

void LegacyTask::PartnerSweepEnd(std::span<const std::uint8_t> body, std::uint16_t source) {
  const bool active = Active();
  PartnerTable& partner = PartnerTable::Instance();
  partner.Observe(active);
  if (active || !partner.Receiving())
    return;
  // Every active board sweeps for an all-status request, those of other frames too, and names
  // the request in its end; only the partner's (a board of this board's number, or its
  // redundant equivalent) closes the partner's table: another board's end comes when that
  // board's own levels are sent, whatever of the partner's is still on its way.
  const bool fromPartner = source == myBoard || (myBoard < numberOfBoards && source == boardState[myBoard].partner);
  if (!fromPartner)
    return;
  const auto end = InitStatusEnd::decode(body);
  if (!end)
    return;
  partner.End(*end, *logicalStatus);
}

void LegacyTask::ProcessLanResponseMsg(std::span<const std::uint8_t> body) {
  ++counters.switchResponsesReceived;
  const std::uint16_t count = formats::readBigEndian16(body.data() + 6);
  bool first = true;
  for (std::uint16_t i = 0; i < count; ++i) {
    const SwitchEntry e = SwitchEntry::decode(body.data() + kHeaderSize + i * kSwitchEntrySize);
    if (lanResponseDebug != 0)
      rtos::shellPrintf("\nresponse rc %d ll %d li %d lo %d cp %d", e.response, e.level, e.input, e.output, e.panel);
    if (e.response != 0 || description->GetMBoardNo(e.level) == myBoard)
      continue;
    RCData record;
    record.SetInput(e.input);
    record.SetOutput(e.output);
    record.SetLevel(e.level);
    record.SetResponseCpid(e.panel);
    record.SetStatus(0x0001);
    LegacyStatus::SaveStatus(record, first);
    first = false;
  }
  if (!first)
    CloseBatch();
}

// ---- requests ---------------------------------------------------------------------------

int LegacyTask::FindNextSwitchInfoIndex() {
  for (int i = 0; i < kRecords; ++i) {
    if (!switchInfo[i].inUse)
      return i;
  }
  return -1;
}

int LegacyTask::FindNextSecurityInfoIndex() {
  for (int i = 0; i < kRecords; ++i) {
    if (!securityInfo[i].inUse)
      return i;
  }
  return -1;
}

void LegacyTask::FreeRecord(bool isSwitch, int record) {
  if (isSwitch)
    switchInfo[record].inUse = false;
  else
    securityInfo[record].inUse = false;
}

void LegacyTask::ScheduleActor(Actor* actor, RCDataList* list, bool isSwitch, int record) {
  if (list == nullptr) {
    // Every list of the pool is in use: the request is refused as the storyboard would.
    ++counters.actorsRejected;
    FreeRecord(isSwitch, record);
    delete actor;
    return;
  }
  const std::int32_t index = list->GetIndex();
  if (list->listCount == 0 || index < 0 || index >= StatusObserver::kLists) {
    FreeRecord(isSwitch, record);
    delete actor;
    return;
  }
  attached[index] = {isSwitch ? kKindSwitch : kKindLock, record};
  // The list is watched before the actor is filed: once filed it may be carried out and come
  // back through the feedback pass before this task runs again (a busy machine), and a list
  // nobody watched then is answered to nobody, its record kept for good.
  const bool watched = observer.WatchList(*list) == 0;
  const std::uint32_t word = FileActor(actor);
  if ((word & Schedule::ACTOR_REJECTED) != 0) {
    // A refused list is never notified: its watch and attachment end here.
    ++counters.actorsRejected;
    if (watched)
      (void)observer.RemoveFromWatch(*list);
    attached[index] = {};
    FreeRecord(isSwitch, record);
    delete actor;
    return;
  }
  if (isSwitch)
    ++counters.switchRequestsScheduled;
  if (!watched) {
    // No answer will come for this list: its record is freed now rather than never.
    ++counters.watchListUnavailable;
    attached[index] = {};
    FreeRecord(isSwitch, record);
  }
}

void LegacyTask::ScheduleSwitch(std::span<const std::uint8_t> body, std::uint16_t code, std::uint16_t source,
                                bool physical) {
  if (source == equivalentBoard)
    return;
  ++counters.switchRequestsReceived;
  const int record = FindNextSwitchInfoIndex();
  if (record < 0) {
    ++counters.switchIndexErrors;
    return;
  }
  const BodyHeader header = *BodyHeader::decode(body);
  SwitchInfo& info = switchInfo[record];
  info = SwitchInfo{true, code, source, header.kind, header.subkind, {}};
  const auto at = [&](int i) { return SwitchEntry::decode(body.data() + kHeaderSize + i * kSwitchEntrySize); };
  const bool debug = (physical ? schedulePhysicalSwitchDebug : scheduleSwitchDebug) != 0;
  if (!physical && debug)
    rtos::shellPrintf("\nScheduleSwitch: %d entries from 0x%04x", header.count, source);
  // The actor (and with it a list of the pool) is only made when an entry is this board's.
  Actor* actor = nullptr;
  RCDataList* list = nullptr;
  for (int i = 0; i < header.count; ++i) {
    const SwitchEntry e = at(i);
    // A physical switch must also name an input and an output of its level.
    if (description->GetMBoardNo(e.level) != equivalentBoard ||
        (physical && (e.input >= description->GetNoOfInp(e.level) || e.output >= description->GetNoOfOutp(e.level)))) {
      continue;
    }
    if (actor == nullptr) {
      if (physical) {
        auto* made = new PhysicalSwitchActor(Actor::ROUTINE, nullptr);
        actor = made;
        list = made->GetListPtr();
      } else {
        auto* made = new LogicalSwitchActor(Actor::ROUTINE, nullptr);
        actor = made;
        list = made->GetListPtr();
      }
      if (list == nullptr)
        break;
      // A logical list is answered to the message's first panel, a physical one to the panel
      // of its first switch on this board.
      const SwitchEntry requester = physical ? e : at(0);
      ActorAccumulator::OpenList(*list, requester.panel, static_cast<std::uint8_t>(requester.password));
    }
    info.modes[list->listCount] = e.mode;
    // A physical switch carries its logical terms too, looked up on its level.
    const ActorAccumulator::SwitchList request{e.level,
                                               physical ? inputs->GetLogicalInput(e.input, e.level) : e.input,
                                               physical ? outputs->GetLogicalOutput(e.output, e.level) : e.output,
                                               e.panel,
                                               e.password,
                                               modeWord(e.mode)};
    RCData& r = ActorAccumulator::AppendSwitch(*list, request);
    r.SetPassword(static_cast<std::uint8_t>(e.password));
    if (physical) {
      r.SetPhysicalInput(e.input);
      r.SetPhysicalOutput(e.output);
      r.SetPhysicalLevel(description->GetPhysLevel(e.level));
    }
    if (debug)
      rtos::shellPrintf(physical ? "\n ll %d pi %d po %d mode %d" : "\n ll %d li %d lo %d mode %d", e.level, e.input,
                        e.output, e.mode);
  }
  LogSwitch(body.data(), true);
  if (actor == nullptr) {
    FreeRecord(true, record);
    return;
  }
  ScheduleActor(actor, list, true, record);
}

void LegacyTask::ScheduleSecurity(std::span<const std::uint8_t> body, std::uint16_t code, std::uint16_t source) {
  ++counters.securityRequestsReceived;
  const int record = FindNextSecurityInfoIndex();
  if (record < 0) {
    ++counters.securityIndexErrors;
    return;
  }
  const BodyHeader header = *BodyHeader::decode(body);
  SecurityInfo& info = securityInfo[record];
  info = SecurityInfo{true, code, source, header.kind, header.subkind, 0};
  const auto at = [&](int i) { return LockEntry::decode(body.data() + kHeaderSize + i * kLockEntrySize); };
  const std::uint16_t action = header.count > 0 ? at(0).action : 0;
  if (action < 1 || action > 5) {
    FreeRecord(false, record);
    return;
  }
  int ours = 0;
  for (int i = 0; i < header.count; ++i) ours += cpSpec->CpOnBoard(at(i).panel, ConfigData::CURRENT_IMAGE) ? 0 : 1;
  if (ours == 0) {  // nothing to do: no actor, no list of the pool
    FreeRecord(false, record);
    return;
  }
  static constexpr SecurityActor::ACTION kActions[] = {SecurityActor::LOCK, SecurityActor::UNLOCK,
                                                       SecurityActor::PROTECT, SecurityActor::UNPROTECT,
                                                       SecurityActor::LOCK_BREAKER};
  auto* actor = new SecurityActor(kActions[action - 1], nullptr);
  RCDataList* list = actor->GetListPtr();
  if (list == nullptr) {
    ScheduleActor(actor, list, false, record);
    return;
  }
  // The list acts for entry 0's panel at its password level (its low byte, as a take's), whether
  // or not the set's panel table lists the panel: the routing engine's lock rules decide.
  ActorAccumulator::OpenList(*list, at(0).panel, static_cast<std::uint8_t>(at(0).password));
  info.action = action;
  for (int i = 0; i < header.count; ++i) {
    const LockEntry e = at(i);
    if (cpSpec->CpOnBoard(e.panel, ConfigData::CURRENT_IMAGE))
      continue;
    RCData& r = list->rcData[list->listCount++];
    r.SetLevel(e.level);
    r.SetOutput(e.output);
  }
  ScheduleActor(actor, list, false, record);
}

void LegacyTask::PhysicalStatusRequest(std::span<const std::uint8_t> body, std::uint16_t code, std::uint16_t source) {
  if (!Active())
    return;
  const auto request = formats::legacy::PhysicalStatusRequest::decode(body);
  const std::uint16_t level = request->level, output = request->output;
  if (level >= description->GetLevelCount() || output >= description->GetNoOfOutp(level) ||
      description->GetMBoardNo(level) != equivalentBoard) {
    return;
  }
  const std::uint16_t physLevel = description->GetPhysLevel(level);
  const Status::PhysicalStatusStruct* status = StatusFactory::GetStatus()->GetStatus(physLevel, output);
  if (status == nullptr)
    return;
  Message* m = NewMessage(kCodeStatusRefresh, code, source);
  encodePhysicalStatusResponse(
      {0, status->status, level, physLevel, output, static_cast<std::uint16_t>(status->input), status->cpid},
      std::span<std::uint8_t, kPhysicalStatusResponseSize>(m->body, kPhysicalStatusResponseSize));
  m->length = kPhysicalStatusResponseSize;
  SendMessage(m);
}

// ---- answers ----------------------------------------------------------------------------

void LegacyTask::FinishedList(RouterStatusList& statusList) {
  auto& list = static_cast<RCDataList&>(statusList);
  const std::int32_t index = list.GetIndex();
  if (index < 0 || index >= StatusObserver::kLists || attached[index].kind == 0) {
    rtos::logMsg("LegacyTask: Invalid Info Id\n");
    return;
  }
  const Attachment a = attached[index];
  attached[index] = {};
  if (a.kind == kKindSwitch) {
    SendSwitchResponse(list, switchInfo[a.record]);
    switchInfo[a.record].inUse = false;
  } else {
    SendSecurityResponse(list, securityInfo[a.record]);
    securityInfo[a.record].inUse = false;
  }
}

void LegacyTask::SendSwitchResponse(RCDataList& list, SwitchInfo& info) {
  if (!Active() || switchResponseBypass != 0)
    return;
  ++counters.switchResponsesSent;
  Message* m = nullptr;
  std::uint16_t n = 0;
  const auto flush = [&] {
    BodyHeader{kResponseFlag, kKindSwitch, kSubLogical, 0, n}.encode(m->body);
    m->length = static_cast<std::uint16_t>(switchBodyLength(n));
    SendMessage(m);
    m = nullptr;
    n = 0;
  };
  // The routing engine may add records (followed levels) beyond the request's entries; they
  // carry no mode code of the request.
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int slot = 0; slot < count; ++slot) {
    const RCData& r = list.rcData[slot];
    if (r.GetResponse() == E_NOT_FOR_ME)
      continue;
    if (m == nullptr)
      m = NewMessage(kCodeSwitch, info.code, info.requester);
    const std::uint16_t mode = slot < static_cast<int>(std::size(info.modes)) ? info.modes[slot] : 0;
    const SwitchEntry e{r.GetResponse(),     mode,         r.GetLevel(), r.GetInput(), r.GetOutput(),
                        r.GetResponseCpid(), list.password};
    if (sResponseDebug != 0)
      rtos::shellPrintf("\nresponse rc %d ll %d li %d lo %d cp %d", e.response, e.level, e.input, e.output, e.panel);
    e.encode(m->body + kHeaderSize + n * kSwitchEntrySize);
    if (++n == kMaxSwitchEntries)
      flush();
  }
  if (m != nullptr)
    flush();
}

void LegacyTask::SendSecurityResponse(RCDataList& list, SecurityInfo& info) {
  if (!Active())
    return;
  ++counters.securityResponsesSent;
  Message* m = nullptr;
  std::uint16_t n = 0;
  const auto flush = [&] {
    BodyHeader{kResponseFlag, kKindLock, info.subkind, 0, n}.encode(m->body);
    m->length = static_cast<std::uint16_t>(lockBodyLength(n));
    SendMessage(m);
    m = nullptr;
    n = 0;
  };
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int slot = 0; slot < count; ++slot) {
    const RCData& r = list.rcData[slot];
    if (r.GetResponse() == E_NOT_FOR_ME)
      continue;
    if (m == nullptr)
      m = NewMessage(kCodeLock, info.code, info.requester);
    LockEntry{r.GetResponse(), info.action, r.GetLevel(), r.GetOutput(), r.GetResponseCpid(), list.password}.encode(
        m->body + kHeaderSize + n * kLockEntrySize);
    if (++n == kMaxResponseEntries)
      flush();
  }
  if (m != nullptr)
    flush();
}

// ---- sends to other boards --------------------------------------------------------------

void LegacyTask::LogSwitch(const std::uint8_t* body, bool received) {
  if (switchLogOn)
    logger->LogSwitch(body, received);
}

template <class Deliver>
int LegacyTask::BuildSwitches(const TakeListMessage& message, std::int32_t* debug, Deliver deliver) {
  const int count = std::min<int>(message.count, TakeListMessage::kMaxEntries);
  int built = 0;
  for (int first = 0; first < count; first += static_cast<int>(kMaxSwitchEntries)) {
    const auto n = static_cast<std::uint16_t>(std::min<int>(count - first, kMaxSwitchEntries));
    Message* m =
        NewMessage(static_cast<std::uint16_t>(kCodeBoardRequest + message.cpid), kCodeSwitch, formats::kGroupRequests);
    BodyHeader{0, kKindSwitch, kSubLogical, 0, n}.encode(m->body);
    for (int i = 0; i < n; ++i) {
      const TakeListMessage::Entry& t = message.entries[first + i];
      SwitchEntry{0, 1, t.level, t.input, t.output, t.cpid, t.password}.encode(m->body + kHeaderSize +
                                                                               i * kSwitchEntrySize);
      if (*debug != 0)
        rtos::shellPrintf("\nsend switch ll %d li %d lo %d cp %d", t.level, t.input, t.output, t.cpid);
    }
    m->length = static_cast<std::uint16_t>(switchBodyLength(n));
    LogSwitch(m->body, false);
    deliver(m, n);
    ++built;
  }
  return built;
}

void LegacyTask::SendLegacySwitches(const TakeListMessage& message) {
  if (!Active())
    return;  // a standby asks no other board to switch (see SendPeerSwitches)
  LegacyServer* server = LegacyServer::Instance();
  const int built = BuildSwitches(message, &legacySwitchDebug, [&](Message* m, std::uint16_t n) {
    if (server->AddMessage(m) != 0)
      delete m;
    counters.legacySwitchesSent += n;
  });
  if (built > 0)
    server->LegacyServerTrigger();
}

void LegacyTask::SendPeerSwitches(const TakeListMessage& message) {
  // Every take for another board's levels leaves through here or SendLegacySwitches, from the
  // router devices' accumulators and the peer and legacy drivers alike: a board that is not
  // the active board of its frame sends none, so the standby of a pair that heard a take with
  // its partner cannot switch another frame a second time.
  if (!Active())
    return;
  BuildSwitches(message, &peerSwitchDebug, [&](Message* m, std::uint16_t n) {
    SendMessage(m);
    counters.peerSwitchesSent += n;
  });
}

void LegacyTask::SendSentStatus(const Address* outputs, int count) {
  // Out at once, as peer switches go: the partner's copy of a take must not wait behind the
  // send queue's paced hallos, sweeps and answers.
  if (LegacyBkgd* background = LegacyBkgd::Find())
    background->SendSentStatus(outputs, count, [this](LegacyServer::LegacyServerMessage* m) { SendMessage(m); });
}

void LegacyTask::SendLegacyLocks(const TakeListMessage& message) {
  LegacyServer* server = LegacyServer::Instance();
  const int count = std::min<int>(message.count, TakeListMessage::kMaxEntries);
  for (int first = 0; first < count; first += static_cast<int>(kMaxLockEntries)) {
    const auto n = static_cast<std::uint16_t>(std::min<int>(count - first, kMaxLockEntries));
    Message* m =
        NewMessage(static_cast<std::uint16_t>(kCodeBoardRequest + message.cpid), kCodeLock, formats::kGroupRequests);
    BodyHeader{0, kKindLock, kSubLogical, 0, n}.encode(m->body);
    for (int i = 0; i < n; ++i) {
      const TakeListMessage::Entry& t = message.entries[first + i];
      LockEntry{0, ActionOfLockFlag(t.kind), t.level, t.output, t.cpid, t.password}.encode(m->body + kHeaderSize +
                                                                                           i * kLockEntrySize);
      if (legacyLockDebug != 0)
        rtos::shellPrintf("\nsend lock ll %d lo %d flag 0x%x", t.level, t.output, t.kind);
    }
    m->length = static_cast<std::uint16_t>(lockBodyLength(n));
    if (server->AddMessage(m) != 0)
      delete m;
  }
  counters.locksSent += static_cast<std::uint32_t>(count);
  if (count > 0)
    server->LegacyServerTrigger();
}

int LegacyTask::SendMessage(LegacyServer::LegacyServerMessage* message) {
  int result = LegacyServer::HookSend(*message);
  if (result == -2) {
    result =
        linkPort != nullptr && linkPort->IsOpen()
            ? linkPort->LegacySend(message->body, message->length, message->code1, message->code2, message->destination)
            : -1;
  }
  delete message;
  return result;
}

int LegacyTask::GetLegacyStatus(RouterSwitch& entry, bool follow) {
  return LegacyStatus::GetStatus(entry, follow);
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
  return static_cast<int>(std::count_if(switchInfo.begin(), switchInfo.end(), [](const auto& s) { return s.inUse; }));
}

int LegacyTask::SecurityListsOutstanding() const {
  return static_cast<int>(
      std::count_if(securityInfo.begin(), securityInfo.end(), [](const auto& s) { return s.inUse; }));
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

void LegacyTask::CommandsAdd() {
  legacyOptoCommandsAdd();
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction(
      "legacyShow", "the legacy link's counters", +[] { return Instance()->Show(); });
  shell.addFunction(
      "cardWatchShow", "the other boards' start-up status", +[] { return Instance()->CardWatchShow(); });
  shell.addFunction(
      "legacyStatusShow", "the legacy status of level, first output, last output", +[](int level, int first, int last) {
        ShowLegacyStatus(static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(first),
                         static_cast<std::uint16_t>(last));
        return 0;
      });
  shell.addFunction(
      "legacyEnableLog", "empty the legacy switch log and log switches", +[] {
        Instance()->EnableSwitchLog();
        return 0;
      });
  shell.addFunction(
      "legacyClearLog", "empty the legacy switch log and log switches", +[] {
        Instance()->EnableSwitchLog();
        return 0;
      });
  shell.addFunction(
      "legacyDisableLog", "stop logging legacy switches", +[] {
        Instance()->DisableSwitchLog();
        return 0;
      });
  shell.addCommand("legacyDisplayLog", "display the legacy switch log", [](rtos::ShellCall& call) {
    Instance()->SwitchLogger().DisplayAll(call.out());
    return 0;
  });
  shell.addCommand("legacyDisplayByTime", "display the legacy switch log between two times", [](rtos::ShellCall& call) {
    Instance()->SwitchLogger().DisplayByTime([&call](std::string& line) { return call.readLine(line); }, call.out());
    return 0;
  });
  shell.addCommand("legacyDisplayByDeviceName", "display the legacy switch log of a device name",
                   [](rtos::ShellCall& call) {
                     Instance()->SwitchLogger().DisplayByDevice(call.text(0), call.out());
                     return 0;
                   });
  shell.addCommand("legacyDisplayByOutputName", "display the legacy switch log of an output name",
                   [](rtos::ShellCall& call) {
                     Instance()->SwitchLogger().DisplayByOutputName(call.text(0), call.out());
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
