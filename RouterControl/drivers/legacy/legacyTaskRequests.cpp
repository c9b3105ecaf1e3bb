// Other boards' requests to the legacy task: their switches, locks and protects scheduled as
// actors, their physical status asked, and each answered when its list is finished.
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
#include "RouterControl/core/storyboard/answerGate.h"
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
#include "RouterControl/routing/actors/standbyRule.h"
#include "RouterControl/routing/actors/securityActor.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"
#include "formats/lanAddress.h"
#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"

#include "RouterControl/drivers/legacy/legacyTaskParts.h"

namespace rc {

using namespace formats::legacy;

using legacytask::FileActor;
using legacytask::Message;
using legacytask::NewMessage;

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
  info.code = code;
  info.requester = source;
  info.kind = header.kind;
  info.subkind = header.subkind;
  std::fill(std::begin(info.modes), std::end(info.modes), std::uint16_t{0});
  info.inUse = true;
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
  info.code = code;
  info.requester = source;
  info.kind = header.kind;
  info.subkind = header.subkind;
  info.action = 0;
  info.inUse = true;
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
  if (!Answers(false))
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
  SendAnswer(m);
}

// ---- answers ----------------------------------------------------------------------------

void LegacyTask::SendAnswer(Message* message) {
  // The requester (a PC's control center, router utilities or soft panel, another board) hears
  // of nothing this board could still lose: the answer leaves once every change filed before
  // it is kept on the disk and the partner, behind the other protocols' answers sent before.
  AnswerGate::Send([this, message] { SendMessage(message); });
}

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
  if (!Answers(true) || switchResponseBypass != 0)
    return;
  Message* m = nullptr;
  std::uint16_t n = 0;
  bool answered = false;
  const auto flush = [&] {
    BodyHeader{kResponseFlag, kKindSwitch, kSubLogical, 0, n}.encode(m->body);
    m->length = static_cast<std::uint16_t>(switchBodyLength(n));
    SendAnswer(m);
    m = nullptr;
    n = 0;
  };
  // The routing engine may add records (followed levels) beyond the request's entries; they
  // carry no mode code of the request.
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int slot = 0; slot < count; ++slot) {
    const RCData& r = list.rcData[slot];
    // An entry loaded while this board's crosspoint bus was a standby's (E_STANDBY) was not
    // carried out here, and a standby answers no request of the link: it is left to the board
    // that was active, even when this one holds the frame by now (what the output carries
    // then reaches the requester by the board's status messages).
    if (r.GetResponse() == E_NOT_FOR_ME || r.GetResponse() == E_STANDBY)
      continue;
    if (m == nullptr) {
      if (!answered)
        ++counters.switchResponsesSent;
      answered = true;
      m = NewMessage(kCodeSwitch, info.code, info.requester);
    }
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
  if (!Answers(true))
    return;
  ++counters.securityResponsesSent;
  Message* m = nullptr;
  std::uint16_t n = 0;
  const auto flush = [&] {
    BodyHeader{kResponseFlag, kKindLock, info.subkind, 0, n}.encode(m->body);
    m->length = static_cast<std::uint16_t>(lockBodyLength(n));
    SendAnswer(m);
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

}  // namespace rc
