#include "RouterControl/KX7000_BSP/serial/serialCardHardware.h"

#include "RouterControl/KX7000_BSP/board/hostSeam.h"

namespace bsp {
namespace {
std::uint16_t swapBytes(std::uint16_t v) {
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}
}  // namespace

SerialCardHardware& SerialCardHardware::Instance() {
  static SerialCardHardware hardware;
  return hardware;
}

void SerialCardHardware::PowerOn() {
  IntGuard lock;
  for (auto& c : cards_) {
    c = Card{};
  }
  interrupt_ = nullptr;
}

void SerialCardHardware::Insert(int slot, std::uint8_t fpgaRevision) {
  IntGuard lock;
  cards_[slot] = Card{};
  cards_[slot].present = true;
  cards_[slot].revision = fpgaRevision & 0x7F;
}

bool SerialCardHardware::Present(int slot) const {
  return cards_[slot].present;
}

int SerialCardHardware::SlotOf(std::uint16_t port) const {
  for (int s = 0; s < kSlots; ++s) {
    if (port >= kBases[s] && port < kBases[s] + 8 && cards_[s].present) {
      return s;
    }
  }
  return -1;
}

std::uint16_t SerialCardHardware::In16(std::uint16_t port) {
  IntGuard lock;
  int s = SlotOf(port);
  if (s < 0) {
    return 0xFFFF;
  }
  Card& c = cards_[s];
  switch (port - kBases[s]) {
    case 0: {
      std::uint16_t low = (c.control & 0x0200) ? static_cast<std::uint16_t>(0x80 | c.revision) : kCardId;
      return static_cast<std::uint16_t>((c.control & 0xFE00) | (c.control & 0x0100) | low);
    }
    case 2:
      return static_cast<std::uint16_t>((c.config & ~0x0010) | (c.cardIntPending ? 0x0010 : 0));
    case 4: {
      std::uint16_t reason = swapBytes(c.reason);
      c.cardIntPending = false;
      c.reason = 0;
      return reason;
    }
    case 6:
      return swapBytes(c.watchdog);
    default:
      return 0xFFFF;
  }
}

void SerialCardHardware::Out16(std::uint16_t port, std::uint16_t value) {
  IntGuard lock;
  int s = SlotOf(port);
  if (s < 0) {
    return;
  }
  Card& c = cards_[s];
  bool tell = false;
  switch (port - kBases[s]) {
    case 0:
      tell = (value & 0x0100) && !(c.control & 0x0100);
      c.control = value;
      break;
    case 2:
      tell = ((value ^ c.config) & 0x0020) != 0;
      c.config = value;
      break;
    default:
      break;
  }
  if (tell && c.listener) {
    c.listener();
  }
}

void SerialCardHardware::SetCardListener(int slot, std::function<void()> listener) {
  IntGuard lock;
  cards_[slot].listener = std::move(listener);
}

bool SerialCardHardware::InReset(int slot) const {
  return !(cards_[slot].config & 0x0020);
}

std::uint8_t* SerialCardHardware::CardWindow(int slot) {
  return cards_[slot].present ? cards_[slot].window.data() : nullptr;
}

std::uint8_t* SerialCardHardware::Window(std::uint32_t physicalAddress) {
  for (auto& c : cards_) {
    std::uint32_t base = static_cast<std::uint32_t>((c.config >> 10) & 0x3F) << 14;
    if (c.present && (c.config & 0x0100) && physicalAddress >= base && physicalAddress < base + kWindowBytes) {
      return &c.window[physicalAddress - base];
    }
  }
  return nullptr;
}

void SerialCardHardware::IntConnect(std::function<void()> routine) {
  IntGuard lock;
  interrupt_ = std::move(routine);
}

bool SerialCardHardware::IntEnabled(int slot) const {
  return cards_[slot].config & 0x0008;
}

void SerialCardHardware::CardInterrupt(int slot, std::uint16_t reason) {
  IntGuard lock;
  cards_[slot].reason = reason;
  cards_[slot].cardIntPending = true;
  if (IntEnabled(slot) && interrupt_) {
    hostIntRun(interrupt_);
  }
}

bool SerialCardHardware::HostInterruptPending(int slot) const {
  IntGuard lock;  // the card looks from its own task while the host writes the register
  return cards_[slot].control & 0x0100;
}

void SerialCardHardware::CardServiceHostInterrupt(int slot) {
  IntGuard lock;
  cards_[slot].control &= ~0x0100;
}

void SerialCardHardware::CardWatchdog(int slot, std::uint16_t word) {
  IntGuard lock;
  cards_[slot].watchdog = word;
}

}  // namespace bsp
