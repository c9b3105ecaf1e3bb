// The crosspoint bus of the board library: take lists are appended to the
// loading bank, closed and started at the next field, and read back once the
// bus reports the bank done.

#include <atomic>
#include <cerrno>
#include <cstring>

#include "RouterControl/KX7000_BSP/board/driverError.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/host/kernel/mutex.h"

namespace bsp {
namespace detail {

XptState xpt;

namespace {

// Held by a take while it appends its list to the loading bank: one take at a time. It is held
// for a few stores under the interrupt lock and no host call waits under it, so it is the
// board's own lock, not a kernel semaphore.
rtos::Mutex bankLock;

// The status semaphore's gives so far, counted under the interrupt lock just before each is
// given and never reset (see xptStatusGives). Read without the lock: a count read before its
// give has reached the semaphore finds it empty, as a read just before the routine would have,
// and the taker asks again at its next look.
std::atomic<std::uint32_t> statusGives{0};

void startBank(int n) {
  xpt.bank[n].state = kBankExecuting;
  hw().Out16(kPortTake, static_cast<std::uint16_t>(n | 4));
}

}  // namespace

void xptReset() {
  xpt = XptState{};
  for (int n = 0; n < kBanks; ++n) {
    xpt.bank[n].base = xpt.bank[n].writePtr = kBankWindow + n * kBankBytes;
  }
}

void xptSetMode(int mode) {
  xpt.xptMode = mode;
  std::uint16_t cfg = hw().In16(kPortXptCfg);
  hw().Out16(kPortXptCfg, mode == XPT_ACTIVE ? (cfg | 0x8000) : (cfg & 0x7FFF));
}

// At every field of vertical-interval takes: close the loading bank and queue
// it, starting it when no bank executes. On a bus that takes on one field of
// an interlaced frame only, the bank keeps loading through the other field, so
// that a list loaded after it is taken at the next take field, not one frame
// after that. A standby board follows the bus so that it is in step when it
// takes over.
void xptSyncInt(long) {
  TimestampTag start;
  timestampLogTime(&start);
  XptBank& b = xpt.bank[xpt.loadBank];
  const bool takeField = xpt.takeField == 0 || (xpt.takeField == 1) == (sync.frameSync != 0);
  if (b.count == 0 || !takeField) {
    if (xpt.xptMode == XPT_STANDBY) {
      xpt.loadBank = static_cast<std::uint8_t>((xpt.doneBank + 2) % 4);
    }
    return;
  }
  std::uint16_t* end = hw().Window(b.writePtr);
  end[0] = 0x00B1;
  end[1] = end[2] = end[3] = 0;
  b.count = 0;
  b.writePtr = b.base;
  b.state = kBankQueued;
  bool executing = false;
  for (const auto& other : xpt.bank) {
    executing = executing || other.state == kBankExecuting;
  }
  if (!executing) {
    startBank(xpt.loadBank);
  }
  xpt.loadBank = static_cast<std::uint8_t>((xpt.loadBank + 1) % 4);
  xpt.takeTime.Record(start);
}

void xptTakeDoneInt() {
  TimestampTag start;
  timestampLogTime(&start);
  std::uint16_t status = hw().In16(kPortTake);
  xpt.doneBank = status & 3;
  if (xpt.bank[xpt.doneBank].state != kBankExecuting) {
    for (int i = 1; i < 4; ++i) {
      int n = (xpt.doneBank + i) % 4;
      if (xpt.bank[n].state == kBankExecuting) {
        xpt.doneBank = static_cast<std::uint8_t>(n);
        ++xpt.errors[11];
        break;
      }
    }
  }
  if (cm.relinquishPending) {
    relinquishActions();
  } else if (xpt.xptMode == XPT_ACTIVE) {
    for (int i = 1; i < 4; ++i) {
      int n = (xpt.doneBank + i) % 4;
      if (xpt.bank[n].state == kBankQueued) {
        startBank(n);
        break;
      }
    }
  }
  xpt.bank[xpt.doneBank].state = kBankDone;
  if (xpt.xptStatusSem) {
    statusGives.fetch_add(1, std::memory_order_release);
    rtos::semGive(xpt.xptStatusSem);
  }
  if (status & 0x8000) {
    static constexpr std::uint16_t kFlags[11] = {0x4000, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200,
                                                 0x0100, 0x0040, 0x0020, 0x0010, 0x0008};
    for (int i = 0; i < 11; ++i) {
      if (status & kFlags[i]) {
        ++xpt.errors[i];
      }
    }
    if ((status & 0x6000) == 0x6000 && xpt.busHealthy && xpt.xptMode == XPT_ACTIVE) {
      xpt.busHealthy = 0;
      kx7000DiagDisplayAdd(6);
    }
  } else if (!xpt.busHealthy && xpt.xptMode == XPT_ACTIVE) {
    xpt.busHealthy = 1;
    kx7000DiagDisplayRemove(6);
  }
  xpt.statusTime.Record(start);
}

}  // namespace detail

using namespace detail;

int xptInit(rtos::SEM_ID statusSem, int statusMode, int lineDisplacement, int field) {
  KX_ASSERT(kx7000LibReady());
  KX_ASSERT(statusMode == NEG_STATUS || statusMode == POS_STATUS);
  KX_ASSERT(lineDisplacement >= 0 && lineDisplacement <= 7);
  KX_ASSERT(field >= 0 && field <= 2);
  bool first = !xpt.initialized;
  KX_ASSERT(statusSem || !first);
  xpt.xptStatusMode = statusMode;
  if (first || statusSem) {
    xpt.xptStatusSem = statusSem;
  }
  std::uint16_t cfg = hw().In16(kPortXptCfg) & ~0x00F8;
  cfg |= static_cast<std::uint16_t>((lineDisplacement << 5) | (field << 3));
  // Set before the field routine is added, which reads it from its first field on.
  xpt.takeField = field;
  if (first) {
    xpt.xptMode = (cm.control & 0x0100) ? XPT_ACTIVE : XPT_STANDBY;
    if (syncAddSvcRoutine(xptSyncInt, 0, 0) != 0) {
      return -1;
    }
    IntGuard lock;
    hw().Out16(kPortIntr, hw().In16(kPortIntr) | 0x0008);
    hw().In16(kPortTake);
    cfg = static_cast<std::uint16_t>(xpt.xptMode == XPT_ACTIVE ? (cfg | 0x8000) : (cfg & 0x7FFF));
  }
  hw().Out16(kPortXptCfg, cfg);
  xpt.initialized = 1;
  redundancyInit();
  return 0;
}

int xptTake(XptTakeElement* list, int n, std::uint16_t tag) {
  KX_ASSERT(list);
  KX_ASSERT(xpt.initialized);
  bankLock.lock();
  // The mode (the redundancy interrupt sets it) and the loading bank as the field routine leaves
  // it, read whole under one hold of the interrupt lock: a sync may close the bank (its count and
  // write pointer back to the start, its state queued) at any time.
  bool standby;
  int loading = 0;
  int state = 0, count = 0;
  std::uint32_t writePtr = 0;
  {
    IntGuard lock;
    standby = xpt.xptMode == XPT_STANDBY;
    if (!standby) {
      loading = xpt.loadBank;
      state = xpt.bank[loading].state;
      count = xpt.bank[loading].count;
      writePtr = xpt.bank[loading].writePtr;
    }
  }
  if (standby) {
    bankLock.unlock();
    errno = kErrXptStandby;
    return -1;
  }
  XptBank& b = xpt.bank[loading];
  if (state != kBankFree) {
    bankLock.unlock();
    DRIVER_ERROR(kErrXptBankNotFree);
    return -1;
  }
  if (kXptBankMaxTakes - count < n) {
    bankLock.unlock();
    DRIVER_ERROR(kErrXptTooManyTakes);
    return -1;
  }
  bool movedOn = false;
  for (int i = 0; i < n && !movedOn; ++i) {
    list[i].word[0] &= 0x016E;
    KxHardware::Instance().InterruptWindow();
    IntGuard lock;
    // Once a sync has closed the bank, its end element must stay where it is.
    movedOn = xpt.loadBank != loading || b.state != kBankFree;
    if (!movedOn) {
      // The element's four words whole, as the bus reads them.
      std::memcpy(KxHardware::Instance().Window(writePtr + 8 * i), list[i].word, sizeof list[i].word);
    }
  }
  {
    IntGuard lock;
    if (movedOn || xpt.loadBank != loading || b.state != kBankFree) {
      // A sync closed the bank during the copy: none of this list is in it.
      bankLock.unlock();
      DRIVER_ERROR(kErrXptBankMovedOn);
      return -1;
    }
    if (n > 0) {
      KxHardware::Instance().NoteLoaded(writePtr, n);
      b.lastTag = tag;
      if (b.count == 0) {
        b.firstTag = tag;
      }
      b.hasTakes = 1;
      b.writePtr += 8 * n;
      b.count += n;
    }
  }
  xpt.totalTakes += n;
  bankLock.unlock();
  return 0;
}

std::uint32_t xptStatusGives() {
  return statusGives.load(std::memory_order_acquire);
}

int xptRoom() {
  KX_ASSERT(xpt.initialized);
  if (xpt.xptMode == XPT_STANDBY) {
    return kXptBankMaxTakes;
  }
  // Under the interrupt lock only: xptTake adds its takes to the bank's count, and the field
  // routine moves the loading bank on, under that lock, so the bank read is whole. The bank
  // mutex would add nothing: the room is a look, and xptTake checks it again.
  IntGuard lock;
  const XptBank& b = xpt.bank[xpt.loadBank];
  return b.state == kBankFree ? kXptBankMaxTakes - b.count : 0;
}

int xptStatus(XptTakeElement* buffer, int* count, std::uint16_t* firstTag, std::uint16_t* lastTag) {
  KX_ASSERT(xpt.initialized);
  KX_ASSERT(buffer && count && firstTag && lastTag);
  int result = -1;
  int kept = 0;
  int kind = -1;  // hasTakes of the first done bank
  // The banks' states are the take-done and field routines' too: read and freed under the
  // interrupt lock, as xptTake loads them.
  IntGuard lock;
  for (int i = 0; i < 4; ++i) {
    XptBank& b = xpt.bank[(xpt.loadBank + 1 + i) % 4];
    if (b.state != kBankDone) {
      continue;
    }
    if (kind < 0) {
      kind = b.hasTakes;
    } else if (kind != b.hasTakes) {
      break;
    }
    if (b.hasTakes) {
      if (result != 0) {
        *firstTag = b.firstTag;
        result = 0;
      }
      *lastTag = b.lastTag;
    }
    b.hasTakes = 0;
    const std::uint16_t* e = KxHardware::Instance().Window(b.base);
    for (int n = 0; n <= kXptBankMaxTakes; ++n, e += 4) {
      std::memcpy(buffer[kept].word, e, sizeof buffer[kept].word);
      if (e[0] & 0x0080) {
        break;  // the end element stays behind the kept ones
      }
      if (xpt.xptStatusMode == POS_STATUS || (e[0] & 0x8000)) {
        ++kept;
      }
    }
    b.state = kBankFree;
  }
  *count = kept;
  xpt.totalStatus += kept;
  return result;
}

int xptIsActive() {
  return KxHardware::Instance().In16(kPortXptCfg) & 0x8000;
}

int xptInfoGet(XptInfo* info) {
  KX_ASSERT(xpt.initialized);
  KX_ASSERT(info);
  info->word[0] = static_cast<std::uint16_t>(xpt.xptMode);
  info->word[1] = static_cast<std::uint16_t>(xpt.xptStatusMode);
  info->word[2] = static_cast<std::uint16_t>(xpt.totalTakes);
  for (int i = 0; i < 11; ++i) {
    info->word[3 + i] = static_cast<std::uint16_t>(xpt.errors[i]);
  }
  return 0;
}

}  // namespace bsp
