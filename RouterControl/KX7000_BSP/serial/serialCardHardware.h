#pragma once
// Register model of the serial-processor cards on the board's PC/104 bus: up
// to three cards at I/O bases 0x240, 0x250 and 0x260, each with a 16 KB
// dual-port memory window and a shared interrupt line. The card side (a card
// emulator or a test) raises interrupts with a reason word, services host
// interrupts and writes its watchdog word.
//
// Thread-safe: registers change under the host interrupt lock.

#include <array>
#include <cstdint>
#include <functional>

namespace bsp {

class SerialCardHardware {
 public:
  static constexpr int kSlots = 3;
  static constexpr std::uint16_t kBases[kSlots] = {0x240, 0x250, 0x260};
  static constexpr std::uint32_t kWindowBytes = 0x4000;
  static constexpr std::uint8_t kCardId = 0x27;

  static SerialCardHardware& Instance();

  void PowerOn();  // every slot empty
  void Insert(int slot, std::uint8_t fpgaRevision = 0x12);
  bool Present(int slot) const;

  std::uint16_t In16(std::uint16_t port);
  void Out16(std::uint16_t port, std::uint16_t value);
  // The window that the card at `slot` maps (its B+2 address bits), or null.
  std::uint8_t* Window(std::uint32_t physicalAddress);

  void IntConnect(std::function<void()> routine);  // the card interrupt line
  bool IntEnabled(int slot) const;
  // Card side: raises the card's interrupt with a reason (delivered when the card's
  // interrupt is enabled), clears a serviced host interrupt, sets its watchdog word.
  void CardInterrupt(int slot, std::uint16_t reason);
  bool HostInterruptPending(int slot) const;
  void CardServiceHostInterrupt(int slot);
  void CardWatchdog(int slot, std::uint16_t word);
  // Card side: `listener` runs as interrupt code (it must not block) whenever the host
  // raises the card's host interrupt or moves its reset line. Null removes it.
  void SetCardListener(int slot, std::function<void()> listener);
  bool InReset(int slot) const;  // the host holds the card in reset
  // The card's own view of its 16 KB window, mapped or not; null for an empty slot.
  std::uint8_t* CardWindow(int slot);

 private:
  struct Card {
    bool present = false;
    std::uint8_t revision = 0;
    std::uint16_t control = 0, config = 0, reason = 0, watchdog = 0;
    bool cardIntPending = false;
    alignas(8) std::array<std::uint8_t, kWindowBytes> window{};  // count words are 16-bit words
    std::function<void()> listener;
  };
  int SlotOf(std::uint16_t port) const;

  std::array<Card, kSlots> cards_;
  std::function<void()> interrupt_;
};

}  // namespace bsp
