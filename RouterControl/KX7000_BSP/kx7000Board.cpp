// The board part of the board library: initialisation, identity, the board
// control register, redundancy with its hooks, front-panel buttons, LED,
// alarm and the hardware watchdog.

#include "RouterControl/KX7000_BSP/driverError.h"
#include "RouterControl/KX7000_BSP/etherMonitor.h"
#include "RouterControl/KX7000_BSP/hostSeam.h"
#include "RouterControl/KX7000_BSP/kx7000State.h"
#include "RouterControl/KX7000_BSP/kxAssert.h"
#include "RouterControl/KX7000_BSP/kxHardware.h"
#include "RouterControl/KX7000_BSP/priorityQ.h"
#include "RouterControl/host/taskLib.h"
#include "RouterControl/host/tickLib.h"

namespace bsp {
namespace detail {

BoardState cm;

namespace {

KxHardware& hw() { return KxHardware::Instance(); }

constexpr std::uint16_t kCtlTake = 0x0100;
constexpr std::uint16_t kCtlAlarm = 0x0200;
constexpr std::uint16_t kCtlInhibit = 0x0400;
constexpr std::uint16_t kCtlEnable = 0x0800;
constexpr std::uint16_t kCtlSoft = 0x1000;
constexpr std::uint16_t kCtlBlank = 0x8000;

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

void reenableButton(long) {
  cm.control &= ~kCtlInhibit;
  writeControl();
}

int runHook(Hook hook) {
  if (cm.hookInstalled[hook]) {
    for (const auto& entry : cm.hooks[hook]) {
      entry.routine(entry.arg);
    }
  }
  return 0;
}

void hookAdd(Hook hook, BoardRoutine routine, long arg) {
  if (!routine) {
    return;
  }
  IntGuard lock;
  cm.hooks[hook].push_back(HookEntry{routine, arg});
  cm.hookInstalled[hook] = true;
}

int hookRemove(Hook hook, BoardRoutine routine) {
  IntGuard lock;
  auto& list = cm.hooks[hook];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->routine == routine) {
      list.erase(it);
      if (list.empty()) {
        cm.hookInstalled[hook] = false;
      }
      return 0;
    }
  }
  return -1;
}

}  // namespace

void writeControl() { hw().Out16(kPortControl, cm.control); }

void relinquishActions() {
  runHook(kHookRelinquish);
  xptSetMode(XPT_STANDBY);
  cm.control = static_cast<std::uint16_t>((cm.control & ~(kCtlTake | kCtlSoft)) | kCtlInhibit);
  writeControl();
  hostTimerStart(cm.reenableTimer, hostClkRate(), [] { reenableButton(0); });
  cm.relinquishPending = 0;
}

void redundancyInt() {
  TimestampTag start;
  timestampLogTime(&start);
  hw().Out16(kPortIntr, hw().In16(kPortIntr));
  cm.status = hw().In16(kPortControl);
  switch ((cm.status >> 8) & 3) {
    case 1:
      runHook(kHookTakeControl);
      cm.control = static_cast<std::uint16_t>((cm.control & ~kCtlSoft) | kCtlTake);
      writeControl();
      break;
    case 2: {
      bool executing = false;
      for (const auto& b : xpt.bank) {
        executing = executing || b.state == kBankExecuting;
      }
      if (executing) {
        cm.relinquishPending = 1;
      } else {
        relinquishActions();
      }
      break;
    }
    case 3:
      runHook(kHookActive);
      xptSetMode(XPT_ACTIVE);
      cm.control &= ~kCtlSoft;
      writeControl();
      break;
    default: break;
  }
  ++cm.redundancyInts;
  cm.redundancyTime.Record(start);
}

void processButtonPolling(std::uint16_t status) {
  if (((status ^ cm.status) & 0x3C00) == 0) {
    return;
  }
  TimestampTag start;
  timestampLogTime(&start);
  if (cm.button) {
    unsigned state = ((status >> 13) & 1) | ((status >> 11) & 2) | ((status >> 9) & 4) | ((status >> 7) & 8);
    cm.button(static_cast<int>(state));
  }
  ++cm.buttonChanges;
  cm.buttonTime.Record(start);
}

}  // namespace detail

using namespace detail;

