#pragma once
// How a board that is not active takes the frame's table from its active partner. It keeps its
// own stored table, the freshest it has, until it has received the partner's whole: while it
// receives, the partner's status records of this board's levels are kept aside, not applied.
// Its all-status request carries a request word of its own; the partner's sweep ends with an
// initial-status-end that names the request it began for and the partner's table stamp. When
// that names this board's request, the records kept are the partner's whole table, and:
// - this board's stamp is the greater and the kept records are not its own table (it holds
//   a later answered take the partner lacks): the board asks the frame for control (soft
//   activate), and the partner, once standby, takes this table; a board that has left the
//   switching (stopping for a reboot) asks nothing and keeps its own;
// - otherwise the kept records replace the table (when they are this board's own table, the
//   partner followed its takes whole: the frame stays where it is).
// A board that becomes active meanwhile runs on its own table and stops receiving; handed the
// frame at the partner's loss, it takes the partner's records kept so far (the part of its
// table that came, and its takes meanwhile) for the outputs they name.
// Handed the frame at the partner's loss, a board that received or followed the partner's
// table also takes the partner's records that it reads after it became active (sent before the
// loss, still unread), until its first change of its own or its first status of its own table
// sent (its own records, heard back from the link, would otherwise count as the partner's).
// A board that followed the partner's table stamps it then as followed in the partner's
// generation. A request both boards hear that the partner never read before its loss, and this
// board filed as the standby, is in this board's table (see StandbyTook): the new active board
// drives it with the rest, so it is this board's take of its own generation, stamped so, and
// the other frames' followers owe it (a returning partner then takes this table, not its own
// older one).
// A board that asks the frame for its later table holds its panels' answers back (a ticket of
// the answer gate) until, the frame its own, its table has gone to the partner: nothing it
// answers as the frame's new active board leaves before the change it claimed the frame for.
// Only a board that took the partner's table follows the active board's status of its own
// levels from then on: before its first request, while its claim for the frame is granted and
// once it has left the switching, the partner's records of those levels change nothing (its own
// table stands). A claim the frame has not granted within the patience begins receiving again.
//
// Thread-safety: guarded by the status table's entries lock (Status::EntriesLock), under which
// the legacy task, the legacy background and the directors' own changes (BeforeOwnChange) call
// it; the claim's answer ticket, which the legacy task takes and the background hands back, is
// guarded the same. Follows is read outside it (an atomic).

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "RouterControl/core/records/rcData.h"
#include "RouterControl/routing/status/status.h"
#include "formats/legacyMessages.h"

namespace rc {

class LogicalStatus;

class PartnerTable {
 public:
  // A request asked again when no whole table came for this many background periods.
  static constexpr int kPatiencePeriods = 5;

  static PartnerTable& Instance() { return made != nullptr ? *made : Make(); }
  // Forgets everything (a board restarted within one process).
  static void Forget();

  // Starts receiving the partner's table: at the board's start, and when the frame passed to
  // the partner. The background sends an all-status request for it.
  void Begin() REQUIRES(Status::EntriesLock());
  bool Receiving() const REQUIRES(Status::EntriesLock()) { return receiving_; }
  // True once the board holds the partner's table and follows the active board's status.
  // (Read by the serial router driver's replies too, outside the work lock.)
  bool Follows() const { return following_.load(); }
  // Called with the board's redundancy state as the tasks see it: a board that became active
  // stops receiving (its own table stands, but for the partner's records kept so far where the
  // frame came at the partner's loss, which `status` takes); one that lost control begins again.
  void Observe(bool active, LogicalStatus* status = nullptr) REQUIRES(Status::EntriesLock()) {
    // Inline: every change of the table asks it. An active board that was active already and
    // holds nothing of its partner's (neither receiving nor following its table, claiming the
    // frame, nor holding takes of its own as the standby) has nothing here to change.
    if (active && wasActive_ && !receiving_ && !following_.load(std::memory_order_relaxed) && !claiming_ &&
        standbyTakes_.empty())
      return;
    ObserveChange(active, status);
  }
  // True once after Begin or when the patience ran out (for the partner's table, or for the
  // frame this board claimed): an all-status request is due.
  bool RequestDue() REQUIRES(Status::EntriesLock());
  // The word of a new all-status request of this board (never 0).
  std::uint32_t NewRequest() REQUIRES(Status::EntriesLock());
  bool IsOwnRequest(std::uint32_t word) const REQUIRES(Status::EntriesLock()) { return word != 0 && word == request_; }

