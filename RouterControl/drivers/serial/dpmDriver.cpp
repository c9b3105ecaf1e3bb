#include "RouterControl/drivers/serial/dpmDriver.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"
#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

struct Channel {
  std::uint8_t* out = nullptr;
  std::uint8_t* in = nullptr;
  std::uint16_t capacity = 0;
  std::uint16_t fill = 0;
  std::atomic<std::uint32_t> protect{0};
  rtos::SEM_ID lock = nullptr;
};

struct Module {
  std::uint32_t base = 0;
  std::uint8_t* window = nullptr;
  Channel channels[kDpmChannels];
};

thread_local bool movesTime = false;

Module modules[kDpmModules];
int moduleCount = 0;
DpmErrorCounts errors[kDpmChannels];

std::atomic_ref<std::uint16_t> countWord(std::uint8_t* area) {
  return std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(area));
}

Module* find(std::uint32_t base) {
  for (int i = 0; i < moduleCount; ++i) {
    if (modules[i].base == base) return &modules[i];
  }
  return nullptr;
}

Channel* channelOf(std::uint32_t base, int channel) {
  Module* m = find(base);
  if (m == nullptr || channel < 0 || channel >= kDpmChannels) return nullptr;
  return &m->channels[channel];
}

// Waits for `ready` as the time-out says; true once it holds.
template <typename Ready>
bool waitFor(int timeoutMs, Ready ready) {
  const auto start = rtos::clock().now();
  for (;;) {
    if (ready()) return true;
    if (timeoutMs == 0) return false;
    if (timeoutMs > 0 && rtos::clock().now() - start > std::chrono::milliseconds(timeoutMs)) return false;
    serialTick();
  }
}

// The count the card wrote, or 0 after refusing one larger than the area.
std::uint16_t checkedCount(Channel& c, int channel) {
  std::uint16_t count = countWord(c.in).load(std::memory_order_acquire);
  if (count > c.capacity) {
    ++errors[channel].badCount;
    rtos::logMsg("dpm: channel %d count word %u is larger than its area; message dropped\n", channel, count);
    countWord(c.in).store(0, std::memory_order_release);
    return 0;
  }
  return count;
}

void raise(std::uint32_t base) {
  bsp::serialHostIntAssert(bsp::serialIoBaseFromDpramAdrs(base));
}

}  // namespace

void serialTick() {
  if (movesTime) {
    rtos::VirtualClock::advance(1);
  } else {
    rtos::taskDelay(1);
  }
}

bool serialTickMovesTime() {
  return movesTime;
}

ShellTimeMover::ShellTimeMover() : outer_(movesTime) {
  movesTime = rtos::clock().isVirtual();
}

ShellTimeMover::~ShellTimeMover() {
  movesTime = outer_;
}

DpmAreaLayout dpmLayout(int channel) {
  switch (channel) {
    case CONTROL_CHANNEL:
      return {0x3000, 0x3800, kDpmSmallArea};
    case INFO_CHANNEL:
      return {0x2000, 0x2800, kDpmSmallArea};
    default:
      return {0x0000, 0x1000, kDpmLargeArea};
  }
}

void dpmDriverInit(std::uint32_t base) {
  if (find(base) != nullptr || moduleCount >= kDpmModules) return;
  std::uint8_t* window = bsp::SerialCardHardware::Instance().Window(base);
  if (window == nullptr) return;
  Module& m = modules[moduleCount];
  m.base = base;
  m.window = window;
  for (int ch = 0; ch < kDpmChannels; ++ch) {
    Channel& c = m.channels[ch];
    const DpmAreaLayout layout = dpmLayout(ch);
    c.in = window + layout.in;
    c.out = window + layout.out;
    c.capacity = layout.capacity;
    c.fill = 0;
    c.protect = 0;
    if (c.lock == nullptr) {
      c.lock = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_DELETE_SAFE | rtos::SEM_INVERSION_SAFE);
    }
  }
  ++moduleCount;
}