bool kx7000LibReady() { return cm.ready; }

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

bool kx7000IsBoardPresent() { return kx7000IdGet() == 1 && kx7000IsIdRegisterValid(); }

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
  xpt.bankMutex = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_INVERSION_SAFE | rtos::SEM_DELETE_SAFE);
  cm.readySem = rtos::semBCreate(rtos::SEM_Q_PRIORITY, rtos::SEM_EMPTY);
  hw().IntConnect(kIrqTakeDone, [] { xptTakeDoneInt(); });
  hw().IntConnect(kIrqBoardStatus, [] { statusDemux(); });
  hw().Out16(kPortIntr, hw().In16(kPortIntr) | 0x0050);
  cm.reenableTimer = hostTimerCreate();
  etherMonitorConfigure();
  hw().Out16(kPortBoard, hw().In16(kPortBoard) | 0x0002);
  cm.fpgaRevision = static_cast<std::uint8_t>((hw().In16(kPortBoard) >> 8) & 0x7F);
  std::uint16_t status = hw().In16(kPortControl);
  cm.ready = 1;
  if (!(status & 0x0030)) {
    cm.control |= kCtlTake | kCtlEnable;
    writeControl();
  }
  return 0;
}

int kx7000RedundancyState() { return (hw().In16(kPortControl) >> 8) & 3; }
int kx7000RedundancyStatus() { return cm.status; }
bool kx7000ShouldBeActive() { return !(cm.status & 0x0030); }
bool kx7000IsMaster() { return !(cm.status & 0x0010); }
bool kx7000IsRemoteActive() { return hw().In16(kPortControl) & 0x0020; }

int redundancyInit() {
  if (!xpt.initialized || !cm.ready) {
    return -1;
  }
  if (cm.redundancyReady) {
    return 0;
  }
  std::uint16_t status = hw().In16(kPortControl);
  if (status & 0x0010) {
    // A slave waits up to five seconds for its master to become active.
    for (int i = 0; i < 25 && !(status & 0x0020); ++i) {
      rtos::taskDelay(hostClkRate() / 5);
      hw().PollFrame();
      status = hw().In16(kPortControl);
    }
  }
  cm.status = status;
  if (!(status & 0x0020)) {
    cm.control |= (status & 0x0010) ? kCtlSoft : kCtlTake;
  }
  kx7000RedundancyEnable();
  cm.redundancyReady = 1;
  if (!cm.readySem) {
    cm.readySem = rtos::semBCreate(rtos::SEM_Q_PRIORITY, rtos::SEM_EMPTY);
  }
  rtos::semFlush(cm.readySem);
  return 0;
}

int kx7000Ready() {
  if (cm.redundancyReady) {
    return 0;
  }
  if (!cm.readySem) {
    cm.readySem = rtos::semBCreate(rtos::SEM_Q_PRIORITY, rtos::SEM_EMPTY);
  }
  if (rtos::semTake(cm.readySem, 6 * hostClkRate()) != rtos::OK && !cm.redundancyReady) {
    return -1;
  }
  return 0;
}

void kx7000TakeControlHookAdd(BoardRoutine routine, long arg) { hookAdd(kHookTakeControl, routine, arg); }
void kx7000RelinquishControlHookAdd(BoardRoutine routine, long arg) { hookAdd(kHookRelinquish, routine, arg); }
void kx7000ActiveHookAdd(BoardRoutine routine, long arg) { hookAdd(kHookActive, routine, arg); }
void kx7000AbdicateHookAdd(BoardRoutine routine, long arg) { hookAdd(kHookAbdicate, routine, arg); }
int kx7000TakeControlHookRemove(BoardRoutine routine) { return hookRemove(kHookTakeControl, routine); }
int kx7000RelinquishControlHookRemove(BoardRoutine routine) { return hookRemove(kHookRelinquish, routine); }
int kx7000ActiveHookRemove(BoardRoutine routine) { return hookRemove(kHookActive, routine); }
int kx7000AbdicateHookRemove(BoardRoutine routine) { return hookRemove(kHookAbdicate, routine); }
int kx7000ProcessTakeControlSvcList() { return runHook(kHookTakeControl); }
int kx7000ProcessRelinquishSvcList() { return runHook(kHookRelinquish); }
int kx7000ProcessActiveSvcList() { return runHook(kHookActive); }
int kx7000ProcessAbdicateSvcList() { return runHook(kHookAbdicate); }

