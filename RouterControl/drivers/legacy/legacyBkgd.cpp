#include "RouterControl/drivers/legacy/legacyBkgd.h"

#include <cstring>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/drivers/legacy/followerCatchUp.h"
#include "RouterControl/drivers/legacy/partnerTable.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/status.h"
#include "formats/lanAddress.h"
#include "formats/legacyMessages.h"

namespace rc {

std::int32_t statusChangedBypass = 0;
std::int32_t doPathStatus = 1;
std::int32_t bkgdDebug = 0;
std::int32_t statusChangedDebug = 0;

namespace lg = formats::legacy;

std::atomic<LegacyBkgd*> LegacyBkgd::thisInstance{nullptr};

const RealtimeTask::TaskParameters LegacyBkgd::taskParams = {"tLegBkgd", 254, rtos::TASK_SHARES_CARRIER, 2048, 2000, 0};

LegacyBkgd::LegacyBkgd(bool start) : PeriodicTask(taskParams, SYSTEM_ENGAGED), observer(*this) {
  thisInstance = this;
  if (start)
    Release();
}

LegacyBkgd::~LegacyBkgd() {
  if (hooked) {
    bsp::kx7000ActiveHookRemove(&WakeAtControlChange);
  }
  LegacyBkgd* self = this;
  thisInstance.compare_exchange_strong(self, nullptr);
}

void LegacyBkgd::WakeAtControlChange(long) {
  LegacyBkgd* task = thisInstance.load();
  if (task != nullptr && task->periodSem != nullptr)
    TaskSyncInt(reinterpret_cast<long>(task->periodSem));
}

LegacyBkgd* LegacyBkgd::Instance() {
  LegacyBkgd* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

void LegacyBkgd::Forget() {
  LegacyBkgd* task = thisInstance.exchange(nullptr);
  if (task != nullptr && task->observerAttached && task->status != nullptr)
    task->status->Detach(&task->observer);
  PartnerTable::Forget();
}

namespace {

// The reason an event names for a board that took control of its frame.
const char* TakenBecause(bsp::ControlCause cause) {
  switch (cause) {
    case bsp::ControlCause::kPartnerLost:
      return "this board took control of the frame: its partner was lost";
    case bsp::ControlCause::kLaterTable:
      return "this board took control of the frame: its table holds a later take than its partner's";
    case bsp::ControlCause::kOperator:
      return "this board took control of the frame: an operator asked for it here";
    case bsp::ControlCause::kAlone:
      return "this board took control of the frame alone: its partner stayed away";
    case bsp::ControlCause::kStart:
    case bsp::ControlCause::kNone:
      break;
  }
  return "this board took control of the frame at its start";
}

}  // namespace

// The board's role, read where it is asked (this file alone asks).
inline bool LegacyBkgd::Active() {
  return bsp::kx7000IsActiveBoard();
}

int LegacyBkgd::DependInit() {
  const BoardConfig& config = BoardConfig::Instance();
  description = config.GetSwitcherDescriptionImage();
  inputs = config.GetSwitcherInputImage();
  outputs = config.GetSwitcherOutputImage();
  network = config.GetNetworkDescriptionImage();
  equivalentBoard = ConfigData::GetMyEquivalentBoardNumber();
  status = StatusFactory::GetLogicalStatus();
  if (status == nullptr || description == nullptr || inputs == nullptr || outputs == nullptr)
    return -1;
  server = LegacyServer::Instance();
  // Published before the observer is attached: its first list finds the server.
  setUp.store(true, std::memory_order_release);
  if (!observerAttached)
    observerAttached = status->Attach(&observer) == 0;
  if (!hooked) {
    bsp::kx7000ActiveHookAdd(&WakeAtControlChange, 0);
    hooked = true;
  }
  allStatusRequest = true;
  // The board's stored table stands until the partner's has come whole (or the frame is this
  // board's alone).
  {
    rtos::LockGuard entries(Status::EntriesLock());
    PartnerTable::Instance().Begin();
  }
  return 0;
}

int LegacyBkgd::PeriodicWork() {
  // The sweep reads the status table and the partner's table follows it: under the table's
  // entries lock, taken before any other.
  rtos::LockGuard entries(Status::EntriesLock());
  SendHello();
  ++pacing;
  const bool active = Active();
  PartnerTable& partner = PartnerTable::Instance();
  partner.Observe(active, status);
  // A board that lost the frame and had it back between two periods holds a new spell of
  // control (the frame's generation moved on): it says why and sweeps its table again.
  const std::uint32_t generation = bsp::kx7000FrameGeneration();
  if (active && wasActive && generation != spellGeneration) {
    wasActive = false;
    saidWhy = false;
  }
  if (active)
    spellGeneration = generation;
  if (active && !wasActive) {
    // A board that takes control sends its whole table again: the partner (once standby)
    // and the status servers then hold what this board drives. A board of a pair says why it
    // holds the frame now.
    SayWhyItHoldsTheFrame();
    SetFirstTime();
    const bsp::ControlCause cause = bsp::kx7000ControlCause();
    if (cause == bsp::ControlCause::kLaterTable || cause == bsp::ControlCause::kOperator) {
      // The partner lives and gave the frame up to this board's claim: it takes the whole
      // sweep at once, not behind the send queue's pacing, before this board's first answer
      // as the frame's active board (which waits for the claim's ticket). Each message moves
      // the sweep on; a sweep that does not end within one message a position (the frame
      // lost again meanwhile) goes on paced.
      server->SendPastTheQueue([&] {
        atOnce = true;
        const std::uint64_t positions = static_cast<std::uint64_t>(outputs->GetLogicalOutputCount() + 1) *
                                        (description->GetNoSystemLevels() + 1);
        for (std::uint64_t i = 0; i < positions && firstTime && Active(); ++i) SendBkgdRefresh();
        if (!firstTime)
          SendInitStatEnd();
        atOnce = false;
      });
    }
    // And carries the partner's last takes to the other frames' followers not heard to carry them.
    FollowerCatchUp::Instance().Drive();
  } else if (active) {
    FollowerCatchUp::Instance().AskAgain();  // follower takes lost on the way
  }
  if (active)
    AnswerGate::Kept(partner.TakeClaimTicket());
  if (!active)
    saidWhy = false;
  wasActive = active;
  if (partner.RequestDue() && !active)
    allStatusRequest = true;
  if (allStatusRequest) {
    SendAllStatusRequest();
    allStatusRequest = false;
  }
  if (!active)
    firstTime = false;
  if (!firstTime) {
    if (pacing > kSlowPeriods) {
      pacing = 0;
      SendBkgdRefresh();
    }
  } else {
    for (int i = 0; i < kFirstSweepMessages && firstTime; ++i) SendBkgdRefresh();
    if (!firstTime && Active())
      SendInitStatEnd();
  }
  server->LegacyServerTrigger();
  return 0;
}

void LegacyBkgd::SayWhyItHoldsTheFrame() {
  if (!Active() || !bsp::kx7000InFrame() || saidWhy.exchange(true))
    return;
  const bsp::ControlCause cause = bsp::kx7000ControlCause();
  std::string why = TakenBecause(cause);
  if (cause == bsp::ControlCause::kLaterTable) {
    // Which change: a take, or a lock or protect the partner lacked.
    const std::string change = PartnerTable::Instance().ClaimedChange();
    if (!change.empty()) {
      if (!change.starts_with("take "))
        why = "this board took control of the frame: its table holds a later " +
              change.substr(0, change.find(' ')) + " than its partner's";
      why += " (" + change + ")";
    }
  }
  logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, 21, {why.c_str()});
}

void LegacyBkgd::SetFirstTime(std::uint32_t request) {
  outputIndex = 0;
  levelIndex = 0;
  firstTime = true;
  if (request != 0)
    sweepFor = request;
}

std::uint16_t LegacyBkgd::GetTimeSource() {
  (void)TimeKeeper::Instance();
  return lg::Hallo::kTimeSource;
}

inline LegacyBkgd::Message* LegacyBkgd::AllocateMessage() const {
  // Only the body's first `length` bytes leave: the header written here and each entry added
  // whole by AddEntry. The rest of the kilobyte is never read, and is not cleared.
  auto* m = new Message;
  lg::BodyHeader{lg::kResponseFlag, lg::kKindStatus, lg::kSubLogical, 0, 0}.encode(m->body);
  m->length = 0;
  m->code1 = lg::kCodeStatusChanged;
  m->code2 = lg::kCodeStatus;
  m->destination = formats::kGroupRouterStatus;
  return m;
}

inline bool LegacyBkgd::Enqueue(Message* message) {
  if (atOnce) {
    (void)server->SendMessage(message);
    return true;
  }
  if (server->AddMessage(message) != 0) {
    delete message;  // a full queue: the next refresh or change carries on
    ++counters.discarded;
    return false;
  }
  return true;
}

inline bool LegacyBkgd::Queue(Message* message, std::uint16_t& count, std::uint16_t code1) {
  // This board's own status goes out: heard back from the link, its records are no partner's.
  {
    rtos::LockGuard entries(Status::EntriesLock());
    PartnerTable::Instance().EndLastRecords();
  }
  message->code1 = code1;
  message->length = static_cast<std::uint16_t>(lg::statusBodyLength(count));
  message->body[6] = static_cast<std::uint8_t>(count >> 8);
  message->body[7] = static_cast<std::uint8_t>(count);
  count = 0;
  return Enqueue(message);
}

void LegacyBkgd::SendHello() {
  auto* m = new Message;
  std::memset(m->body, 0, sizeof m->body);
  lg::Hallo hallo;
  hallo.activeState = Active() ? lg::Hallo::kActive : lg::Hallo::kStandby;
  hallo.timeSource = GetTimeSource();
  hallo.ticks = static_cast<std::uint32_t>(rtos::tickGet());
  hallo.last = 0;
  hallo.encode(std::span<std::uint8_t, lg::kHalloSize>(m->body, lg::kHalloSize));
  m->length = lg::kHalloSize;
  m->code1 = lg::kCodeHallo;
  m->code2 = lg::kCodeHalloSecond;
  m->destination = formats::kGroupBoardStatus;
  if (Enqueue(m))
    ++counters.hallos;
}

void LegacyBkgd::SendAllStatusRequest() {
  auto* m = new Message;
  std::memset(m->body, 0, sizeof m->body);
  lg::encodeAllStatusRequest(std::span<std::uint8_t, lg::kAllStatusSize>(m->body, lg::kAllStatusSize),
                             PartnerTable::Instance().NewRequest());
  m->length = lg::kAllStatusSize;
  m->code1 = lg::kCodeStatus;
  m->code2 = lg::kCodeAllStatus;
  m->destination = formats::kGroupRequests;
  Enqueue(m);
}

void LegacyBkgd::SendInitStatEnd() {
  auto* m = new Message;
  std::memset(m->body, 0, sizeof m->body);
  // The end names the request the sweep began for and this table's stamp: the partner that
  // asked knows it has the whole table, and whether it is later than its own.
  lg::encodeInitStatusEnd(std::span<std::uint8_t, lg::kInitStatusEndSize>(m->body, lg::kInitStatusEndSize),
                          {sweepFor, status != nullptr ? status->TableStamp() : 0});
  m->length = lg::kInitStatusEndSize;
  m->code1 = lg::kCodeAllStatus;
  m->code2 = lg::kCodeStatus;
  m->destination = formats::kGroupRouterStatus;
  Enqueue(m);
}

bool LegacyBkgd::FindNextValidLevel(std::uint32_t startLevel) {
  const std::uint32_t levels = description->GetNoSystemLevels();
  if (levels == 0) {
    // Nothing to sweep: the first sweep ends at once rather than searching for ever.
    firstTime = false;
    return false;
  }
  if (levelIndex >= levels) {
    levelIndex = 0;
    outputIndex = 0;
  }
  for (;;) {
    if (description->GetMBoardNo(static_cast<std::uint16_t>(levelIndex)) == equivalentBoard)
      return true;
    if (++levelIndex >= levels) {
      levelIndex = 0;
      firstTime = false;
    }
    if (levelIndex == startLevel)
      return false;
  }
}

template <class Record>
void LegacyBkgd::AddEntry(Message& message, std::uint16_t& count, const Record& s, std::uint16_t input) {
  lg::StatusEntry{s.GetResponse(), static_cast<std::uint16_t>(s.GetStatus() & 0x0FFF),
                  s.GetLevel(),    s.GetOutput(),
                  input,           s.GetResponseCpid()}
      .encode(message.body + lg::kHeaderSize + count * lg::kStatusEntrySize);
  ++count;
}

void LegacyBkgd::AddToMessage(Message& message) {
  RCData record;
  record.SetLevel(static_cast<std::uint16_t>(levelIndex));
  record.SetOutput(static_cast<std::uint16_t>(outputIndex));
  // An output that carries a take, or is locked or protected without one.
  if (status->GetLogicalOutputStatus(record, !firstTime) != 0 || (record.GetStatus() & 0x0007) == 0)
    return;
  record.SetResponse(0);
  if (bkgdDebug != 0)
    rtos::shellPrintf("\nLegacyBkgd::AddToMessage AddToMessage(2) l %d i %d o %lu s = 0x%x", record.GetLevel(),
                      record.GetInput(), static_cast<unsigned long>(outputIndex), record.GetStatus());
  AddEntry(message, entries, record, (record.GetStatus() & 0x0001) != 0 ? record.GetInput() : 0xFFFF);
}

void LegacyBkgd::Increment() {
  if (++outputIndex >= outputs->GetLogicalOutputCount()) {
    outputIndex = 0;
    if (++levelIndex >= description->GetNoSystemLevels()) {
      levelIndex = 0;
      firstTime = false;
    }
  }
}

void LegacyBkgd::SendBkgdRefresh() {
  if (!Active())
    return;
  Message* m = AllocateMessage();
  entries = 0;
  if (outputIndex >= outputs->GetLogicalOutputCount())
    outputIndex = 0;
  const std::uint32_t startOutput = outputIndex, startLevel = levelIndex;
  const std::uint32_t count = outputs->GetLogicalOutputCount();
  // Every position is visited at most once per message, whatever the tables hold.
  const std::uint64_t positions = (static_cast<std::uint64_t>(count) + 1) * (description->GetNoSystemLevels() + 1);
  for (std::uint64_t step = 0; step <= positions; ++step) {
    if (!FindNextValidLevel(startLevel))
      break;
    // The outputs of this level that read without a take, lock or protect add nothing to the message: the walk
    // passes over them at once (to the level's end, or to where this message started), as it
    // would one by one.
    const std::uint32_t end = levelIndex == startLevel && startOutput > outputIndex ? startOutput : count;
    const std::uint32_t next = status->NextHeldOutput(static_cast<std::uint16_t>(levelIndex), outputIndex, end);
    if (next > outputIndex) {
      step += next - outputIndex - 1;
      if (next >= count) {
        outputIndex = count - 1;
        Increment();  // past the level's last output
      } else {
        outputIndex = next;
      }
      if (outputIndex == startOutput && levelIndex == startLevel)
        break;
      continue;
    }
    AddToMessage(*m);
    Increment();
    if (entries >= kMaxEntries || (outputIndex == startOutput && levelIndex == startLevel))
      break;
  }
  if (entries == 0) {
    delete m;
    return;
  }
  if (Queue(m, entries, lg::kCodeStatusRefresh))
    ++counters.refreshes;
}

void LegacyBkgd::SendStatusChanged(RouterStatusList& list) {
  if (!Active() || statusChangedBypass != 0 || !SetUp())
    return;
  auto& records = static_cast<RCDataList&>(list);
  const int count = std::clamp<int>(records.listCount, 0, RCDataList::kMaxEntries);
  if (statusChangedDebug != 0)
    rtos::shellPrintf("\nLegacyBkgd::SendStatusChanged list %d count %d", list.GetIndex(), count);
  // A list completes frames after it was sent on (a router that confirms late or never holds
  // it), and a later take of the same output may have been sent on meanwhile: what goes out is
  // each output's entry in the table now, never the list's own older copy. The list itself
  // stays as it is for its requester and the switch log.
  SendChanged(records.rcData, count, status != nullptr);
}

// `source`, an output's entry whose input is a tie line's, gets the source at the tie line's far
// end: followed from the entry as the caller read it, under the entries lock (a read of the
// table here would find that same entry again). Out of line: nearly no output carries a tie
// line's input.
[[gnu::noinline]] void LegacyBkgd::FollowTieLine(RCData& source) {
  PathManager::Instance()->FindPathUpLink(source);
  if (statusChangedDebug != 0)
    rtos::shellPrintf("\n  tie-line ll %d lo %d source %d", source.GetLevel(), source.GetOutput(), source.GetInput());
}

// The source at the far end of the tie line whose input the output of `r` carries, after it:
// followed from the entry just read for `r` (`read`: under the entries lock a read of the table
// again finds that same entry), under its status, response and holder; or from the table, where
// the list's own record went out. Out of line: nearly no output carries a tie line's input.
[[gnu::noinline]] void LegacyBkgd::AddFarEndSource(Message& m, std::uint16_t& n, const RCData& r, bool read) {
  if (read) {
    RCData source = r;
    FollowTieLine(source);
    AddEntry(m, n, source, source.GetInput());
    return;
  }
  RCData source;
  source.SetLevel(r.GetLevel());
  source.SetOutput(r.GetOutput());
  if (status->GetLogicalOutputStatus(source, true) != 0)
    return;
  source.SetResponse(r.GetResponse());
  source.SetResponseCpid(r.GetResponseCpid());
  if (statusChangedDebug != 0)
    rtos::shellPrintf("\n  tie-line ll %d lo %d source %d", source.GetLevel(), source.GetOutput(), source.GetInput());
  AddEntry(m, n, source, source.GetInput());
}

bool LegacyBkgd::SendSentStatus(const LegacyTaskInt::Address* outputs, int count, const Deliver& deliver,
                                bool held) {
  if (!Active())
    return false;
  if (statusChangedBypass != 0 || !SetUp() || count <= 0)
    return true;
  // The outputs' entries as the change wrote them (read once, by the change's keep): those of
  // a take, or all of a lock, protect or release, by their place in `outputs`.
  std::uint8_t told[RCDataList::kMaxEntries];
  static_assert(RCDataList::kMaxEntries <= 256);
  count = std::min(count, RCDataList::kMaxEntries);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    told[n] = static_cast<std::uint8_t>(i);
    n += held || (outputs[i].status & 0x0001) != 0 ? 1 : 0;
  }
  if (statusChangedDebug != 0)
    rtos::shellPrintf("\nLegacyBkgd::SendSentStatus %d records", n);
  if (n == 0)
    return true;
  // The one the queue's task is sending is older too: these leave after it, not before.
  server->SendPastTheQueue([&] {
    if (server->MessagesWaiting())
      BringWaitingUpToDate(outputs, told, n);
    Message m;
    lg::BodyHeader{lg::kResponseFlag, lg::kKindStatus, lg::kSubLogical, 0, 0}.encode(m.body);
    m.code1 = lg::kCodeStatusChanged;
    m.code2 = lg::kCodeStatus;
    m.destination = formats::kGroupRouterStatus;
    std::uint16_t entries = 0;
    const auto Add = [&](std::uint16_t level, std::uint16_t output, std::uint16_t input, std::uint16_t word,
                         std::uint16_t cpid) {
      lg::StatusEntry{0, static_cast<std::uint16_t>(word & 0x0FFF), level, output, input, cpid}.encode(
          m.body + lg::kHeaderSize + entries * lg::kStatusEntrySize);
      ++entries;
    };
    const auto Deliver = [&] {
      m.length = static_cast<std::uint16_t>(lg::statusBodyLength(entries));
      m.body[6] = static_cast<std::uint8_t>(entries >> 8);
      m.body[7] = static_cast<std::uint8_t>(entries);
      entries = 0;
      deliver(m);
      ++counters.statusChanged;
    };
    for (int i = 0; i < n; ++i) {
      const LegacyTaskInt::Address& t = outputs[told[i]];
      if (statusChangedDebug == 2)
        rtos::shellPrintf("\n  ll %d li %d lo %d s 0x%x", t.level, t.input, t.output, t.status);
      Add(t.level, t.output, (t.status & 0x0001) != 0 ? t.input : 0xFFFF, t.status, t.cpid);
      if (doPathStatus != 0 && inputs->TieLine(t.level, t.input)) {
        // A tie-line's change also carries the source at its far end, under the entry's status.
        RCData source;
        source.SetLevel(t.level);
        source.SetOutput(t.output);
        source.SetInput(t.input);
        source.SetStatus(t.status);
        FollowTieLine(source);
        Add(source.GetLevel(), source.GetOutput(), source.GetInput(), source.GetStatus(), t.cpid);
      }
      if (entries > kMaxEntries - 2)
        Deliver();
    }
    if (entries > 0)
      Deliver();
  });
  return true;
}

