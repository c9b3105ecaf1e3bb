// The board part of the board library: initialisation, identity, the board
// control register (alarm, soft activate, redundancy enable, display), the
// LED, the status interrupt demultiplexer and the library reset.

#include "RouterControl/KX7000_BSP/board/driverError.h"
#include "RouterControl/KX7000_BSP/board/etherMonitor.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/board/priorityQ.h"

namespace bsp {
namespace detail {

BoardState cm;

namespace {

void statusDemux() {
  for (std::uint16_t cause = hw().In16(kPortIntr); cause & 0x6A00; cause = hw().In16(kPortIntr)) {
    if (cause & 0x4800) {
      syncInt(cause);
    }
    if (cause & 0x2000) {
      timecodeInt();
    }
    if (cause & 0x0200) {
      redundancyInt();
    }
  }
}

}  // namespace

void writeControl() {
  hw().Out16(kPortControl, cm.control);
}

int setControl(std::uint16_t set, std::uint16_t clear) {
  IntGuard lock;
  cm.control = static_cast<std::uint16_t>((cm.control & ~clear) | set);
  writeControl();
  return cm.control;
}

}  // namespace detail

using namespace detail;

bool kx7000LibReady() {
  return cm.ready;
}

int kx7000IdGet() {
  IntGuard lock;
  hw().Out16(kPortBoard, hw().In16(kPortBoard) & ~0x0002);
  return (hw().In16(kPortBoard) >> 8) & 0x7F;
}

bool kx7000IsIdRegisterValid() {
  IntGuard lock;
  std::uint16_t saved = hw().In16(kPortBoard) & 0x00FF;
  hw().Out16(kPortBoard, saved & ~0x0002);
  bool low = !(hw().In16(kPortBoard) & 0x8000);
  hw().Out16(kPortBoard, saved | 0x0002);
  bool high = hw().In16(kPortBoard) & 0x8000;
  hw().Out16(kPortBoard, saved);
  return low && high;
}

bool kx7000IsBoardPresent() {
  return kx7000IdGet() == 1 && kx7000IsIdRegisterValid();
}

int kx7000Init() {
  if (cm.ready) {
    return 0;
  }
  if (!kx7000IsBoardPresent()) {
    DRIVER_ERROR(kErrBoardNotPresent);
    return -1;
  }
  IntGuard lock;
  hw().Out16(kPortBoard, hw().In16(kPortBoard) & 0xFF00);
  hw().Out16(kPortXptCfg, hw().In16(kPortXptCfg) & ~0x80F8);
  hw().Out16(kPortTake, hw().In16(kPortTake) & ~0x001F);
  hw().Out16(kPortIntr, hw().In16(kPortIntr) & 0x7E00);
  hw().In16(kPortSyncCfg);
  hw().Out16(kPortSyncCfg, 0);
  cm.control = static_cast<std::uint16_t>((hw().In16(kPortControl) & 0x6000) | 0x0201);
  writeControl();
  hw().Out16(kPortBoard, hw().In16(kPortBoard) | 0x00A1);
  for (std::uint32_t a = kBankWindow; a < kBankWindow + kBanks * kBankBytes; a += 2) {
    *hw().Window(a) = 0;
  }
  xptReset();
  syncReset();
  // Host objects belong to this run of the host: made afresh at each start.
  cm.readySem = rtos::semBCreate(rtos::SEM_Q_PRIORITY, rtos::SEM_EMPTY);
  hw().IntConnect(kIrqTakeDone, [] { xptTakeDoneInt(); });
  hw().IntConnect(kIrqBoardStatus, [] { statusDemux(); });
  hw().Out16(kPortIntr, hw().In16(kPortIntr) | 0x0050);
  {
    // A stop may come at any moment of the start: it reads the timer under the same guard.
    void* reenable = hostTimerCreate();
    IntGuard lock;
    cm.reenableTimer = reenable;
  }
  etherMonitorConfigure();
  hw().Out16(kPortBoard, hw().In16(kPortBoard) | 0x0002);
  cm.fpgaRevision = static_cast<std::uint8_t>((hw().In16(kPortBoard) >> 8) & 0x7F);
  std::uint16_t status = hw().In16(kPortControl);
  cm.ready = 1;
  // A board to which a start does not give the frame waits for its partner (or for the frame
  // to be left to it).
  if (!(status & 0x0030) && !hw().StartHolderIsPartner()) {
    cm.claim = ControlCause::kStart;
    cm.control |= kCtlTake | kCtlEnable;
    writeControl();
  }
  return 0;
}

bool kx7000StatusFromPartner() {
  return hw().PartnerWasActiveLast();
}

bool kx7000InFrame() {
  return hw().InFrame();
}

void kx7000FrameLeaving() {
  {
    IntGuard lock;
    cm.leaving = true;
  }
  hw().MarkLeaving();
}

void kx7000FrameEngaged() {
  hw().MarkEngaged();
}

std::uint32_t kx7000FrameGeneration() {
  return hw().FrameGeneration();
}

void kx7000FrameGenerationAtLeast(std::uint32_t generation) {
  hw().RaiseFrameGeneration(generation);
}

int kx7000SetAlarm() {
  setControl(kCtlAlarm, 0);
  return 0;
}
int kx7000ClearAlarm() {
  setControl(0, kCtlAlarm);
  return 0;
}
int kx7000SoftActivate() {
  return kx7000SoftActivateFor(ControlCause::kOperator);
}
int kx7000SoftActivateFor(ControlCause cause) {
  {
    IntGuard lock;
    cm.claim = cause;
  }
  setControl(kCtlSoft, 0);
  return 0;
}
ControlCause kx7000ControlCause() {
  IntGuard lock;
  return cm.taken;
}
int kx7000RedundancyEnable() {
  return setControl(kCtlEnable, 0);
}
int kx7000RedundancyDisable() {
  return setControl(0, kCtlTake | kCtlEnable);
}
bool kx7000RedundancyEnabled() {
  IntGuard lock;
  return (cm.control & kCtlEnable) != 0;
}
int kx7000DisplaySet(int code) {
  IntGuard lock;
  cm.control = static_cast<std::uint16_t>((cm.control & 0x7F00) | (code & 0xFF));
  writeControl();
  return 0;
}
int kx7000DisplayVisible(int flag) {
  flag ? setControl(0, kCtlBlank) : setControl(kCtlBlank, 0);
  return 0;
}

int kx7000DS1LedSet(int flag) {
  KX_ASSERT(cm.ready);
  IntGuard lock;
  std::uint16_t v = hw().In16(kPortBoard) & 0x00FF;
  hw().Out16(kPortBoard, flag ? (v | 0x0002) : (v & ~0x0002));
  return 0;
}

void kx7000LibReset() {
  IntGuard lock;
  cm.diag = 0;
  cm.ready = 0;
  cm.redundancyReady = 0;
  cm.relinquishPending = 0;
  cm.claim = cm.taken = ControlCause::kNone;
  cm.leaving = false;
  cm.button = nullptr;
  for (int h = 0; h < kHooks; ++h) {
    cm.hooks[h].clear();
    cm.hookInstalled[h] = false;
  }
  cm.control = cm.status = 0;
  cm.buttonChanges = cm.redundancyInts = 0;
  cm.buttonTime = cm.redundancyTime = Extremes{};
  cm.wdCount = 0;
  cm.wdRunning = cm.wdEnabled = 0;
  cm.reenableTimer = nullptr;
  cm.readySem = nullptr;
  xpt.xptStatusSem = nullptr;
  xptReset();
  syncReset();
  priorityQ().Clear();
}

}  // namespace bsp