int kx7000Reboot() {
  IntGuard lock;
  if (cm.fpgaRevision < 0x19) {
    if (!(hw().In16(kPortControl) & 0x0010)) {
      relinquishActions();
    }
    cm.control |= kCtlAlarm;
    writeControl();
  } else {
    relinquishActions();
  }
  return 0;
}

int kx7000AbdicateControl() {
  kx7000Reboot();
  IntGuard lock;
  return runHook(kHookAbdicate);
}

namespace {
int setControl(std::uint16_t set, std::uint16_t clear) {
  IntGuard lock;
  cm.control = static_cast<std::uint16_t>((cm.control & ~clear) | set);
  writeControl();
  return cm.control;
}
}  // namespace

int kx7000SetAlarm() { return setControl(kCtlAlarm, 0), 0; }
int kx7000ClearAlarm() { return setControl(0, kCtlAlarm), 0; }
int kx7000SoftActivate() { return setControl(kCtlSoft, 0), 0; }
int kx7000RedundancyEnable() { return setControl(kCtlEnable, 0); }
int kx7000RedundancyDisable() { return setControl(0, kCtlTake | kCtlEnable); }
int kx7000DisplaySet(int code) {
  IntGuard lock;
  cm.control = static_cast<std::uint16_t>((cm.control & 0x7F00) | (code & 0xFF));
  writeControl();
  return 0;
}
int kx7000DisplayVisible(int flag) { return flag ? setControl(0, kCtlBlank) : setControl(kCtlBlank, 0), 0; }

unsigned kx7000FrontPanelStateGet() {
  std::uint16_t status = sync.initialized ? cm.status : hw().In16(kPortControl);
  return ((status >> 13) & 1) | ((status >> 11) & 2) | ((status >> 9) & 4) | ((status >> 7) & 8);
}

int kx7000ButtonConnect(ButtonRoutine routine) {
  cm.button = routine;
  return 0;
}

int kx7000DS1LedSet(int flag) {
  KX_ASSERT(cm.ready);
  IntGuard lock;
  std::uint16_t v = hw().In16(kPortBoard) & 0x00FF;
  hw().Out16(kPortBoard, flag ? (v | 0x0002) : (v & ~0x0002));
  return 0;
}

int kx7000WatchDogSet(int count) {
  KX_ASSERT(cm.ready);
  KX_ASSERT(count >= 1 && count <= 127);
  IntGuard lock;
  if (cm.wdRunning) {
    hw().Out16(kPortSyncCfg, hw().In16(kPortSyncCfg) & 0x7FFF);
    cm.wdRunning = 0;
  }
  cm.wdCount = static_cast<std::uint16_t>(count);
  return 0;
}

int kx7000WatchDogEnable() {
  KX_ASSERT(cm.ready);
  cm.wdEnabled = 1;
  return 0;
}

int kx7000WatchDogRestart() {
  KX_ASSERT(cm.ready);
  if (!cm.wdEnabled) {
    return -1;
  }
  KX_ASSERT(cm.wdCount != 0);
  IntGuard lock;
  hw().Out16(kPortSyncCfg,
             static_cast<std::uint16_t>((hw().In16(kPortSyncCfg) & 0x00FF) | 0x8000 | ((cm.wdCount & 0x7F) << 8)));
  cm.wdRunning = 1;
  return 0;
}

int kx7000WatchDogDisable() {
  KX_ASSERT(cm.ready);
  IntGuard lock;
  hw().Out16(kPortSyncCfg, hw().In16(kPortSyncCfg) & 0x7FFF);
  cm.wdEnabled = 0;
  cm.wdRunning = 0;
  return 0;
}

void kx7000LibReset() {
  IntGuard lock;
  cm.diag = 0;
  cm.ready = 0;
  cm.redundancyReady = 0;
  cm.relinquishPending = 0;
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
  xpt.bankMutex = nullptr;
  xpt.xptStatusSem = nullptr;
  xptReset();
  syncReset();
  priorityQ().Clear();
}

}  // namespace bsp
