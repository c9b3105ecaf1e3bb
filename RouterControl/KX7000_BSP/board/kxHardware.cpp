#include "RouterControl/KX7000_BSP/board/kxHardware.h"

#include <algorithm>

#include "RouterControl/KX7000_BSP/bcd.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"

namespace bsp {
namespace {

constexpr std::uint16_t kCauseRedundancy = 0x0200;
constexpr std::uint16_t kCauseSyncMissing = KxHardware::kCauseSyncMissing;
constexpr std::uint16_t kCauseTimecode = 0x2000;
constexpr std::uint16_t kCauseSync = KxHardware::kCauseSync;
constexpr std::uint16_t kCauses = kCauseRedundancy | kCauseSyncMissing | kCauseTimecode | kCauseSync;
constexpr int kWatchdogUnitMs = 18;

}  // namespace

KxHardware& KxHardware::FirstInstance() {
  static KxHardware board;
  made_.store(&board, std::memory_order_release);
  return board;
}

void KxHardware::PowerOn(const Config& config) {
  // The old arbiter ends after the guard: its partner watch may be waiting for the guard.
  std::unique_ptr<FrameArbiter> old;
  IntGuard lock;
  if (watchdog_ && hostRunning()) {
    hostTimerCancel(watchdog_);
  }
  watchdog_ = nullptr;  // host objects belong to one run of the host
  old = std::move(arbiter_);
  config_ = config;
  reg220_ = reg222_ = takeStatus_ = enables_ = causes_ = reg228_ = control_ = tcLow_ = tcHigh_ = 0;
  window_.fill(0);
  loadedNs_.fill(0);
  executing_ = takeDoneBank_ = -1;
  irq_.fill(nullptr);
  pendingIrqs_ = 0;
  syncPresent_ = true;
  field1_ = false;
  fieldCount_ = frameCount_ = activeSince_ = 0;
  firstFieldNs_ = fieldPeriodNs_ = 0;
  std::fill(std::begin(tc_), std::end(tc_), 0);
  tcRunning_ = tcFrozen_ = false;
  buttons_ = 0;
  matrix_.Clear();
  watchdogExpiries_ = 0;
  watchdogDeadlineNs_ = 0;
  inReset_ = false;
  arbiter_ = std::make_unique<FrameArbiter>(config.frameFile, config.slot);
  view_ = arbiter_->Poll();
  partnerWasActiveLast_ = arbiter_->LastActive() == (arbiter_->Slot() ^ 1);
  startHolderIsPartner_ = InFrame() && FrameArbiter::StartHolder(arbiter_->LastActive()) != arbiter_->Slot();
  // The partner's death is seen at once, not at the next field's poll. Not on virtual time:
  // there the next field's poll sees it, at the same tick in every run.
  if (!hostClockIsVirtual()) {
    arbiter_->WatchPartner([this] {
      if (hostRunning()) {
        PollFrame();
      }
    });
  }
}

int KxHardware::Slot() const {
  return arbiter_ ? arbiter_->Slot() : config_.slot;
}

bool KxHardware::TwoFields() const {
  return (reg228_ & 0x7) != 6;
}

int KxHardware::FrameRate() const {
  switch (reg228_ & 0x7) {
    case 1:
    case 5:
      return 25;
    case 6:
      return 60;
    default:
      return 30;
  }
}

bool KxHardware::DropFrame() const {
  return tcLow_ & 0x0040;
}

std::uint16_t KxHardware::In16(std::uint16_t port) {
  IntGuard lock;
  if (!config_.present) {
    return 0xFFFF;  // nothing answers on the bus
  }
  switch (port) {
    case kPortBoard:
      if (reg220_ & 0x0002) {
        return static_cast<std::uint16_t>((reg220_ & 0x00FF) | ((config_.fpgaRevision & 0x7F) << 8) | 0x8000);
      }
      return static_cast<std::uint16_t>((reg220_ & 0x00FF) | (1 << 8));
    case kPortXptCfg:
      return reg222_;
    case kPortTake:
      return takeStatus_;
    case kPortIntr:
      return static_cast<std::uint16_t>(causes_ | (enables_ & ~kCauses));
    case kPortSyncCfg:
      return reg228_;
    case kPortControl: {
      causes_ &= ~(kCauseSync | kCauseSyncMissing);
      // A board whose watchdog ran out is in reset: it reads no role of its frame (its
      // partner has been handed the frame), so it acts on nothing before the reset ends it.
      const bool reset = WatchdogResets();
      std::uint16_t status = 0;
      if (field1_) {
        status |= 0x0001;
      }
      if (Slot() == 1) {
        status |= 0x0010;
      }
      if (view_.remoteActive) {
        status |= 0x0020;
      }
      if (view_.state == FrameArbiter::kRelinquish && !reset) {
        status |= 0x0040;
      }
      if (!reset) {
        status |= static_cast<std::uint16_t>(view_.state << 8);
      }
      // Button state bit 0 is status bit 13, bit 1 bit 12, bit 2 bit 11, bit 3 bit 10.
      for (int b = 0; b < 4; ++b) {
        if (buttons_ & (1u << b)) {
          status |= static_cast<std::uint16_t>(1u << (13 - b));
        }
      }
      return status;
    }
    case kPortTcLow:
      causes_ &= ~kCauseTimecode;
      return tcLow_;
    case kPortTcHigh:
      return tcHigh_;
    default:
      return 0xFFFF;
  }
}

void KxHardware::Out16(std::uint16_t port, std::uint16_t value) {
  IntGuard lock;
  if (!config_.present) {
    return;
  }
  switch (port) {
    case kPortBoard:
      reg220_ = value;
      break;
    case kPortXptCfg:
      reg222_ = value;
      break;
    case kPortTake:
      if (value & 0x0004) {
        executing_ = value & 0x3;
      }
      break;
    case kPortIntr:
      enables_ = static_cast<std::uint16_t>(value & ~kCauses);
      causes_ &= static_cast<std::uint16_t>(~(value & kCauseRedundancy));  // written back: acknowledged
      break;
    case kPortSyncCfg:
      WatchdogWrite(value);
      break;
    case kPortControl:
      control_ = value;
      // A board not powered on yet (a stop during its start) has no frame to tell.
      if (arbiter_) {
        ApplyView(arbiter_->WriteControl(value));
      }
      break;
    default:
      break;
  }
}

void KxHardware::NoteLoaded(std::uint32_t physicalAddress, int count) {
  if (physicalAddress < kBankWindow || count <= 0) {
    return;
  }
  const std::uint64_t now = hostMonotonicNs();
  IntGuard lock;
  for (std::size_t at = (physicalAddress - kBankWindow) / 8, end = at + static_cast<std::size_t>(count);
       at < end && at < loadedNs_.size(); ++at) {
    loadedNs_[at] = now;
  }
}

void KxHardware::IntConnect(int irq, std::function<void()> routine) {
  IntGuard lock;
  irq_[irq & 15] = std::move(routine);
}

void KxHardware::Raise(int irq) {
  pendingIrqs_ |= static_cast<std::uint16_t>(1u << irq);
  if (depth_ == 0) {
    Deliver();
  }
}

// Runs pending interrupts until none is left; an interrupt raised by interrupt
// code waits for the running routine to return, as the controller would.
void KxHardware::Deliver() {
  while (pendingIrqs_) {
    int irq = __builtin_ctz(pendingIrqs_);
    pendingIrqs_ &= static_cast<std::uint16_t>(~(1u << irq));
    if (irq == kIrqBoardStatus && !(causes_ & kCauses)) {
      continue;
    }
    auto routine = irq_[irq];
    if (!routine) {
      continue;
    }
    ++depth_;
    hostIntRun(routine);
    --depth_;
  }
}

void KxHardware::ApplyView(FrameArbiter::View view) {
  bool changed = view.state != view_.state;
  if (changed && view.state == FrameArbiter::kActive)
    activeSince_ = frameCount_;
  view_ = view;
  if (changed) {
    causes_ |= kCauseRedundancy;
    Raise(kIrqBoardStatus);
  }
}

void KxHardware::PollFrame() {
  IntGuard lock;
  if (arbiter_) {
    ApplyView(arbiter_->Poll());
  }
}

void KxHardware::SyncPulse() {
  IntGuard lock;
  if (!arbiter_) {
    return;
  }
  ApplyView(arbiter_->Poll());
  ++fieldCount_;
  bool frameStart = TwoFields() ? (field1_ = !field1_) : (field1_ = true);
  if (syncPresent_) {
    if (frameStart) {
      ++frameCount_;
    }
    causes_ |= kCauseSync;
    if (frameStart && tcRunning_) {
      if (!tcFrozen_) {
        AdvanceTimecode();
      }
      causes_ |= kCauseTimecode;
    }
  } else {
    causes_ |= kCauseSyncMissing;
  }
  Raise(kIrqBoardStatus);
}

void KxHardware::CompleteTakes() {
  IntGuard lock;
  if (executing_ < 0) {
    return;
  }
  int bank = executing_;
  executing_ = -1;
  std::uint16_t flags = 0;
  std::uint16_t* e = Window(kBankWindow + bank * kBankBytes);
  CrosspointMatrix::Moments moments;
  moments.executedNs = hostMonotonicNs();
  moments.fieldNs = fieldPeriodNs_ == 0 || fieldCount_ == 0 ? 0 : firstFieldNs_ + (fieldCount_ - 1) * fieldPeriodNs_;
  moments.frameStart = field1_;
  const std::size_t firstElement = static_cast<std::size_t>(bank) * kBankBytes / 8;
  for (int i = 0; i < 401 && !(e[0] & 0x0080); ++i, e += 4) {
    moments.loadedNs = loadedNs_[firstElement + static_cast<std::size_t>(i)];
    auto fault = matrix_.Execute(frameCount_, e[0], e[1], e[2], e[3], moments);
    if (fault == CrosspointMatrix::Fault::kUnconfirmed) {
      e[0] |= 0x8040;
      flags |= 0xC000;
    } else if (fault == CrosspointMatrix::Fault::kNotAsserted) {
      e[0] |= 0x8040;
      flags |= 0xA000;
    }
  }
  takeStatus_ = static_cast<std::uint16_t>(flags | bank);
  Raise(kIrqTakeDone);
}

void KxHardware::SyncInLoad() {
  --syncInNextLoads_;
  SyncPulse();
}

void KxHardware::Field() {
  SyncPulse();
  CompleteTakes();
}

void KxHardware::SetFieldTimes(std::uint64_t firstNs, std::uint64_t periodNs) {
  IntGuard lock;
  firstFieldNs_ = firstNs;
  fieldPeriodNs_ = periodNs;
}

std::uint64_t KxHardware::NextFieldAt(std::uint64_t nowNs) const {
  IntGuard lock;
  if (fieldPeriodNs_ == 0 || nowNs <= firstFieldNs_) {
    return fieldPeriodNs_ == 0 ? nowNs : firstFieldNs_;
  }
  const std::uint64_t fields = (nowNs - firstFieldNs_ + fieldPeriodNs_ - 1) / fieldPeriodNs_;
  return firstFieldNs_ + fields * fieldPeriodNs_;
}

std::uint64_t KxHardware::ActiveSinceFrame() const {
  IntGuard lock;
  return activeSince_;
}

std::uint64_t KxHardware::FrameCount() const {
  IntGuard lock;
  return frameCount_;
}

std::uint64_t KxHardware::FieldCount() const {
  IntGuard lock;
  return fieldCount_;
}

std::uint64_t KxHardware::FirstFieldNs() const {
  IntGuard lock;
  return firstFieldNs_;
}

std::uint64_t KxHardware::FieldPeriodNs() const {
  IntGuard lock;
  return fieldPeriodNs_;
}

void KxHardware::SetSyncPresent(bool present) {
  IntGuard lock;
  syncPresent_ = present;
}

void KxHardware::AdvanceTimecode() {
  if (++tc_[3] >= FrameRate()) {
    tc_[3] = 0;
    if (++tc_[2] == 60) {
      tc_[2] = 0;
      if (++tc_[1] == 60) {
        tc_[1] = 0;
        tc_[0] = static_cast<std::uint8_t>((tc_[0] + 1) % 24);
      }
      if (DropFrame() && tc_[1] % 10 != 0) {
        tc_[3] = 2;  // drop-frame counting skips frames 0 and 1
      }
    }
  }
  EncodeTimecode();
}

void KxHardware::EncodeTimecode() {
  tcLow_ = static_cast<std::uint16_t>(toBcd(tc_[3]) | (tcLow_ & 0x0040) | (toBcd(tc_[2]) << 8));
  tcHigh_ = static_cast<std::uint16_t>(toBcd(tc_[1]) | (toBcd(tc_[0]) << 8));
}

void KxHardware::SetTimecode(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames,
                             bool dropFrame) {
  IntGuard lock;
  tc_[0] = hours;
  tc_[1] = minutes;
  tc_[2] = seconds;
  tc_[3] = frames;
  tcLow_ = dropFrame ? 0x0040 : 0;
  EncodeTimecode();
}

void KxHardware::SetTimecodeRunning(bool running) {
  IntGuard lock;
  tcRunning_ = running;
}

void KxHardware::SetTimecodeFrozen(bool frozen) {
  IntGuard lock;
  tcFrozen_ = frozen;
}

void KxHardware::SetButtons(unsigned state) {
  IntGuard lock;
  buttons_ = state & 0xF;
}

void KxHardware::PressButton(int button) {
  SetButtons(buttons_ | (1u << button));
}
void KxHardware::ReleaseButton(int button) {
  SetButtons(buttons_ & ~(1u << button));
}

void KxHardware::SetWatchdogResetPath(ResetPath path) {
  IntGuard lock;
  resetPath_ = std::move(path);
}

// Port 0x228 high byte: bit 15 runs the watchdog, bits 8-14 its count in units
// of 18 ms. Each write with bit 15 set reloads the count.
void KxHardware::WatchdogWrite(std::uint16_t value) {
  reg228_ = value;
  if (!watchdog_) {
    watchdog_ = hostTimerCreate();
  }
  // A watchdog that ran out has reset the board: a kick that comes late (from a board that
  // was stopped and runs again) undoes nothing.
  if (WatchdogResets()) {
    return;
  }
  int count = (value >> 8) & 0x7F;
  if (!(value & 0x8000) || count == 0) {
    hostTimerCancel(watchdog_);
    watchdogDeadlineNs_ = 0;
    if (arbiter_ && !hostClockIsVirtual())
      arbiter_->SetWatchdogDeadline(0);
    return;
  }
  int rate = hostClkRate();
  int ticks = (count * kWatchdogUnitMs * rate + 999) / 1000;
  hostTimerStart(watchdog_, std::max(ticks, 1), [this] { WatchdogExpired(); });
  // On real time the frame watches the watchdog too: a board stopped whole (its timer with it)
  // is given up by the frame when the watchdog runs out, as the frame's reset line would.
  // Virtual time runs the timer exactly: the board's own watchdog suffices there.
  if (!hostClockIsVirtual()) {
    const std::uint64_t timeOutNs = static_cast<std::uint64_t>(count) * kWatchdogUnitMs * 1'000'000u;
    watchdogDeadlineNs_ = FrameArbiter::MonotonicNs() + timeOutNs;
    if (arbiter_)
      arbiter_->SetWatchdogDeadline(watchdogDeadlineNs_);
  }
}

bool KxHardware::WatchdogRanOut() {
  if (FrameArbiter::MonotonicNs() < watchdogDeadlineNs_)
    return false;
  // Ran out while the board was stopped: the timer is due and resets it at the next turn of
  // the clock's thread; until then the board is in reset already.
  inReset_ = true;
  hostLog("KX-7000 watchdog ran out while the board did not run: board in reset\n");
  hostTimerStart(watchdog_, 1, [this] { WatchdogExpired(); });
  return true;
}

void KxHardware::WatchdogExpired() {
  if (!hostClockIsVirtual()) {
    inReset_ = true;
  }
  ++watchdogExpiries_;
  hostLog("KX-7000 watchdog expired: board reset\n");
  if (resetPath_) {
    resetPath_();
  } else {
    hostReboot();
  }
}

}  // namespace bsp
