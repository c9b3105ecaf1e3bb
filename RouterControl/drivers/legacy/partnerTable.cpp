#include "RouterControl/drivers/legacy/partnerTable.h"

#include <random>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/drivers/legacy/followerCatchUp.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/observers/logicalStatus.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

namespace {

constexpr std::uint16_t kReinitializing = 21;       // "Reinitializing status because %s."
constexpr std::uint16_t kStandbySynchronizes = 22;  // "Standby board, status will synchronize with the master."

}  // namespace

PartnerTable& PartnerTable::Make() {
  made = new PartnerTable;
  return *made;
}

void PartnerTable::Forget() {
  std::uint64_t ticket = 0;
  if (made != nullptr) {
    rtos::LockGuard entries(Status::EntriesLock());
    ticket = made->TakeClaimTicket();
  }
  AnswerGate::Kept(ticket);
  delete made;
  made = nullptr;
}

void PartnerTable::Begin() {
  // A claim that was not granted holds no answer back any longer.
  AnswerGate::Kept(TakeClaimTicket());
  receiving_ = true;
  following_ = false;
  claiming_ = false;
  requestDue_ = true;
  periodsWaiting_ = 0;
  kept_.clear();
  standbyTakes_.clear();
}

bool PartnerTable::Differs(LogicalStatus& status, const RCData& record) {
  RCData own;
  own.SetLevel(record.GetLevel());
  own.SetOutput(record.GetOutput());
  return status.GetLogicalOutputStatus(own, false) != 0 ||
         (own.GetStatus() & 0x0FFF) != (record.GetStatus() & 0x0FFF) || own.GetInput() != record.GetInput() ||
         own.GetResponseCpid() != record.GetResponseCpid();
}

void PartnerTable::SayPartnersRecordsReplacedOwn() {
  if (saidReplaced_)
    return;
  saidReplaced_ = true;
  logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, kReinitializing,
           {"the partner's status records that came before it was lost are the frame's, and they replaced this "
            "board's"});
}

void PartnerTable::ObserveChange(bool active, LogicalStatus* status) {
  // Handed the frame at the partner's loss, a board that held or was receiving the partner's
  // table takes the partner's last records still to come (sent before its loss, not yet read)
  // until its own first change.
  const bool handedAtLoss = active && !wasActive_ && bsp::kx7000ControlCause() == bsp::ControlCause::kPartnerLost;
  if (handedAtLoss) {
    lastRecords_ = following_ || receiving_;
    saidReplaced_ = false;
  }
  if (handedAtLoss && following_) {
    // The board holds the frame's table as the partner left it: it is stamped as followed in
    // the partner's generation, the one before this board's. A partner killed while it wrote a
    // take (its stamp on the disk then the followed one) takes this table on its return.
    PersistentStatus* persistent = PersistentStatus::Current();
    const std::uint32_t generation = bsp::kx7000FrameGeneration();
    if (persistent != nullptr && generation > 0 && 2 * (generation - 1) > persistent->Stamp())
      persistent->SetStamp(2 * (generation - 1));
    CarryStandbyTakes(status, generation);
  }
  if (active && receiving_) {
    // The frame came to this board before the partner's table did: it runs on its own. Where
    // the partner was the frame's last active board, its table was the frame's, and the
    // crosspoints and status reports now go back to this board's older one. No panel asked for
    // that: the log says what it is. (A board of a frame of its own, or one that was active
    // last, runs on the frame's own table.)
    if (bsp::kx7000StatusFromPartner())
      logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, kReinitializing,
               {"the frame came to this board before its partner's table, and it runs on the table it saved"});
    // Handed over at the partner's loss, the frame was the partner's up to now: what came of its
    // table, and the takes it sent on meanwhile, is what its routers and other frames' followers
    // carry, newer than the saved table, and those outputs take it. A frame this board asked
    // for its own later table (or at its start, or took alone) keeps that table whole: the
    // partner's records are the older ones there.
    if (status != nullptr && bsp::kx7000ControlCause() == bsp::ControlCause::kPartnerLost) {
      for (auto& [at, record] : kept_) {
        if (!Differs(*status, record))
          continue;
        status->SetLogicalOutputStatus(record);
        SayPartnersRecordsReplacedOwn();
      }
    }
    receiving_ = false;
    requestDue_ = false;
    kept_.clear();
  }
  if (active) {
    following_ = false;
    claiming_ = false;
    standbyTakes_.clear();
  } else {
    lastRecords_ = false;
    if (wasActive_)
      Begin();
  }
  wasActive_ = active;
}