  // A status record of one of this board's levels from the active board, while receiving.
  void Keep(const RCData& record) REQUIRES(Status::EntriesLock());
  // True while the board, handed the frame at its partner's loss, takes the partner's last
  // records (see above).
  bool TakesLastRecords() const REQUIRES(Status::EntriesLock()) { return lastRecords_; }
  // A record of this board's levels from the partner, read while TakesLastRecords: it
  // replaces the board's own where they differ (one event 21 says so).
  void TakeLastRecord(LogicalStatus& status, RCData& record) REQUIRES(Status::EntriesLock());
  // The board changed its table or sent its status: no more of the partner's records count.
  void EndLastRecords() REQUIRES(Status::EntriesLock()) { lastRecords_ = false; }
  // A take this board made in its own table while it was the standby (a request both boards
  // hear, loaded as a standby's: its crosspoint bus refused it, its table holds it): the
  // partner's own record of the output has yet to say what the frame did.
  void StandbyTook(std::uint16_t level, std::uint16_t output) REQUIRES(Status::EntriesLock());
  // The partner's record of the output came: the table holds what the partner reported.
  void PartnerReported(std::uint16_t level, std::uint16_t output) REQUIRES(Status::EntriesLock()) {
    standbyTakes_.erase({level, output});
  }
  enum class Outcome { kIgnored, kTaken, kOwnIsLater, kOwnKept };
  // The partner's initial-status-end. kTaken: the table was replaced by the records kept;
  // kOwnIsLater: the board's own table holds the later take and the frame is asked for;
  // kOwnKept: likewise, but the board has left the switching (it stops): its table is kept
  // and nothing asked.
  Outcome End(const formats::legacy::InitStatusEnd& end, LogicalStatus& status) REQUIRES(Status::EntriesLock());

  int Show() const;
  static void CommandsAdd();
  // The change this board's table held that its partner's lacked when it last asked the frame
  // for its own ("take of level 0 output 1 input 6, panel 3"); empty when it never asked.
  std::string ClaimedChange() const;
  // The answer gate's ticket of a claim granted or given up (0: none), handed over once: the
  // caller returns it once the board's table has gone to its partner.
  std::uint64_t TakeClaimTicket() REQUIRES(Status::EntriesLock());

 private:
  // The board's table, made on first use (under the status table's entries lock, as every use).
  static inline PartnerTable* made = nullptr;
  static PartnerTable& Make();
  // True when `record` says otherwise of its output than this board's table.
  static bool Differs(LogicalStatus& status, const RCData& record);
  void SayPartnersRecordsReplacedOwn() REQUIRES(Status::EntriesLock());
  // Handed the frame at the partner's loss: the takes of StandbyTook are this board's own.
  void CarryStandbyTakes(LogicalStatus* status, std::uint32_t generation) REQUIRES(Status::EntriesLock());

  // Observe, where something may change.
  void ObserveChange(bool active, LogicalStatus* status) REQUIRES(Status::EntriesLock());
  bool receiving_ GUARDED_BY(Status::EntriesLock()) = false;
  bool requestDue_ GUARDED_BY(Status::EntriesLock()) = false;
  bool wasActive_ GUARDED_BY(Status::EntriesLock()) = false;
  std::atomic<bool> following_{false};
  bool claiming_ GUARDED_BY(Status::EntriesLock()) = false;      // the frame asked for this board's later table, not yet granted
  bool lastRecords_ GUARDED_BY(Status::EntriesLock()) = false;   // handed the frame at the partner's loss, before its own change
  bool saidReplaced_ GUARDED_BY(Status::EntriesLock()) = false;  // event 21 said the partner's records replaced this board's
  int periodsWaiting_ GUARDED_BY(Status::EntriesLock()) = 0;
  std::uint32_t request_ GUARDED_BY(Status::EntriesLock()) = 0;
  std::uint32_t requests_ GUARDED_BY(Status::EntriesLock()) = 0;
  std::map<std::pair<std::uint16_t, std::uint16_t>, RCData> kept_ GUARDED_BY(Status::EntriesLock());  // by level and output
  std::uint32_t taken_ GUARDED_BY(Status::EntriesLock()) = 0;
  std::uint32_t claimed_ GUARDED_BY(Status::EntriesLock()) = 0;
  std::uint32_t ignored_ GUARDED_BY(Status::EntriesLock()) = 0;
  std::string claimedChange_ GUARDED_BY(Status::EntriesLock());
  std::uint64_t claimTicket_ GUARDED_BY(Status::EntriesLock()) = 0;  // held from the claim until the table has gone out
  // The outputs (level, output) of StandbyTook the partner has not reported since.
  std::set<std::pair<std::uint16_t, std::uint16_t>> standbyTakes_ GUARDED_BY(Status::EntriesLock());
};

int partnerTableShow();

}  // namespace rc
