#pragma once
// The active board's numbered copies of its table's changes to its partner, and the partner's
// acknowledgements of them: how a board knows that its partner holds a change before it
// answers it.
//
// Every status message the active board sends its partner for a change it made (takes of every
// protocol and level, locks, protects and their releases: LegacyTaskInt::SendSentStatus) goes
// with a copy: the same status entries, numbered in the board's own life, to the status group.
// The partner applies a copy to its table and disk only in order, and acknowledges the last
// number it applied (to the status group; only the copies' sender reads it). Each copy the partner is known to take
// holds the answer gate (AnswerGate::CopySent) until its acknowledgement comes: an answer sent
// after a change leaves once the partner holds the change.
//
// A copy not acknowledged within kResendTicks is sent again, with those after it, as few
// bodies as their entries fit; a copy that came before one still missing (the partner's
// buffer was full, or a datagram lost) is not applied, and its acknowledgement asks for the
// missing ones at once. The partner's receive so never drops a copy silently: every gap is a
// resend, counted, and shown by legacyShow.
//
// The partner is known to take copies from its first acknowledgement (or its answer to this
// board's hallo) on. A partner that acknowledges nothing for kLossSeconds - the time in which
// the pair gives a hung board up - is given up: one event says so, the answers that waited
// leave, and copies go on without holding anything until it acknowledges again. A board that
// lost the frame gives its copies up at once (its partner holds the frame's table).
//
// Other boards' copies (another frame's pair, this board's own heard back) are passed over.
//
// Thread-safety: the copies' lock is a leaf: the directors copy under the status table's
// entries lock, the legacy task acknowledges and applies, the copies' task resends; nothing is
// sent and no gate is opened under it.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "RouterControl/core/util/shownCount.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/mutex.h"
#include "formats/legacyMessages.h"

namespace rc {

class PartnerCopies {
 public:
  static constexpr int kSlots = 256;         // copies waiting for their acknowledgement at most
  static constexpr int kResendTicks = 3;     // a copy unacknowledged this long is sent again
  static constexpr int kResendBodies = 8;    // bodies one resend sends at most
  static constexpr int kLossSeconds = 2;     // the partner acknowledging nothing this long is lost

  // Where copies and acknowledgements go: a body to the status group (the partner of a pair may
  // share the board's number and its address, so nothing else names it alone).
  struct Link {
    std::function<void(const std::uint8_t* body, std::uint16_t length)> toGroup;
    // Wakes the copies' task: a copy waits for its acknowledgement.
    std::function<void()> wake;
  };

  struct Counters {
    ShownCount copies = 0;        // copies numbered and sent
    ShownCount acknowledged = 0;  // copies the partner acknowledged
    ShownCount resent = 0;        // copies sent again
    ShownCount givenUp = 0;       // copies the board answered without, its partner lost
    ShownCount applied = 0;       // the partner's copies applied here
    ShownCount again = 0;         // the partner's copies that came again, applied before
    ShownCount missing = 0;       // the partner's copies that came before one missing
    ShownCount others = 0;        // copies of other boards passed over
  };

  // The board's copies (Instance); others of a life word of their own (tests; 0: a word drawn
  // at random, never 0).
  explicit PartnerCopies(std::uint32_t life = 0);
  static PartnerCopies& Instance() {
    if (PartnerCopies* copies = theCopies.load(std::memory_order_acquire)) [[likely]]
      return *copies;
    return MakeInstance();
  }
  // Forgets everything (a board restarted within one process); what waited leaves.
  static void Forget();

  void SetLink(Link link);
  // The board's life word in its copies (never 0).
  std::uint32_t Life() const { return life_; }

  // --- the active board ---
  // Copies `count` status entries (as a status update carries them) to the partner.
  void Copy(const std::uint8_t* entries, int count) { Copy(entries, count, rtos::tickGet()); }
  void Copy(const std::uint8_t* entries, int count, std::uint32_t now);
  // The partner's acknowledgement.
  void Acknowledged(const formats::legacy::PartnerAck& ack);
  // Sends again what is due, gives up a partner lost or a frame let go; the ticks until it is
  // due again (rtos::WAIT_FOREVER when nothing waits).
  int Tick(bool active) { return Tick(active, rtos::tickGet()); }
  int Tick(bool active, std::uint32_t now);
  // Whether the partner is known to take this board's copies.
  bool PartnerTakes() const;

  // --- the partner ---
  enum class Verdict { kApply, kAgain, kMissing, kOther };
  // What to do with a copy of board `source` (`fromPartner`: this board's partner): apply its
  // entries (then Applied), acknowledge it again, ask for the missing ones, or pass it over.
  Verdict Receive(const formats::legacy::PartnerCopy& copy, bool fromPartner);
  void Applied(const formats::legacy::PartnerCopy& copy);
  // The acknowledgement of the copies received so far.
  formats::legacy::PartnerAck Acknowledgement(Verdict verdict) const;
  // The answer to the active partner's hallo: there, taking copies.
  formats::legacy::PartnerAck Presence() const;

  Counters Count() const { return counters_; }
  void Show() const;

 private:
  // The board's copies, made on first use (MakeInstance) and never destroyed.
  static inline std::atomic<PartnerCopies*> theCopies{nullptr};
  static PartnerCopies& MakeInstance();

  struct Slot {
    std::uint32_t number = 0;
    std::uint64_t gate = 0;     // the copy's number in the answer gate
    std::uint32_t sentAt = 0;   // tick of its last send
    std::uint32_t firstAt = 0;  // tick of its first send
    std::uint16_t count = 0;
    std::uint8_t entries[formats::legacy::kMaxPartnerCopyEntries * formats::legacy::kStatusEntrySize];
  };
  // Bodies of the waiting copies from number `from`, as few as their entries fit, sent through
  // `body` (at most kResendBodies); the copies' sent ticks are `now`.
  template <class Send>
  int Bodies(std::uint32_t from, std::uint32_t now, Send body) REQUIRES(mutex_);
  void GiveUp(const char* why) REQUIRES(mutex_);
  Slot& At(std::uint32_t number) REQUIRES(mutex_) { return slots_[number % kSlots]; }

  mutable rtos::Mutex mutex_;
  // Every link set, kept for as long as the copies are (a board sets one as it starts): a send
  // takes the one set now under the lock and calls it outside the lock, with no count or copy of
  // its functions, while another may be set meanwhile. A deque, whose elements never move.
  std::deque<Link> links_ GUARDED_BY(mutex_) = std::deque<Link>(1);
  const Link* link_ GUARDED_BY(mutex_) = &links_.front();
  const std::uint32_t life_;
  std::uint32_t next_ GUARDED_BY(mutex_) = 1;     // the next copy's number
  std::uint32_t waiting_ GUARDED_BY(mutex_) = 1;  // the oldest copy not acknowledged
  std::uint64_t heldGate_ GUARDED_BY(mutex_) = 0;  // the gate number of the copies held or given up
  bool takes_ GUARDED_BY(mutex_) = false;         // the partner is known to take copies
  bool saidLost_ GUARDED_BY(mutex_) = false;
  std::uint32_t lastGapAck_ GUARDED_BY(mutex_) = 0;
  Slot slots_[kSlots] GUARDED_BY(mutex_);
  // The partner's copies, as received here.
  std::uint32_t partnerLife_ GUARDED_BY(mutex_) = 0;
  std::uint32_t expected_ GUARDED_BY(mutex_) = 1;
  std::uint32_t partnerSource_ GUARDED_BY(mutex_) = 0;
  Counters counters_;
  std::atomic<bool> pending_{false};
};

}  // namespace rc