void PartnerTable::StandbyTook(std::uint16_t level, std::uint16_t output) {
  if (following_)
    standbyTakes_.insert({level, output});
}

void PartnerTable::CarryStandbyTakes(LogicalStatus* status, std::uint32_t generation) {
  if (standbyTakes_.empty() || status == nullptr)
    return;
  // The takes are this board's of its own generation now: a partner back with its older table
  // takes this one, as it would after any take this board answered.
  if (PersistentStatus* persistent = PersistentStatus::Current())
    persistent->StampAnsweredRequest(generation);
  FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
  int carried = 0;
  for (const auto& [level, output] : standbyTakes_) {
    RCData record;
    record.SetLevel(level);
    record.SetOutput(output);
    if (status->GetLogicalOutputStatus(record, false) != 0 || (record.GetStatus() & 0x0001) == 0)
      continue;
    catchUp.PartnerTook(record);  // the other frames' followers owe it from now
    ++carried;
  }
  if (carried > 0)
    rtos::logMsg("PartnerTable: %d takes this board filed as the standby, which its partner never reported, are "
                 "carried as this board's own\n",
                 carried);
}

void PartnerTable::TakeLastRecord(LogicalStatus& status, RCData& record) {
  if (!lastRecords_ || !Differs(status, record))
    return;
  status.SetLogicalOutputStatus(record);
  SayPartnersRecordsReplacedOwn();
}

bool PartnerTable::RequestDue() {
  if (receiving_ && !requestDue_ && ++periodsWaiting_ >= kPatiencePeriods)
    requestDue_ = true;
  // A claim the frame never granted (the partner kept it): the tables are compared again.
  if (claiming_ && ++periodsWaiting_ >= kPatiencePeriods)
    Begin();
  if (!requestDue_)
    return false;
  requestDue_ = false;
  periodsWaiting_ = 0;
  return true;
}

std::uint32_t PartnerTable::NewRequest() {
  if (requests_ == 0) {
    // Two boards of one frame may share a board number: their words differ by chance, not by
    // number, and so do a board's words from one life to the next.
    std::random_device seed;
    requests_ = seed();
  }
  if (++requests_ == 0)
    ++requests_;
  request_ = requests_;
  return request_;
}

void PartnerTable::Keep(const RCData& record) {
  kept_[{record.GetLevel(), record.GetOutput()}] = record;
}

