// Redundancy of the board library: the start-up decision, the redundancy
// interrupt, the relinquish actions, the four hook lists, reboot and abdication.

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace bsp {
namespace detail {
namespace {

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

void relinquishActions() {
  runHook(kHookRelinquish);
  xptSetMode(XPT_STANDBY);
  cm.control = static_cast<std::uint16_t>((cm.control & ~(kCtlTake | kCtlSoft)) | kCtlInhibit);
  writeControl();
  // A board stopped during its start has no timer yet, and no button to give back.
  if (cm.reenableTimer) {
    hostTimerStart(cm.reenableTimer, hostClkRate(), [] { reenableButton(0); });
  }
  cm.relinquishPending = 0;
}

void redundancyInt() {
  TimestampTag start;
  timestampLogTime(&start);
  hw().Out16(kPortIntr, hw().In16(kPortIntr));
  cm.status = hw().In16(kPortControl);
  switch ((cm.status >> 8) & 3) {
    case kRedundancyTakeControl:
      // A board whose stop has begun takes no control it is handed: it would hold the frame
      // for the moments of its stop only, and be the frame's last active board at the next
      // start. The grant stays unanswered; the frame is free once the board has ended.
      if (cm.leaving)
        break;
      // Why the frame came: handed over at the partner's loss, left alone after the lone
      // wait, or asked for (at the start, for a later table, by an operator).
      cm.taken = hw().Grant() == FrameArbiter::kGrantPartnerGone ? ControlCause::kPartnerLost
                 : hw().Grant() == FrameArbiter::kGrantAlone     ? ControlCause::kAlone
                 : cm.claim != ControlCause::kNone               ? cm.claim
                                                                 : ControlCause::kStart;
      cm.claim = ControlCause::kNone;
      runHook(kHookTakeControl);
      cm.control = static_cast<std::uint16_t>((cm.control & ~kCtlSoft) | kCtlTake);
      writeControl();
      break;
    case kRedundancyRelinquish: {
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
    case kRedundancyActive:
      runHook(kHookActive);
      xptSetMode(XPT_ACTIVE);
      cm.control &= ~kCtlSoft;
      writeControl();
      break;
    default:
      break;
  }
  ++cm.redundancyInts;
  cm.redundancyTime.Record(start);
}

}  // namespace detail

using namespace detail;

int kx7000RedundancyState() {
  return hw().ControlState();
}
// The states the board reads are the frame arbiter's own.
static_assert(kRedundancyIdle == FrameArbiter::kIdle && kRedundancyTakeControl == FrameArbiter::kTakeControl &&
              kRedundancyRelinquish == FrameArbiter::kRelinquish && kRedundancyActive == FrameArbiter::kActive);

bool kx7000IsActiveBoard() {
  return hw().ControlState() == kRedundancyActive;  // kx7000RedundancyState's read
}
int kx7000RedundancyStatus() {
  return cm.status;
}
bool kx7000ShouldBeActive() {
  return !(cm.status & 0x0030);
}
bool kx7000IsMaster() {
  return !(cm.status & 0x0010);
}
bool kx7000IsRemoteActive() {
  return hw().In16(kPortControl) & 0x0020;
}

int redundancyInit() {
  if (!xpt.initialized || !cm.ready) {
    return -1;
  }
  if (cm.redundancyReady) {
    return 0;
  }
  std::uint16_t status = hw().In16(kPortControl);
  if (status & 0x0010) {
    // A slave waits up to five seconds for its master to become active (on
    // virtual time it only looks: nothing would move the time on).
    for (int i = 0; i < 25 && !(status & 0x0020) && !hostClockIsVirtual(); ++i) {
      rtos::taskDelay(hostClkRate() / 5);
      hw().PollFrame();
      status = hw().In16(kPortControl);
    }
  }
  cm.status = status;
  // The roles of a pair are decided here, once, before either board acts as the active one: a
  // start gives the frame to the board that was active in it last (its table is the frame's),
  // and in a frame no board has been active in yet to the master, while the slave waits for it.
  // The other board claims nothing: it enables redundancy only, and the frame comes to it when
  // its partner dies or, should the partner stay away, once the frame has waited for it (the
  // frame arbiter's rule). A board that finds its partner active claims nothing either: a
  // running active board keeps the frame.
  if (!(status & 0x0020) && !hw().StartHolderIsPartner()) {
    cm.claim = ControlCause::kStart;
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

void kx7000TakeControlHookAdd(BoardRoutine routine, long arg) {
  hookAdd(kHookTakeControl, routine, arg);
}
void kx7000RelinquishControlHookAdd(BoardRoutine routine, long arg) {
  hookAdd(kHookRelinquish, routine, arg);
}
void kx7000ActiveHookAdd(BoardRoutine routine, long arg) {
  hookAdd(kHookActive, routine, arg);
}
void kx7000AbdicateHookAdd(BoardRoutine routine, long arg) {
  hookAdd(kHookAbdicate, routine, arg);
}
int kx7000TakeControlHookRemove(BoardRoutine routine) {
  return hookRemove(kHookTakeControl, routine);
}
int kx7000RelinquishControlHookRemove(BoardRoutine routine) {
  return hookRemove(kHookRelinquish, routine);
}
int kx7000ActiveHookRemove(BoardRoutine routine) {
  return hookRemove(kHookActive, routine);
}
int kx7000AbdicateHookRemove(BoardRoutine routine) {
  return hookRemove(kHookAbdicate, routine);
}
int kx7000ProcessTakeControlSvcList() {
  return runHook(kHookTakeControl);
}
int kx7000ProcessRelinquishSvcList() {
  return runHook(kHookRelinquish);
}
int kx7000ProcessActiveSvcList() {
  return runHook(kHookActive);
}
int kx7000ProcessAbdicateSvcList() {
  return runHook(kHookAbdicate);
}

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

}  // namespace bsp
