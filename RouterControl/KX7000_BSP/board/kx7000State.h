#pragma once
// The records the parts of the board library share (board, bus, sync,
// timecode, hooks). Internal to the library: changed by tasks under the
// interrupt lock and by the board's interrupt code, which holds it.

#include <atomic>
#include <cstdint>
#include <list>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/sync/timestamp.h"

namespace bsp::detail {

struct Extremes {
  std::uint32_t max = 0;
  std::uint32_t min = 0xFFFFFFFF;
  void Record(const TimestampTag& start);
};

struct XptBank {
  std::uint32_t base = 0;
  std::uint32_t writePtr = 0;
  std::uint16_t firstTag = 0, lastTag = 0;
  int hasTakes = 0;
  int count = 0;
  int state = 0;  // 0 free, 1 queued, 2 executing, 3 done
};
enum BankState { kBankFree, kBankQueued, kBankExecuting, kBankDone };

struct XptState {
  int busHealthy = 1;
  int initialized = 0;
  int xptMode = XPT_STANDBY;
  int xptStatusMode = NEG_STATUS;
  rtos::SEM_ID xptStatusSem = nullptr;
  std::uint8_t loadBank = 1;
  std::uint8_t doneBank = 3;
  int takeField = 0;  // field of vertical-interval takes: 0 both, 1 field 1, 2 field 2
  XptBank bank[4];
  std::uint32_t totalTakes = 0, totalStatus = 0;
  Extremes statusTime, takeTime;
  // not confirmed, not asserted, confirm/take/clock/data/reset level, input/level/output/control group, hw/state
  std::uint32_t errors[12] = {};
};

struct SyncStandardRow {
  std::uint16_t fieldRate;
  std::uint32_t fieldPeriod;
  std::uint16_t fieldsPerFrame;
  std::uint16_t frameRate;
  int dropFrame;
  const char* name;
  std::uint16_t hardwareCode;
};

struct SyncService {
  BoardRoutine routine;
  long arg;
  int frameOnly;
};

struct SyncState {
  int initialized = 0;
  int present = 0;
  int frameSync = 1;
  int standard = UNDEF_SYNC;
  SyncStandardRow table[N_SYNC_STANDARDS];
  std::list<SyncService> services;
  Extremes time;
  std::uint32_t losses = 0, presentIntervals = 0, missingIntervals = 0;
  std::uint32_t calibrationSeconds = 0;
};

struct TimecodeState {
  int missed = -1;
  Extremes time;
  std::uint32_t lostCount = 0, presentFrames = 0;
  std::uint16_t hours = 0, minutes = 0, seconds = 0, frames = 0;
  std::uint32_t badCount = 0;
  int jumped = 0;
  bool received = false;
};

struct HookEntry {
  BoardRoutine routine;
  long arg;
};
enum Hook { kHookTakeControl, kHookRelinquish, kHookActive, kHookAbdicate, kHooks };

struct BoardState {
  int ready = 0;
  std::uint8_t fpgaRevision = 0;
  std::uint16_t control = 0;  // shadow of the board control register
  // Status word of the last sync or redundancy interrupt; read by the shell's tasks too.
  std::atomic<std::uint16_t> status = 0;
  Extremes buttonTime, redundancyTime;
  ButtonRoutine button = nullptr;
  bool hookInstalled[kHooks] = {};
  std::list<HookEntry> hooks[kHooks];
  int relinquishPending = 0;
  std::uint32_t buttonChanges = 0, redundancyInts = 0;
  std::uint16_t wdCount = 0;
  int wdRunning = 0, wdEnabled = 0;
  int redundancyReady = 0;
  ControlCause claim = ControlCause::kNone;  // why this board last asked for the frame
  ControlCause taken = ControlCause::kNone;  // why it last took control
  // Set once the board's stop has begun (kx7000FrameLeaving): it answers no grant of the frame.
  bool leaving = false;
  rtos::SEM_ID readySem = nullptr;
  int diag = 0;
  void* reenableTimer = nullptr;
};

extern XptState xpt;
extern SyncState sync;
extern TimecodeState timecode;
extern BoardState cm;
extern VideoFrameTime videoTime;

// Bits of the board control register.
inline constexpr std::uint16_t kCtlTake = 0x0100;
inline constexpr std::uint16_t kCtlAlarm = 0x0200;
inline constexpr std::uint16_t kCtlInhibit = 0x0400;
inline constexpr std::uint16_t kCtlEnable = 0x0800;
inline constexpr std::uint16_t kCtlSoft = 0x1000;
inline constexpr std::uint16_t kCtlBlank = 0x8000;

inline KxHardware& hw() {
  return KxHardware::Instance();
}

void writeControl();                                     // writes the whole control shadow to the board
int setControl(std::uint16_t set, std::uint16_t clear);  // the new shadow
void relinquishActions();
void xptSetMode(int mode);
void xptSyncInt(long arg);
void xptTakeDoneInt();
void syncInt(std::uint16_t cause);
void timecodeInt();
void redundancyInt();
void processButtonPolling(std::uint16_t status);
void syncReset();
void xptReset();
void etherMonitorStart();

}  // namespace bsp::detail