PartnerTable::Outcome PartnerTable::End(const formats::legacy::InitStatusEnd& end, LogicalStatus& status) {
  if (!receiving_ || !IsOwnRequest(end.request)) {
    // A sweep for another request (or the partner's own start) may have begun before this
    // board listened: the board asks for its own at the next period.
    ++ignored_;
    requestDue_ = receiving_;
    return Outcome::kIgnored;
  }
  receiving_ = false;
  requestDue_ = false;
  std::vector<RCData> records;
  records.reserve(kept_.size());
  for (const auto& [at, record] : kept_) records.push_back(record);
  kept_.clear();
  // The active board keeps the frame unless this board's table holds a strictly later take:
  // equal stamps say that neither table holds a take the other lacks, and the roles the pair's
  // start gave stand. A greater own stamp says only that this board answered the generation's
  // takes while the partner followed them: a partner that followed them all (it took this
  // board's whole table and every take after it) holds the same table, and the frame stays
  // where it is.
  const std::uint32_t own = status.TableStamp();
  std::string change;
  const bool ownIsLater = end.stamp < own && status.HoldsTakeBeyond(records, &change);
  if (!ownIsLater) {
    // The partner's table is the frame's: this board now holds it, stamped as followed, and
    // follows the active board's status from here on. Said here, once the tables are compared
    // and the board is the standby, and not at its start: a board that sees its partner active
    // then may still take the frame (its own table the later) or be handed it. Where the
    // partner's table differs from the board's own, the change is no panel's take either.
    logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, kStandbySynchronizes);
    if (!status.HoldsTable(records))
      logEvent(Severity::INFO, Component::ROUTER, Effects::OPERATIONS, kReinitializing,
               {"the partner's table, the frame's, replaced this board's"});
    status.ReplaceTable(records, end.stamp & ~1u);
    standbyTakes_.clear();
    following_ = true;
    ++taken_;
    return Outcome::kTaken;
  }
  if (!bsp::kx7000RedundancyEnabled()) {
    // A board stopping for its reboot has given the frame up for good: it asks for nothing
    // and keeps its own table, which its next start compares again.
    return Outcome::kOwnKept;
  }
  // This board's own table holds the later answered take: the frame is asked for, and the
  // partner takes this table once it is the standby.
  ++claimed_;
  claiming_ = true;
  claimedChange_ = change;
  AnswerGate::Kept(claimTicket_);
  claimTicket_ = AnswerGate::Accept();
  periodsWaiting_ = 0;
  bsp::kx7000SoftActivateFor(bsp::ControlCause::kLaterTable);
  return Outcome::kOwnIsLater;
}

std::uint64_t PartnerTable::TakeClaimTicket() {
  const std::uint64_t ticket = claimTicket_;
  claimTicket_ = 0;
  return ticket;
}

std::string PartnerTable::ClaimedChange() const {
  rtos::LockGuard entries(Status::EntriesLock());
  return claimedChange_;
}

int PartnerTable::Show() const {
  // Read under the status table's entries lock, under which the legacy tasks and the directors
  // change the partner's table, and printed after it.
  bool receiving, following;
  std::uint32_t request, taken, claimed, ignored;
  std::size_t kept;
  {
    rtos::LockGuard entries(Status::EntriesLock());
    receiving = receiving_;
    following = following_;
    request = request_;
    kept = kept_.size();
    taken = taken_;
    claimed = claimed_;
    ignored = ignored_;
  }
  if (receiving)
    rtos::shellPrintf("Partner table: receiving for request 0x%08lx, %d records kept\n",
                      static_cast<unsigned long>(request), static_cast<int>(kept));
  else
    rtos::shellPrintf("Partner table: idle\n");
  const PersistentStatus* persistent = PersistentStatus::Current();
  const std::uint32_t stamp = persistent != nullptr ? persistent->Stamp() : 0;
  rtos::shellPrintf("Table stamp %lu: generation %lu, %s\n", static_cast<unsigned long>(stamp),
                    static_cast<unsigned long>(stamp / 2), (stamp & 1) != 0 ? "answered here" : "followed");
  rtos::shellPrintf("Frame generation %lu\n", static_cast<unsigned long>(bsp::kx7000FrameGeneration()));
  rtos::shellPrintf("Tables taken whole from the partner %lu\n", static_cast<unsigned long>(taken));
  rtos::shellPrintf("Frame asked for a later own table %lu\n", static_cast<unsigned long>(claimed));
  // A board that has just lost the frame neither receives nor follows until its tasks see it.
  rtos::shellPrintf("Follows the active board's status: %s\n", following ? "yes" : "no");
  rtos::shellPrintf("Sweep ends for other requests %lu\n", static_cast<unsigned long>(ignored));
  return 0;
}

int partnerTableShow() {
  return PartnerTable::Instance().Show();
}

void PartnerTable::CommandsAdd() {
  rtos::Shell::instance().addFunction(
      "partnerTableShow", "the table taken from the active partner and the table's stamp", &partnerTableShow);
}

}  // namespace rc
