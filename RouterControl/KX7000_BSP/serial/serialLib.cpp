#include "RouterControl/KX7000_BSP/serial/serialLib.h"

#include <algorithm>
#include <cstring>
#include <list>

#include "RouterControl/KX7000_BSP/board/driverError.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/KX7000_BSP/sync/timestamp.h"
#include "RouterControl/host/shell/shell.h"

namespace bsp {
namespace {

constexpr int kLines[8] = {3, 4, 5, 6, 7, 10, 11, 12};
constexpr std::uint32_t kWindows[MAX_SERIAL_CARDS] = {0xA4000, 0xA8000, 0xAC000};

struct InstalledCard {
  std::uint32_t ioBase, window;
  std::uint8_t revision;
};

struct SerialState {
  InstalledCard cards[MAX_SERIAL_CARDS] = {};
  int count = 0;
  std::list<SerialSvcRoutine> services;
  bool listInitialized = false;
  std::uint32_t maxTicks = 0, minTicks = 0xFFFFFFFF, interrupts = 0;
};

SerialState serial;

SerialCardHardware& serialHardware() {
  return SerialCardHardware::Instance();
}
std::uint16_t in(std::uint32_t port) {
  return serialHardware().In16(static_cast<std::uint16_t>(port));
}
void out(std::uint32_t port, std::uint16_t v) {
  serialHardware().Out16(static_cast<std::uint16_t>(port), v);
}
std::uint16_t swapWord(std::uint16_t v) {
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

int lineIndex(int line) {
  for (int i = 0; i < 8; ++i) {
    if (kLines[i] == line) {
      return i;
    }
  }
  return -1;
}

bool installed(std::uint32_t ioBase) {
  if (serialIsIoBasePresent(ioBase)) {
    return true;
  }
  DRIVER_ERROR(kErrSerialBadCard);
  return false;
}

bool present(std::uint32_t ioBase) {
  if (serialIsCardPresent(ioBase)) {
    return true;
  }
  DRIVER_ERROR(kErrSerialBadCard);
  return false;
}

int setConfigBits(std::uint32_t ioBase, std::uint16_t bits, bool set) {
  IntGuard lock;
  std::uint16_t v = in(ioBase + 2);
  out(ioBase + 2, set ? (v | bits) : (v & ~bits));
  return 0;
}

// The shared card interrupt: each card that has an interrupt pending hands its
// reason to every registered routine.
void serialInt() {
  TimestampTag start, end;
  timestampLogTime(&start);
  for (int i = 0; i < serial.count; ++i) {
    const InstalledCard& card = serial.cards[i];
    if (in(card.ioBase + 2) & 0x0010) {
      std::uint16_t reason = swapWord(in(card.ioBase + 4));
      for (auto routine : serial.services) {
        routine(reason, card.window);
      }
    }
  }
  timestampLogTime(&end);
  auto ticks = static_cast<std::uint32_t>(timestampTickDelta(&end, &start));
  serial.maxTicks = std::max(serial.maxTicks, ticks);
  serial.minTicks = std::min(serial.minTicks, ticks);
  ++serial.interrupts;
}

}  // namespace

void serialLibReset() {
  IntGuard lock;
  serial = SerialState{};
}

bool serialIsCardPresent(std::uint32_t ioBase) {
  IntGuard lock;
  std::uint16_t v = in(ioBase);
  out(ioBase, v & ~0x0200);
  std::uint16_t id = in(ioBase);
  if ((id & 0x7F) != SerialCardHardware::kCardId || (id & 0x80)) {
    return false;
  }
  out(ioBase, v | 0x0200);
  return (in(ioBase)&0x80) != 0;
}

bool serialIsIoBasePresent(std::uint32_t ioBase) {
  for (int i = 0; i < serial.count; ++i) {
    if (serial.cards[i].ioBase == ioBase) {
      return true;
    }
  }
  return false;
}

int serialInit(std::uint32_t ioBase, std::uint32_t window) {
  if (serialIsIoBasePresent(ioBase)) {
    return 0;
  }
  KX_ASSERT(serial.count < MAX_SERIAL_CARDS);
  if (!serialIsCardPresent(ioBase)) {
    DRIVER_ERROR(kErrSerialNoCard);
    return -1;
  }
  IntGuard lock;
  std::uint16_t kept = in(ioBase + 2) & 0x0010;
  out(ioBase + 2, kept);
  out(ioBase, in(ioBase) & ~0x0700);
  out(ioBase, static_cast<std::uint16_t>((in(ioBase) & ~0x0700) | 0x0200));
  auto revision = static_cast<std::uint8_t>(in(ioBase)&0x7F);
  serial.cards[serial.count++] = InstalledCard{ioBase, window, revision};
  out(ioBase + 2, static_cast<std::uint16_t>(kept | ((window >> 14) << 10) | 0x0100));
  if (std::uint8_t* w = serialHardware().Window(window)) {
    std::memset(w, 0, SerialCardHardware::kWindowBytes);
  }
  if (!serial.listInitialized) {
    serial.listInitialized = true;
    serialIntConnect(7);
  }
  in(ioBase + 4);
  out(ioBase + 2, in(ioBase + 2) | 0x000C);  // line index 4 (IRQ 7), interrupt enabled
  out(ioBase, in(ioBase) | 0x0600);
  return 0;
}

int serialAutoInstall() {
  for (int slot = 0; slot < MAX_SERIAL_CARDS; ++slot) {
    if (serialIsCardPresent(SerialCardHardware::kBases[slot])) {
      serialInit(SerialCardHardware::kBases[slot], kWindows[slot]);
    }
  }
  return serial.count;
}

std::uint32_t serialIoAddrsGet(int card) {
  if ((card & 0xFFFF) >= serial.count) {
    DRIVER_ERROR(kErrSerialBadCard);
    return 0;
  }
  return serial.cards[card & 0xFFFF].ioBase;
}

std::uint32_t serialDpramAddrsGet(int card) {
  if ((card & 0xFFFF) >= serial.count) {
    DRIVER_ERROR(kErrSerialBadCard);
    return 0;
  }
  return serial.cards[card & 0xFFFF].window;
}

int serialCardNumGet(std::uint32_t window) {
  for (int i = 0; i < serial.count; ++i) {
    if (serial.cards[i].window == window) {
      return i;
    }
  }
  return MAX_SERIAL_CARDS;
}

int serialNumOfCardsGet() {
  return serial.count;
}

std::uint32_t serialIoBaseFromDpramAdrs(std::uint32_t window) {
  std::uint32_t base = 0;
  for (int i = 0; i < serial.count; ++i) {
    if (serial.cards[i].window == window) {
      base = serial.cards[i].ioBase;
    }
  }
  if (base == 0) {
    DRIVER_ERROR(kErrSerialBadCard);
  }
  return base;
}

int serialAddSvcRoutine(SerialSvcRoutine routine) {
  if (!serial.listInitialized) {
    DRIVER_ERROR(kErrSerialNoList);
    return -1;
  }
  IntGuard lock;
  serial.services.push_back(routine);
  return 0;
}

int serialRemoveSvcRoutine(SerialSvcRoutine routine) {
  IntGuard lock;
  for (auto it = serial.services.begin(); it != serial.services.end(); ++it) {
    if (*it == routine) {
      serial.services.erase(it);
      return 0;
    }
  }
  return -1;
}

int serialReset(std::uint32_t ioBase, int reset) {
  return installed(ioBase) ? setConfigBits(ioBase, 0x0020, reset == 0) : -1;
}

int serialResetWithoutInit(std::uint32_t ioBase, int reset) {
  return present(ioBase) ? setConfigBits(ioBase, 0x0020, reset == 0) : -1;
}

int serialTransmitterStateSet(std::uint32_t ioBase, int off) {
  return installed(ioBase) ? setConfigBits(ioBase, 0x0040, off == 0) : -1;
}

int serialHostIntAssert(std::uint32_t ioBase) {
  if (!installed(ioBase)) {
    return -1;
  }
  IntGuard lock;
  out(ioBase, in(ioBase) | 0x0100);
  return 0;
}

bool serialIsHostIntServiced(std::uint32_t ioBase) {
  return installed(ioBase) && !(in(ioBase)&0x0100);
}

int serialWatchDogEnable(std::uint32_t ioBase) {
  return installed(ioBase) ? setConfigBits(ioBase, 0x0200, true) : -1;
}
int serialWatchDogDisable(std::uint32_t ioBase) {
  return installed(ioBase) ? setConfigBits(ioBase, 0x0200, false) : -1;
}
int serialWatchDog(std::uint32_t ioBase) {
  return installed(ioBase) ? ((in(ioBase + 2) & 0x0200) ? 1 : 0) : -1;
}

std::uint16_t serialWatchDogGet(std::uint32_t ioBase) {
  return installed(ioBase) ? swapWord(in(ioBase + 6)) : std::uint16_t{0xFFFF};
}

int serialWatchDogGetTo(std::uint32_t ioBase, std::uint16_t* word) {
  if (!word || !installed(ioBase)) {
    return -1;
  }
  *word = swapWord(in(ioBase + 6));
  return 0;
}

std::uint8_t serialFpgaRevisionGet(std::uint32_t ioBase) {
  if (!present(ioBase)) {
    return 0xFF;
  }
  IntGuard lock;
  out(ioBase, in(ioBase) | 0x0200);
  return static_cast<std::uint8_t>(in(ioBase)&0x7F);
}

int serialDpramAdrsSet(std::uint32_t ioBase, std::uint32_t window) {
  if (!present(ioBase)) {
    return -1;
  }
  IntGuard lock;
  out(ioBase + 2, static_cast<std::uint16_t>((in(ioBase + 2) & 0x03FF) | ((window >> 14) << 10) | 0x0100));
  return 0;
}

int serialIntConnect(int line) {
  if (lineIndex(line) < 0) {
    return -1;
  }
  serialHardware().IntConnect([] { serialInt(); });
  return 0;
}

int serialIntConfigSet(std::uint32_t ioBase, int line, int mode, int enable) {
  int index = lineIndex(line);
  if (index < 0 || !present(ioBase)) {
    return -1;
  }
  IntGuard lock;
  in(ioBase + 4);
  std::uint16_t v = in(ioBase + 2) & ~0x008F;
  v |= static_cast<std::uint16_t>(index | (mode == 0 ? 0x0080 : 0) | (enable ? 0x0008 : 0));
  out(ioBase + 2, v);
  return 0;
}

int serialIntStateSet(std::uint32_t ioBase, int enable) {
  return present(ioBase) ? setConfigBits(ioBase, 0x0008, enable != 0) : -1;
}

bool serialIsSerialIntPending(std::uint32_t ioBase) {
  return present(ioBase) && (in(ioBase + 2) & 0x0010);
}

std::uint16_t serialIntReasonGet(std::uint32_t ioBase) {
  return present(ioBase) ? swapWord(in(ioBase + 4)) : 0;
}

int serialShow() {
  if (serial.count == 0) {
    return 0;
  }
  rtos::shellPrintf("PC/104 Serial InstalledCard ------------------------------------------\n");
  rtos::shellPrintf("Installed cards:\n");
  for (int i = 0; i < serial.count; ++i) {
    const auto& c = serial.cards[i];
    rtos::shellPrintf("%d - Rev 0x%02x  I/O Base @ %p  DPRAM Address @ %p\n", i, c.revision,
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.ioBase)),
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.window)));
  }
  if (serial.interrupts) {
    double perUs = timestampTicksPerMicrosecond();
    rtos::shellPrintf("Serial interrupt processing takes from %5.1f uS to %5.1f uS\n", serial.minTicks / perUs,
                      serial.maxTicks / perUs);
  }
  rtos::shellPrintf("Serial interrupt has occured %u times\n", serial.interrupts);
  if (serial.services.empty()) {
    rtos::shellPrintf("No serial interrupt service routines registered\n");
  } else {
    rtos::shellPrintf("Registered serial interrupt service routines:\n");
    for (auto routine : serial.services) {
      rtos::shellPrintf("(* 0x%08lx )()\n", reinterpret_cast<unsigned long>(routine));
    }
  }
  return 0;
}

}  // namespace bsp
