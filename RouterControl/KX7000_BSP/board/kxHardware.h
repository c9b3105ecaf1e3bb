#pragma once
// Register-level model of the KX-7000 control-processor board: its 16-bit I/O
// ports, the crosspoint take-bank window, the video sync and timecode inputs,
// the crosspoint bus with its simulated matrix, the front-panel buttons, the
// hardware watchdog and the redundancy link to the frame arbiter.
//
// The board library reads and writes the ports; the field driver (the real-time
// sync generator, or a test in virtual time) calls Field() once per video field.
// Interrupts are raised through the host's interrupt path; an interrupt raised
// while interrupt code runs is delivered when that code returns.
//
// Thread-safe: ports and devices are changed under the host interrupt lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/crosspoint/crosspointMatrix.h"
#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"

namespace bsp {

// I/O ports of the board.
inline constexpr std::uint16_t kPortBoard = 0x220;
inline constexpr std::uint16_t kPortXptCfg = 0x222;
inline constexpr std::uint16_t kPortTake = 0x224;
inline constexpr std::uint16_t kPortIntr = 0x226;
inline constexpr std::uint16_t kPortSyncCfg = 0x228;
inline constexpr std::uint16_t kPortControl = 0x22A;
inline constexpr std::uint16_t kPortTcLow = 0x22C;
inline constexpr std::uint16_t kPortTcHigh = 0x22E;

inline constexpr std::uint32_t kBankWindow = 0xA0000;
inline constexpr std::uint32_t kBankBytes = 0x1000;
inline constexpr int kBanks = 4;

inline constexpr int kIrqTakeDone = 3;
inline constexpr int kIrqBoardStatus = 10;

class KxHardware {
 public:
  struct Config {
    bool present = true;
    std::uint8_t fpgaRevision = 0x1A;
    std::filesystem::path frameFile;  // empty: a frame of this board alone
    int slot = 0;                     // 0 master, 1 slave (standby)
  };

  // What the watchdog does when it expires; the default restarts the board.
  using ResetPath = std::function<void()>;

  static KxHardware& Instance();
  // Puts the board back to power-on with the given configuration.
  void PowerOn(const Config& config);

  std::uint16_t In16(std::uint16_t port);
  // The redundancy state field of the control port (bits 8-9), read as In16(kPortControl)
  // reads it (the read acknowledges the sync causes alike) without making the rest of the
  // status word: the role is read some four times a take, so it is inline.
  int ControlState();
  // The interrupt causes of the sync and of its absence, which a read of the control port
  // acknowledges.
  static constexpr std::uint16_t kCauseSyncMissing = 0x0800;
  static constexpr std::uint16_t kCauseSync = 0x4000;
  void Out16(std::uint16_t port, std::uint16_t value);
  // Inside the bank window. Inline: a take writes each element through it.
  std::uint16_t* Window(std::uint32_t physicalAddress) { return &window_[(physicalAddress - kBankWindow) / 2]; }
  // The library has loaded `count` take elements from `physicalAddress` on: the bus keeps the
  // moment with each element for its record of switches.
  void NoteLoaded(std::uint32_t physicalAddress, int count);

  void IntConnect(int irq, std::function<void()> routine);

  // One video field: the sync (or the missing-sync interval) interrupt, then the
  // bus executes the bank started in this vertical interval and reports it.
  void Field();
  void SyncPulse();      // first half of Field()
  void CompleteTakes();  // second half of Field()
  void PollFrame();      // notices changes of the frame arbiter
  // The field driver's times on the host clock (ns): its first field at `firstNs`, then one
  // every `periodNs`. The board's sync reads the board clock when a field comes.
  void SetFieldTimes(std::uint64_t firstNs, std::uint64_t periodNs);
  // The time of the driver's first field at or after `nowNs`; `nowNs` itself when no driver
  // gave its times.
  std::uint64_t NextFieldAt(std::uint64_t nowNs) const;
  // The field driver's first field and period on the host clock (ns; 0 when none gave them).
  std::uint64_t FirstFieldNs() const;
  std::uint64_t FieldPeriodNs() const;

  // Interrupts reach the processor between two bus cycles of the library's
  // bank copy: a test may have a sync arrive at the next such point.
  void InterruptWindow() {
    if (syncInNextLoads_ > 0)
      SyncInLoad();
  }
  // A sync in the middle of each of the next `loads` bank loads.
  void InjectSyncInNextLoad(int loads = 1) { syncInNextLoads_ = loads; }

  // Inputs a test (or the front-panel tool) drives.
  void SetSyncPresent(bool present);
  void SetTimecode(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames,
                   bool dropFrame = false);
  void SetTimecodeRunning(bool running);  // counts on each frame while set
  void SetTimecodeFrozen(bool frozen);    // keeps sending the same time
  void SetButtons(unsigned state);        // 4-bit button state
  void PressButton(int button);           // sets the button's bit
  void ReleaseButton(int button);
  void SetWatchdogResetPath(ResetPath path);

