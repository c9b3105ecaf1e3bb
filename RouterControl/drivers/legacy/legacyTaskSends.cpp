// The legacy task's sends to other boards: a take list's switches to legacy boards and peers,
// its locks and protects, each logged, and a board's status asked for.
#include "RouterControl/drivers/legacy/legacyTask.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

#include "RouterControl/drivers/legacy/legacyTaskParts.h"
#include "RouterControl/routing/switching/outboundHold.h"

namespace rc {

using namespace formats::legacy;

using legacytask::Message;
using legacytask::NewMessage;
using legacytask::NewWrittenMessage;

namespace {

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

// A take list that leaves once the running change's hold ends: its takes alone, not the
// list's unused room, so that holding it copies a few entries instead of the whole list. A few
// takes (a tie line's source take and its hops) are kept in place, more on the heap.
class HeldTakeList {
 public:
  using TakeListMessage = LegacyTaskInt::TakeListMessage;
  using Entry = TakeListMessage::Entry;
  explicit HeldTakeList(const TakeListMessage& message)
      : cpid(message.cpid),
        count(static_cast<std::uint16_t>(std::min<int>(message.count, TakeListMessage::kMaxEntries))) {
    if (count <= kInPlace)
      std::copy(message.entries, message.entries + count, inPlace.begin());
    else
      onHeap.assign(message.entries, message.entries + count);
  }
  // `send` called with the list as it was handed over (its room past the takes unset: no send
  // reads it).
  template <class Send>
  void SendWith(Send send) const {
    TakeListMessage message;
    message.count = count;
    message.cpid = cpid;
    const Entry* from = count <= kInPlace ? inPlace.data() : onHeap.data();
    std::copy(from, from + count, message.entries);
    send(message);
  }

 private:
  static constexpr std::uint16_t kInPlace = 4;
  std::uint16_t cpid;
  std::uint16_t count;
  std::array<Entry, kInPlace> inPlace{};  // all set: a held send is copied whole
  std::vector<Entry> onHeap;
};

}  // namespace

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
    // Its header and each entry are written whole: the body's first `length` bytes.
    Message* m = NewWrittenMessage(static_cast<std::uint16_t>(kCodeBoardRequest + message.cpid), kCodeSwitch,
                                   formats::kGroupRequests);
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
  // A take loaded as part of this board's change leaves once the change is kept.
  if (OutboundHold::Holding()) {
    OutboundHold::Send([this, held = HeldTakeList(message)] {
      held.SendWith([this](const TakeListMessage& copy) { SendLegacySwitches(copy); });
    });
    return;
  }
  if (!Active())
    return;  // a standby asks no other board to switch (see SendPeerSwitches)
  NoteFollowerTakes(message);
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
  // its partner cannot switch another frame a second time. A follower's take of this board's
  // change leaves once the change is kept (on the disk and on the partner), so that no board's
  // death leaves another frame's follower switched and the partner without the take.
  if (OutboundHold::Holding()) {
    OutboundHold::Send([this, held = HeldTakeList(message)] {
      held.SendWith([this](const TakeListMessage& copy) { SendPeerSwitches(copy); });
    });
    return;
  }
  if (!Active())
    return;
  NoteFollowerTakes(message);
  BuildSwitches(message, &peerSwitchDebug, [&](Message* m, std::uint16_t n) {
    SendMessage(m);
    counters.peerSwitchesSent += n;
  });
}

void LegacyTask::NoteFollowerTakes(const TakeListMessage& message) {
  // A follower owes its take until its board reports carrying it; a board handed the frame
  // asks again for what is still owed (see FollowerCatchUp).
  FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
  const int count = std::min<int>(message.count, TakeListMessage::kMaxEntries);
  for (int i = 0; i < count; ++i) catchUp.Sent(message.entries[i]);
}

void LegacyTask::BeforeOwnChange(bool active) {
  // Called under the entries lock by whoever changes the table (it is recursive).
  rtos::LockGuard entries(Status::EntriesLock());
  PartnerTable& partner = PartnerTable::Instance();
  partner.Observe(active, logicalStatus);
  partner.EndLastRecords();
}

void LegacyTask::SendSentStatus(const Address* outputs, int count, bool held) {
  // Out at once, as peer switches go: the partner's copy of a take must not wait behind the
  // send queue's paced hallos, sweeps and answers. Each status message goes with its numbered
  // copy, which the partner acknowledges and the answers after it wait for (PartnerCopies).
  // The background looks at the board's role; without it, nothing is sent as the active board.
  const auto copyAndSend = [this](const LegacyServer::LegacyServerMessage& m) {
    const int entries = std::min<int>(m.body[6] << 8 | m.body[7], kMaxPartnerCopyEntries);
    PartnerCopies::Instance().Copy(m.body + kHeaderSize, entries);
    (void)SendMessage(m);
  };
  LegacyBkgd* background = LegacyBkgd::Find();
  if (background != nullptr ? background->SendSentStatus(outputs, count, copyAndSend, held) : Active())
    return;
  // A standby's own take of a request both boards heard: its table holds it until the
  // partner reports the output (see PartnerTable::StandbyTook). It sends nothing. The partner
  // carries the same request out and switches the other frames' followers, which owe the take
  // from now, as for a take the partner reported: the partner's record of it, coming after,
  // is no take new to this table. Unnoted, the followers' reports of it would read as changes
  // made on their own frames, and this board, handed the frame before the partner's switch of
  // a later take left, would leave them on the older input.
  rtos::LockGuard entries(Status::EntriesLock());
  PartnerTable& partner = PartnerTable::Instance();
  FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
  for (int i = 0; i < count; ++i) {
    const Address& take = outputs[i];
    if (held || (take.status & 0x0001) == 0)
      continue;
    partner.StandbyTook(take.level, take.output);
    if (!partner.Follows())
      continue;
    RCData record;
    record.SetLevel(take.level);
    record.SetOutput(take.output);
    record.SetInput(take.input);
    record.SetStatus(take.status);
    record.SetResponseCpid(take.cpid);
    catchUp.PartnerTook(record);
  }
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
  const int result = SendMessage(*message);
  delete message;
  return result;
}

int LegacyTask::SendMessage(const LegacyServer::LegacyServerMessage& message) {
  int result = LegacyServer::HookSend(message);
  if (result == -2) {
    UdpPort* port = sendPort.load(std::memory_order_acquire);
    result = port != nullptr
                 ? port->LegacySend(message.body, message.length, message.code1, message.code2, message.destination)
                 : -1;
  }
  return result;
}

int LegacyTask::GetLegacyStatus(RouterSwitch& entry, bool follow) {
  return LegacyStatus::GetStatus(entry, follow);
}

}  // namespace rc