void dpmDriverReset() {
  for (auto& m : modules) {
    m.base = 0;
    m.window = nullptr;
    for (auto& c : m.channels) {
      c.in = c.out = nullptr;
      c.fill = 0;
      c.protect = 0;
    }
  }
  moduleCount = 0;
  for (auto& e : errors) e = DpmErrorCounts{};
}

int dpmFlush(std::uint32_t base, int channel) {
  Channel* c = channelOf(base, channel);
  if (c == nullptr) return -1;
  if (c->protect) return -4;
  rtos::semTake(c->lock, rtos::WAIT_FOREVER);
  countWord(c->in).store(0);
  countWord(c->out).store(0);
  c->fill = 0;
  rtos::semGive(c->lock);
  return 0;
}

int dpmWrite(std::uint32_t base, int channel, const void* data, std::size_t length, int timeoutMs) {
  Channel* c = channelOf(base, channel);
  if (c == nullptr) return -1;
  if (c->protect) return -4;
  if (length > c->capacity) return -3;
  rtos::semTake(c->lock, rtos::WAIT_FOREVER);
  if (!waitFor(timeoutMs, [c] { return countWord(c->out).load(std::memory_order_acquire) == 0; })) {
    rtos::semGive(c->lock);
    return -2;
  }
  std::memcpy(c->out + 2, data, length);
  countWord(c->out).store(static_cast<std::uint16_t>(length), std::memory_order_release);
  raise(base);
  rtos::semGive(c->lock);
  return 0;
}

int dpmInfoWrite(std::uint32_t base, const void* data, std::size_t length) {
  Channel* c = channelOf(base, INFO_CHANNEL);
  if (c == nullptr) return -1;
  length = std::min<std::size_t>(length, c->capacity);
  waitFor(1, [c] { return countWord(c->out).load(std::memory_order_acquire) == 0; });
  std::memcpy(c->out + 2, data, length);
  countWord(c->out).store(static_cast<std::uint16_t>(length), std::memory_order_release);
  raise(base);
  return 0;
}

int dpmRead(std::uint32_t base, int channel, void* buffer, std::uint16_t* count, std::size_t maximum, int timeoutMs) {
  Channel* c = channelOf(base, channel);
  if (c == nullptr) return -1;
  if (c->protect) return -4;
  std::uint16_t waiting = 0;
  if (!waitFor(timeoutMs, [&] { return (waiting = checkedCount(*c, channel)) != 0; })) return -2;
  const auto copied = static_cast<std::uint16_t>(std::min<std::size_t>(waiting, maximum));
  std::memcpy(buffer, c->in + 2, copied);
  if (count != nullptr) *count = copied;
  countWord(c->in).store(0, std::memory_order_release);
  return 0;
}

std::uint8_t* dpmWriteMalloc(std::uint32_t base, int channel, std::size_t length, int timeoutMs, int mode) {
  const int counted = (channel >= 0 && channel < kDpmChannels) ? channel : 0;
  Channel* c = channelOf(base, channel);
  if (c == nullptr) {
    ++errors[counted].notRegistered;
    return nullptr;
  }
  if (c->protect) {
    ++errors[channel].protectedChannel;
    return nullptr;
  }
  const bool fresh = mode == DPM_NEW_MESSAGE;
  if (fresh) {
    rtos::semTake(c->lock, rtos::WAIT_FOREVER);
    c->fill = 0;
  }
  if (c->fill + length > c->capacity) {
    ++errors[channel].tooLarge;
    c->fill = 0;
    rtos::semGive(c->lock);
    return nullptr;
  }
  if (!waitFor(timeoutMs, [c] { return countWord(c->out).load(std::memory_order_acquire) == 0; })) {
    ++errors[channel].noPermission;
    c->fill = 0;
    rtos::semGive(c->lock);
    return nullptr;
  }
  std::uint8_t* at = c->out + 2 + c->fill;
  c->fill = static_cast<std::uint16_t>(c->fill + length);
  return at;
}

int dpmSend(std::uint32_t base, int channel) {
  Channel* c = channelOf(base, channel);
  if (c == nullptr || c->protect) return 0;
  const std::uint16_t sent = c->fill;
  c->fill = 0;
  countWord(c->out).store(sent, std::memory_order_release);
  raise(base);
  rtos::semGive(c->lock);
  return sent;
}

