#include "RouterControl/drivers/legacy/partnerCopies.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/rtosTypes.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace lg = formats::legacy;

namespace {

rtos::Mutex copiesInstanceMutex;
constexpr std::uint16_t kCopiesEvent = 21;  // "Reinitializing status because %s."

std::uint32_t NewCopiesLife() {
  std::random_device seed;
  std::uint32_t life = 0;
  while (life == 0) life = seed();
  return life;
}

// Numbers of one life compared across their wrap.
bool CopyBefore(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(a - b) < 0;
}

struct CopyBody {
  std::uint8_t bytes[lg::partnerCopyBodyLength(lg::kMaxPartnerCopyEntries)];
};

}  // namespace

PartnerCopies& PartnerCopies::MakeInstance() {
  rtos::LockGuard lock(copiesInstanceMutex);
  if (theCopies.load() == nullptr)
    theCopies.store(new PartnerCopies, std::memory_order_release);
  return *theCopies.load();
}

void PartnerCopies::Forget() {
  // The copies of a board restarted within one process live on (its tasks may still hold
  // them); what waited for them leaves, and the next life numbers its own.
  PartnerCopies* copies = theCopies.load();
  if (copies == nullptr)
    return;
  std::uint64_t held = 0;
  {
    rtos::LockGuard lock(copies->mutex_);
    copies->GiveUp(nullptr);
    held = copies->heldGate_;
    copies->takes_ = false;
    copies->partnerLife_ = 0;
    copies->expected_ = 1;
  }
  AnswerGate::CopiesHeld(held);
}

PartnerCopies::PartnerCopies(std::uint32_t life) : life_(life != 0 ? life : NewCopiesLife()) {}

void PartnerCopies::SetLink(Link link) {
  rtos::LockGuard lock(mutex_);
  link_ = &links_.emplace_back(std::move(link));
}

bool PartnerCopies::PartnerTakes() const {
  rtos::LockGuard lock(mutex_);
  return takes_;
}

void PartnerCopies::Copy(const std::uint8_t* entries, int count, std::uint32_t now) {
  count = std::clamp(count, 0, static_cast<int>(lg::kMaxPartnerCopyEntries));
  if (count == 0)
    return;
  CopyBody body;
  std::uint16_t length = 0;
  const Link* link = nullptr;
  bool wake = false;
  {
    rtos::LockGuard lock(mutex_);
    if (!link_->toGroup)
      return;
    link = link_;
    wake = takes_ && !CopyBefore(waiting_, next_) && link->wake;
    const std::uint32_t number = next_++;
    if (next_ == 0)
      next_ = 1;
    if (takes_ && next_ - waiting_ > kSlots) {
      // The partner holds back more copies than the board keeps: it does not keep up, and is
      // given up as a lost one would be (its table comes whole again with the next sweep).
      GiveUp("its partner fell more than 256 copies behind");
    }
    if (takes_) {
      Slot& slot = At(number);
      slot.number = number;
      slot.gate = AnswerGate::CopySent();
      slot.sentAt = slot.firstAt = now;
      slot.count = static_cast<std::uint16_t>(count);
      std::memcpy(slot.entries, entries, static_cast<std::size_t>(count) * lg::kStatusEntrySize);
      pending_.store(true, std::memory_order_release);
    } else {
      waiting_ = next_;
    }
    ++counters_.copies;
    lg::PartnerCopy{life_, takes_ ? waiting_ : number, number, number, static_cast<std::uint16_t>(count)}.encodeHeader(
        body.bytes);
    std::memcpy(body.bytes + lg::kPartnerCopyHeaderSize, entries, static_cast<std::size_t>(count) * lg::kStatusEntrySize);
    length = static_cast<std::uint16_t>(lg::partnerCopyBodyLength(static_cast<std::size_t>(count)));
  }
  link->toGroup(body.bytes, length);
  if (wake)
    link->wake();
}