  // What the board shows.
  CrosspointMatrix& Matrix() { return matrix_; }
  // Under the interrupt lock, as the sync pulse counts them.
  std::uint64_t FrameCount() const;
  // The frame count when the frame last became this board's (0 before it ever did).
  std::uint64_t ActiveSinceFrame() const;
  std::uint64_t FieldCount() const;
  std::uint16_t ControlWord() const { return control_; }
  std::uint8_t DisplayCode() const { return static_cast<std::uint8_t>(control_ & 0xFF); }
  bool DisplayBlank() const { return control_ & 0x8000; }
  bool Alarm() const { return control_ & 0x0200; }
  bool LedDs1() const { return reg220_ & 0x0002; }
  FrameArbiter::State RedundancyState() const { return view_.state; }
  bool RemoteActive() const { return view_.remoteActive; }
  int Slot() const;
  // True when, at power-on, the frame's last active board was the partner: its table is the
  // frame's.
  bool PartnerWasActiveLast() const { return partnerWasActiveLast_; }
  // True when, at power-on, a start gives the frame to the partner (the last active board, or
  // the master of a frame no board has been active in): this board holds its control back.
  bool StartHolderIsPartner() const { return startHolderIsPartner_; }
  // How the frame last came to this board.
  FrameArbiter::Grant Grant() const { return view_.grant; }
  // The frame's generation (see FrameArbiter::Generation); 0 before power-on.
  std::uint32_t FrameGeneration() const { return arbiter_ ? arbiter_->Generation() : 0; }
  void RaiseFrameGeneration(std::uint32_t atLeast) {
    if (arbiter_)
      arbiter_->RaiseGeneration(atLeast);
  }
  bool InFrame() const { return !config_.frameFile.empty(); }  // shares a frame file with a partner
  void MarkEngaged() {
    if (arbiter_)
      arbiter_->MarkEngaged();
  }
  void MarkLeaving() {
    if (arbiter_)
      arbiter_->MarkLeaving();
  }
  int WatchdogExpiries() const { return watchdogExpiries_; }

 private:
  // Instance()'s first ask: makes the board once, whichever thread asks first.
  static KxHardware& FirstInstance();
  static inline std::atomic<KxHardware*> made_{nullptr};
  KxHardware() = default;
  void Raise(int irq);
  void Deliver();
  void ApplyView(FrameArbiter::View view);
  void WatchdogWrite(std::uint16_t value);
  void WatchdogExpired();
  // On real time: whether the watchdog ran out without its timer having reset the board yet
  // (the process was stopped, or its clock thread starved); it then resets the board at once.
  // The board in reset reads itself idle. Inline: every read of the control port asks it, and
  // a watchdog that is not running (or a board already in reset) answers at once.
  bool WatchdogResets() {
    if (inReset_)
      return true;
    return watchdogDeadlineNs_ != 0 && WatchdogRanOut();
  }
  // WatchdogResets with the watchdog running: whether its deadline has passed (the board is
  // then put in reset).
  bool WatchdogRanOut();
  // InterruptWindow with a sync injected: counts it off and pulses.
  void SyncInLoad();
  void AdvanceTimecode();
  void EncodeTimecode();
  bool TwoFields() const;
  bool DropFrame() const;
  int FrameRate() const;

  Config config_;
  std::uint16_t reg220_ = 0, reg222_ = 0, takeStatus_ = 0, enables_ = 0, causes_ = 0, reg228_ = 0;
  // The control register, written by the board's interrupt routines and read by its shell.
  std::atomic<std::uint16_t> control_ = 0;
  std::uint16_t tcLow_ = 0, tcHigh_ = 0;
  std::array<std::uint16_t, kBanks * kBankBytes / 2> window_{};
  std::array<std::uint64_t, kBanks * kBankBytes / 8> loadedNs_{};  // by element of the window
  int executing_ = -1;  // bank started by the last take-start write
  int takeDoneBank_ = -1;
  std::array<std::function<void()>, 16> irq_;
  std::uint16_t pendingIrqs_ = 0;
  int depth_ = 0;  // interrupt routines running
  bool syncPresent_ = true;
  bool field1_ = false;
  std::uint64_t fieldCount_ = 0, frameCount_ = 0;
  std::uint64_t activeSince_ = 0;  // the frame count when the state last became active
  std::uint64_t firstFieldNs_ = 0, fieldPeriodNs_ = 0;  // 0: no field driver gave its times
  std::uint8_t tc_[4] = {0, 0, 0, 0};                   // hours, minutes, seconds, frames (binary)
  bool tcRunning_ = false, tcFrozen_ = false;
  unsigned buttons_ = 0;
  CrosspointMatrix matrix_;
  std::unique_ptr<FrameArbiter> arbiter_;
  FrameArbiter::View view_;
  bool partnerWasActiveLast_ = false;
  bool startHolderIsPartner_ = false;
  void* watchdog_ = nullptr;  // host watchdog timer of the hardware watchdog
  // On real time, when the watchdog runs out (ns of CLOCK_MONOTONIC; 0: not running), and
  // whether it ran out: a board in reset acts on nothing until it powers on again.
  std::uint64_t watchdogDeadlineNs_ = 0;
  bool inReset_ = false;
  ResetPath resetPath_;
  int watchdogExpiries_ = 0;
  int syncInNextLoads_ = 0;
};

// Inline: the board's code asks for it a dozen times a take. Once made, a load and a test; the
// first ask makes it, out of line.
inline KxHardware& KxHardware::Instance() {
  if (KxHardware* board = made_.load(std::memory_order_acquire)) [[likely]]
    return *board;
  return FirstInstance();
}

inline int KxHardware::ControlState() {
  IntGuard lock;
  if (!config_.present) {
    return 3;  // nothing answers on the bus: the port reads all ones
  }
  causes_ &= static_cast<std::uint16_t>(~(kCauseSync | kCauseSyncMissing));
  return WatchdogResets() ? 0 : (view_.state & 3);
}

}  // namespace bsp
