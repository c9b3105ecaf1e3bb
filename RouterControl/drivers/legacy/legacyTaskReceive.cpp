// The legacy task's datagrams from other boards, by kind: hello, status updates and their
// requests, the end of a partner sweep and LAN responses.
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

namespace {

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

}  // namespace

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
      } else if (kind == kKindPartnerCopy && sub == kSubLogical) {
        PartnerCopy(body, source);
      } else if (kind == kKindPartnerAck && sub == kSubLogical) {
        // Read before the dispatch (PartnerAcknowledged); one that comes here does not hold.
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
  // The active partner's hallo: a standby that takes its copies says so, so that the partner's
  // answers wait for them from its next change on.
  if (hallo.activeState == Hallo::kActive && FromPartner(source) && !Active()) {
    PartnerTable& partner = PartnerTable::Instance();
    if (partner.Receiving() || partner.Follows()) {
      std::uint8_t ack[kPartnerAckSize];
      PartnerCopies::Instance().Presence().encode(ack);
      SendToGroup(ack, kPartnerAckSize);
    }
  }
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
  ApplyStatusEntries(body.data() + kHeaderSize, header.count, source);
}

void LegacyTask::PartnerCopy(std::span<const std::uint8_t> body, std::uint16_t source) {
  const auto copy = formats::legacy::PartnerCopy::decode(body);
  if (!copy) {
    Dropped(counters.countDropped, "a partner copy whose header or entries do not hold", source);
    return;
  }
  PartnerCopies& copies = PartnerCopies::Instance();
  // Only a standby that takes the partner's table (receiving it, or following it) holds what
  // the copy says, and acknowledges it: the partner's answers wait for no other.
  PartnerTable& partner = PartnerTable::Instance();
  partner.Observe(Active(), logicalStatus);
  const bool takes = !Active() && (partner.Receiving() || partner.Follows());
  const PartnerCopies::Verdict verdict = copies.Receive(*copy, FromPartner(source) && takes);
  if (verdict == PartnerCopies::Verdict::kOther)
    return;
  if (verdict == PartnerCopies::Verdict::kApply) {
    // On the table and the disk before the acknowledgement leaves.
    ApplyStatusEntries(copy->entries, copy->count, source);
    copies.Applied(*copy);
  }
  std::uint8_t ack[kPartnerAckSize];
  copies.Acknowledgement(verdict).encode(ack);
  SendToGroup(ack, kPartnerAckSize);
}

void LegacyTask::ApplyStatusEntries(const std::uint8_t* entries, std::uint16_t count, std::uint16_t source) {
  const bool active = Active();
  PartnerTable& partner = PartnerTable::Instance();
  partner.Observe(active, logicalStatus);
  // An active board skips the records of its own levels, but for the partner's last ones when
  // the frame came at the partner's loss (see PartnerTable): the partner sent them before it
  // was lost, and its routers and other frames' followers carry them.
  const bool lastOfPartner = active && partner.TakesLastRecords() && FromPartner(source);
  FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
  bool driveFollowers = false;
  bool first = true;
  for (std::uint16_t i = 0; i < count; ++i) {
    const StatusEntry e = StatusEntry::decode(entries + i * kStatusEntrySize);
    if (statusDebug >= 2)
      rtos::shellPrintf("\n rc %d st 0x%x ll %d lo %d li %d cp %d", e.response, e.status, e.level, e.output, e.input,
                        e.panel);
    const bool ownLevel = description->GetMBoardNo(e.level) == myBoard;
    // A record of an output with a take, or with a lock or protect without one; or one that
    // releases an output that holds such a lock or protect here.
    if ((ownLevel && active && !lastOfPartner) || ((e.status & 0x0007) == 0 && !HeldWithoutTake(e.level, e.output)))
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
          // A take new to this table may not have reached the followers of other frames yet.
          if (NewTake(record))
            catchUp.PartnerTook(record);
          logicalStatus->SetLogicalOutputStatus(record);
          partner.PartnerReported(e.level, e.output);
        }
      } else if (!active) {
        catchUp.Reported(record);
        logicalStatus->SetLogicalOutputStatus(record);
      } else if (ownLevel && e.output < description->GetNoOfOutp(e.level)) {
        // Handed the frame at the partner's loss: the partner's last takes are this board's to
        // carry to the other frames' followers too.
        if (NewTake(record)) {
          catchUp.PartnerTook(record);
          driveFollowers = true;
        }
        partner.TakeLastRecord(*logicalStatus, record);
      } else if (!ownLevel) {
        catchUp.Reported(record);
      }
    } else {
      UpdateResponse(record, first);
    }
    first = false;
  }
  if (!first)
    CloseBatch();
  if (driveFollowers)
    catchUp.Drive();
}

bool LegacyTask::NewTake(const RCData& record) const {
  if ((record.GetStatus() & 0x0001) == 0 || logicalStatus == nullptr)
    return false;
  RCData own;
  own.SetLevel(record.GetLevel());
  own.SetOutput(record.GetOutput());
  return logicalStatus->GetLogicalOutputStatus(own, false) != 0 || (own.GetStatus() & 0x0001) == 0 ||
         own.GetInput() != record.GetInput();
}

bool LegacyTask::HeldWithoutTake(std::uint16_t level, std::uint16_t output) const {
  if (logicalStatus == nullptr || description->GetMBoardNo(level) != equivalentBoard)
    return false;
  RCData own;
  own.SetLevel(level);
  own.SetOutput(output);
  return logicalStatus->GetLogicalOutputStatus(own, false) == 0 && (own.GetStatus() & 0x0007) != 0 &&
         (own.GetStatus() & 0x0001) == 0;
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
  partner.Observe(active, logicalStatus);
  if (active || !partner.Receiving())
    return;
  // Every active board sweeps for an all-status request, those of other frames too, and names
  // the request in its end; only the partner's (a board of this board's number, or its
  // redundant equivalent) closes the partner's table: another board's end comes when that
  // board's own levels are sent, whatever of the partner's is still on its way.
  if (!FromPartner(source))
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

}  // namespace rc