template <class Send>
int PartnerCopies::Bodies(std::uint32_t from, std::uint32_t now, Send send) {
  int bodies = 0;
  std::uint32_t number = from;
  while (CopyBefore(number, next_) && bodies < kResendBodies) {
    CopyBody body;
    const std::uint32_t first = number;
    std::size_t entries = 0;
    while (CopyBefore(number, next_) && entries + At(number).count <= lg::kMaxPartnerCopyEntries) {
      Slot& slot = At(number);
      std::memcpy(body.bytes + lg::kPartnerCopyHeaderSize + entries * lg::kStatusEntrySize, slot.entries,
                  slot.count * lg::kStatusEntrySize);
      entries += slot.count;
      slot.sentAt = now;
      ++counters_.resent;
      ++number;
    }
    lg::PartnerCopy{life_, waiting_, first, number - 1, static_cast<std::uint16_t>(entries)}.encodeHeader(body.bytes);
    send(body, static_cast<std::uint16_t>(lg::partnerCopyBodyLength(entries)));
    ++bodies;
  }
  return bodies;
}

void PartnerCopies::GiveUp(const char* why) {
  if (CopyBefore(waiting_, next_) && why != nullptr && !saidLost_) {
    saidLost_ = true;
    logEvent(Severity::WARN, Component::LEGACY, Effects::OPERATIONS, kCopiesEvent, {why});
  }
  for (std::uint32_t n = waiting_; CopyBefore(n, next_); ++n) {
    heldGate_ = std::max(heldGate_, At(n).gate);
    ++counters_.givenUp;
  }
  waiting_ = next_;
  takes_ = false;
  pending_.store(false, std::memory_order_release);
}

void PartnerCopies::Acknowledged(const lg::PartnerAck& ack) {
  std::uint64_t held = 0;
  // What a gap sends again: as Tick, at most kResendBodies bodies, on the stack.
  CopyBody again[kResendBodies];
  std::uint16_t lengths[kResendBodies];
  int bodies = 0;
  const Link* link = nullptr;
  {
    rtos::LockGuard lock(mutex_);
    const bool present = (ack.flags & lg::PartnerAck::kPresent) != 0;
    if (ack.from == life_ || (!present && ack.life != life_))
      return;
    if (!takes_) {
      // The partner's first word (an acknowledgement, or its answer to the hallo): the copies
      // from the next on hold the answers.
      takes_ = true;
      waiting_ = next_;
      if (saidLost_) {
        saidLost_ = false;
        logEvent(Severity::INFO, Component::LEGACY, Effects::OPERATIONS, kCopiesEvent,
                 {"its partner acknowledges this board's copies again: its answers wait for them"});
      }
      return;
    }
    if (present || CopyBefore(ack.last, waiting_ - 1) || !CopyBefore(ack.last, next_))
      return;
    for (; !CopyBefore(ack.last, waiting_); ++waiting_) {
      heldGate_ = std::max(heldGate_, At(waiting_).gate);
      ++counters_.acknowledged;
    }
    held = heldGate_;
    pending_.store(CopyBefore(waiting_, next_), std::memory_order_release);
    if ((ack.flags & lg::PartnerAck::kGap) != 0 && CopyBefore(waiting_, next_) && ack.last != lastGapAck_) {
      // A copy came before one still missing there: those from the missing one on go again now,
      // once for each place the partner asks from.
      lastGapAck_ = ack.last;
      link = link_;
      Bodies(waiting_, rtos::tickGet(), [&](const CopyBody& body, std::uint16_t length) {
        again[bodies] = body;
        lengths[bodies++] = length;
      });
    }
  }
  if (link && link->toGroup) {
    for (int i = 0; i < bodies; ++i) link->toGroup(again[i].bytes, lengths[i]);
  }
  if (held != 0)
    AnswerGate::CopiesHeld(held);
}