void LegacyBkgd::BringWaitingUpToDate(const LegacyTaskInt::Address* outputs, const std::uint8_t* told, int count) {
  server->ForEachWaiting([&](Message& waiting) {
    if (waiting.destination != formats::kGroupRouterStatus || waiting.body[2] != lg::kKindStatus ||
        waiting.body[3] != lg::kSubLogical)
      return;
    const int entries = std::min<int>(waiting.body[6] << 8 | waiting.body[7], kMaxEntries);
    for (int i = 0; i < entries; ++i) {
      std::uint8_t* at = waiting.body + lg::kHeaderSize + i * lg::kStatusEntrySize;
      const lg::StatusEntry e = lg::StatusEntry::decode(at);
      for (int k = 0; k < count; ++k) {
        const LegacyTaskInt::Address& t = outputs[told[k]];
        if (t.level == e.level && t.output == e.output && e.response == 0 && !inputs->TieLine(t.level, t.input)) {
          lg::StatusEntry{0, static_cast<std::uint16_t>(t.status & 0x0FFF), e.level, e.output, t.input, t.cpid}.encode(
              at);
          ++counters.waitingBroughtUpToDate;
          break;
        }
      }
    }
  });
}

inline void LegacyBkgd::SendChanged(const RCData* records, int count, bool current) {
  Message* m = AllocateMessage();
  std::uint16_t n = 0;
  bool queued = false;
  for (int i = 0; i < count; ++i) {
    RCData r = records[i];
    // An entry loaded while this board's crosspoint bus was a standby's (E_STANDBY) was
    // switched by nobody here, and the board may hold the frame by now, the take in its table
    // (carried by the partner, or driven from the table at the takeover). The output's status
    // is what the table holds, under the response of the take that put it there, never the
    // standby's refusal; an output of another board's level is that board's to report.
    const bool standbys = r.GetResponse() == E_STANDBY;
    if (standbys)
      r.SetResponse(E_OK);
    const bool read = current && status->CurrentEntry(r);
    if (r.GetResponse() == E_NOT_FOR_ME || (standbys && !read))
      continue;
    if (statusChangedDebug == 2)
      rtos::shellPrintf("\n  ll %d li %d lo %d s 0x%x", r.GetLevel(), r.GetInput(), r.GetOutput(), r.GetStatus());
    AddEntry(*m, n, r, (r.GetStatus() & 0x0001) != 0 ? r.GetInput() : 0xFFFF);
    // A tie-line's change also carries the source at its far end.
    if (doPathStatus != 0 && inputs->TieLine(r.GetLevel(), r.GetInput()))
      AddFarEndSource(*m, n, r, read);
    if (n > kMaxEntries - 2) {
      queued = Queue(m, n, lg::kCodeStatusChanged) || queued;
      ++counters.statusChanged;
      m = AllocateMessage();
    }
  }
  if (n > 0) {
    queued = Queue(m, n, lg::kCodeStatusChanged) || queued;
    ++counters.statusChanged;
  } else {
    delete m;
  }
  if (queued)
    server->LegacyServerTrigger();
}