std::uint8_t* dpmReadMalloc(std::uint32_t base, int channel, std::uint16_t* count, int timeoutMs) {
  Channel* c = channelOf(base, channel);
  if (c == nullptr || c->protect) return nullptr;
  std::uint16_t waiting = 0;
  if (!waitFor(timeoutMs, [&] { return (waiting = checkedCount(*c, channel)) != 0; })) return nullptr;
  if (count != nullptr) *count = waiting;
  return c->in + 2;
}

void dpmRelease(std::uint32_t base, int channel) {
  Channel* c = channelOf(base, channel);
  if (c == nullptr || c->protect) return;
  countWord(c->in).store(0, std::memory_order_release);
}

int dpmProtectChannel(std::uint32_t base, int channel, std::uint32_t value) {
  Channel* c = channelOf(base, channel);
  if (c == nullptr) return -1;
  c->protect = value;
  return 0;
}

const DpmErrorCounts& dpmError(int channel) {
  return errors[(channel >= 0 && channel < kDpmChannels) ? channel : 0];
}

int dpmErrorShow() {
  static const char* const names[kDpmChannels] = {"Control", "Info", "Serial"};
  rtos::shellPrintf("Channel  Unregistered Protected  TooLarge NoPermission BadCount\n");
  for (int ch = 0; ch < kDpmChannels; ++ch) {
    const auto& e = errors[ch];
    rtos::shellPrintf("%-8s %12u %9u %9u %12u %8u\n", names[ch], e.notRegistered, e.protectedChannel, e.tooLarge,
                      e.noPermission, e.badCount);
  }
  return 0;
}

void dpmPreview(const std::uint8_t* data, std::size_t count, char* text, std::size_t size) {
  constexpr std::size_t kColumns = 33;
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = data[i];
    const bool plain = b >= 0x20 && b <= 0x7A;
    const std::size_t width = plain ? 1 : 3;
    if (used + width > kColumns || used + width >= size) break;
    if (plain) {
      text[used] = static_cast<char>(b);
    } else {
      std::snprintf(text + used, 4, "\\%02X", b);
    }
    used += width;
  }
  text[used] = '\0';
}

int dpmShow(int card, int dumpMode) {
  if (card < 0 || card >= bsp::serialNumOfCardsGet()) return -1;
  Module* m = find(bsp::serialDpramAddrsGet(card));
  if (m == nullptr) return -1;
  static const char* const inNames[kDpmChannels] = {"\nControl Channel", "\n   Info Channel", "\n Serial Channel"};
  rtos::shellPrintf("\n                    Address Capacity Bytes remaining");
  for (int ch : {SERIAL_CHANNEL, INFO_CHANNEL, CONTROL_CHANNEL}) {
    for (bool in : {true, false}) {
      Channel& c = m->channels[ch];
      std::uint8_t* area = in ? c.in : c.out;
      const std::uint16_t raw = countWord(area).load(std::memory_order_acquire);
      const std::uint16_t count = raw > c.capacity ? c.capacity : raw;  // never past the area
      rtos::shellPrintf("%s %s  0x%X %8d %8d ", in ? inNames[ch] : "\n               ", in ? " In" : "Out",
                        static_cast<unsigned>(m->base + (area - m->window)), c.capacity, raw);
      if (count != 0) {
        char text[40];
        dpmPreview(area + 2, count, text, sizeof text);
        rtos::shellPrintf("%s", text);
      }
      if ((dumpMode == 1 && count != 0) || (dumpMode != 0 && dumpMode != 1)) {
        rtos::shellPrintf("\n Data:\n");
        const std::size_t words = (dumpMode == 1 ? count : c.capacity) / 2;
        for (std::size_t w = 0; w < words; ++w) {
          std::uint16_t value;
          std::memcpy(&value, area + 2 + 2 * w, 2);
          rtos::shellPrintf("%s%04x%s", w % 8 == 0 ? "  " : " ", value, w % 8 == 7 ? "\n" : "");
        }
      }
    }
  }
  rtos::shellPrintf("\n");
  return 0;
}

}  // namespace rc