int PartnerCopies::Tick(bool active, std::uint32_t now) {
  std::uint64_t held = 0;
  CopyBody again[kResendBodies];
  std::uint16_t lengths[kResendBodies];
  int bodies = 0;
  const Link* link = nullptr;
  int due = rtos::WAIT_FOREVER;
  {
    rtos::LockGuard lock(mutex_);
    if (!active && CopyBefore(waiting_, next_)) {
      // The frame is the partner's now: it holds the frame's table, and this board answers
      // nothing more of what it made.
      GiveUp(nullptr);
    } else if (CopyBefore(waiting_, next_)) {
      const Slot& oldest = At(waiting_);
      const std::uint32_t loss = static_cast<std::uint32_t>(kLossSeconds * rtos::sysClkRateGet());
      if (now - oldest.firstAt >= loss) {
        GiveUp("its partner acknowledged none of its copies for 2 s: this board answers without it");
      } else if (now - oldest.sentAt >= static_cast<std::uint32_t>(kResendTicks)) {
        link = link_;
        Bodies(waiting_, now, [&](const CopyBody& body, std::uint16_t length) {
          again[bodies] = body;
          lengths[bodies++] = length;
        });
        due = kResendTicks;
      } else {
        due = static_cast<int>(kResendTicks - (now - oldest.sentAt));
      }
    }
    held = heldGate_;
  }
  if (link && link->toGroup) {
    for (int i = 0; i < bodies; ++i) link->toGroup(again[i].bytes, lengths[i]);
  }
  AnswerGate::CopiesHeld(held);
  return due;
}

PartnerCopies::Verdict PartnerCopies::Receive(const lg::PartnerCopy& copy, bool fromPartner) {
  rtos::LockGuard lock(mutex_);
  if (!fromPartner || copy.life == life_) {
    ++counters_.others;
    return Verdict::kOther;
  }
  if (copy.life != partnerLife_) {
    // A new life of the partner: its copies count from the oldest it still waits for.
    partnerLife_ = copy.life;
    expected_ = copy.base;
  } else if (CopyBefore(expected_, copy.base)) {
    // The partner gave up copies this board never had (it answered them without): they come
    // with its table's next sweep.
    expected_ = copy.base;
  }
  if (CopyBefore(copy.last, expected_)) {
    ++counters_.again;
    return Verdict::kAgain;
  }
  if (CopyBefore(expected_, copy.first)) {
    ++counters_.missing;
    return Verdict::kMissing;
  }
  return Verdict::kApply;
}

void PartnerCopies::Applied(const lg::PartnerCopy& copy) {
  rtos::LockGuard lock(mutex_);
  counters_.applied += copy.last - expected_ + 1;
  expected_ = copy.last + 1;
}

lg::PartnerAck PartnerCopies::Acknowledgement(Verdict verdict) const {
  rtos::LockGuard lock(mutex_);
  return lg::PartnerAck{partnerLife_, expected_ - 1, verdict == Verdict::kMissing ? lg::PartnerAck::kGap : 0u, life_};
}

lg::PartnerAck PartnerCopies::Presence() const {
  rtos::LockGuard lock(mutex_);
  return lg::PartnerAck{partnerLife_, expected_ - 1, lg::PartnerAck::kPresent, life_};
}

void PartnerCopies::Show() const {
  std::uint32_t waiting = 0;
  bool takes = false;
  {
    rtos::LockGuard lock(mutex_);
    waiting = next_ - waiting_;
    takes = takes_;
  }
  rtos::shellPrintf("Partner copies sent -------------------------%lu\n", static_cast<unsigned long>(counters_.copies));
  rtos::shellPrintf("Partner copies acknowledged -----------------%lu\n",
                    static_cast<unsigned long>(counters_.acknowledged));
  rtos::shellPrintf("Partner copies sent again -------------------%lu\n", static_cast<unsigned long>(counters_.resent));
  rtos::shellPrintf("Partner copies given up (partner lost) ------%lu\n", static_cast<unsigned long>(counters_.givenUp));
  rtos::shellPrintf("Partner copies waiting for acknowledgement --%lu (%s)\n", static_cast<unsigned long>(waiting),
                    takes ? "the partner takes them" : "no partner takes them");
  rtos::shellPrintf("Partner's copies applied --------------------%lu\n", static_cast<unsigned long>(counters_.applied));
  rtos::shellPrintf("Partner's copies received again -------------%lu\n", static_cast<unsigned long>(counters_.again));
  rtos::shellPrintf("Partner's copies before a missing one -------%lu\n", static_cast<unsigned long>(counters_.missing));
  rtos::shellPrintf("Other boards' copies passed over ------------%lu\n", static_cast<unsigned long>(counters_.others));
  rtos::shellPrintf("Answers waiting --------------------------------%d (copies not yet held %llu, tickets %d)\n",
                    AnswerGate::Waiting(), static_cast<unsigned long long>(AnswerGate::CopiesOut()),
                    AnswerGate::Outstanding());
}

}  // namespace rc