void LegacyBkgd::SendRemoteStatusChanged(RouterStatus& entry) {
  if (!Active() || entry.GetResponse() == E_NOT_FOR_ME || !SetUp())
    return;
  Message* m = AllocateMessage();
  std::uint16_t n = 0;
  AddEntry(*m, n, entry, entry.GetInput());
  if (Queue(m, n, lg::kCodeStatusChanged)) {
    ++counters.statusChanged;
    server->LegacyServerTrigger();
  }
}

int LegacyBkgd::Show() {
  rtos::shellPrintf("LegacyBkgd ---------------------------------------------\n\n");
  rtos::shellPrintf("Hallo messages sent -------------------------%d\n", static_cast<int>(counters.hallos));
  rtos::shellPrintf("Logical Refreshes sent ----------------------%d\n", static_cast<int>(counters.refreshes));
  rtos::shellPrintf("Status Changed sent -------------------------%d\n", static_cast<int>(counters.statusChanged));
  // The shell's own task: the images only once the set-up is seen.
  const SwitcherDescriptionImage* shown = SetUp() ? description : nullptr;
  const unsigned long levels = shown != nullptr ? shown->GetNoSystemLevels() : 0;
  rtos::shellPrintf("Number of system levels %lu\n", levels);
  rtos::shellPrintf("Eqivalent board no = %d\n", shown != nullptr ? equivalentBoard : 0);
  rtos::shellPrintf("Board no for lev 10 = %d\n", shown != nullptr ? shown->GetMBoardNo(10) : 0xFFFF);
  rtos::shellPrintf("Messages discarded (send queue full) %d\n", static_cast<int>(counters.discarded));
  rtos::shellPrintf("Waiting status entries brought up to date %d\n",
                    static_cast<int>(counters.waitingBroughtUpToDate));
  return 0;
}

namespace {

int legacyBkgdShow() {
  LegacyBkgd* task = LegacyBkgd::Find();
  if (task == nullptr) {
    rtos::shellPrintf("legacyBkgdShow: the legacy background task is not running\n");
    return -1;
  }
  return task->Show();
}

int setFirstTime() {
  if (LegacyBkgd* task = LegacyBkgd::Find())
    task->SetFirstTime();
  return 0;
}

}  // namespace

void LegacyBkgd::CommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("legacyBkgdShow", "the legacy background: hallos, refreshes and status changes sent",
                    &legacyBkgdShow);
  shell.addFunction("setFirstTime", "send the whole status again from its beginning", &setFirstTime);
  shell.addVariable("statusChangedBypass", &statusChangedBypass);
  shell.addVariable("doPathStatus", &doPathStatus);
  shell.addVariable("bkgdDebug", &bkgdDebug);
  shell.addVariable("statusChangedDebug", &statusChangedDebug);
  PartnerTable::CommandsAdd();
}

}  // namespace rc
