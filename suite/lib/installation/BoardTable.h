#pragma once
// The boards of the active set by board number, loaded from the registry key
// "Active Set\Boards", and the board command datagram that names boards by their Ethernet
// addresses. Thread-safe: commands read the table under its reader lock while a set change
// reloads it under the writer lock.

#include <array>
#include <cstdint>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/registry/SettingsStore.h"
#include "suite/lib/ids/BoardCommand.h"

namespace suite::commanddeck {

struct BoardEntry {
  static constexpr std::uint16_t kEmpty = 0xFFFF;
  std::array<std::uint8_t, 6> ethernet{};
  std::string name;     // at most 9 characters
  std::string address;  // dotted, at most 15 characters
  std::uint16_t crc = 0xFFFF;
  std::uint16_t boardNum = kEmpty;  // kEmpty: no board filled the entry
  std::string path;                 // the list file or "NOPATH"; empty for an empty entry
  std::uint32_t size = 0;           // blocks of 512 bytes
  char type = 0;                    // the network description's type letter; 0 when not recorded
};

using ids::BoardCommand;

// The command that has the boards of a newly selected set take it up, as CommandDeck's "Select
// and Reboot" sends it: Reboot when `requested` is Reboot or a board is of a type that must
// reboot for a new set (one of "MSVPGQACIJKLH"); otherwise Activate when a board is of type
// "B"; otherwise Engage.
BoardCommand CommandForNewSet(std::uint16_t requested, const std::vector<BoardEntry>& boards);

class BoardTable {
 public:
  // Empties the table and loads it from the registry: no "Boards" key leaves it empty; a
  // subkey that cannot be read, "Could not get information for board %s." or the registry
  // read texts; numbers with a gap, "The current configuration appears to be corrupt". A
  // failure leaves the table empty. Throws FailureText.
  void Load(const platform::registry::SettingsStore& store);
  void Empty();
  std::vector<BoardEntry> Entries() const;

  // The datagram of one command for the boards named: the command word, six bytes per
  // board, six zero bytes. Fails (FailureText) with "Invalid board command", the condition
  // "(numboards > 0) && (numboards <= nbrd)" or "Invalid board number". Sending it is the
  // caller's: to 255.255.255.255 on the reboot port.
  std::vector<std::uint8_t> CommandDatagram(std::uint16_t command, std::span<const std::uint16_t> boards) const;

 private:
  mutable std::shared_mutex lock_;
  std::vector<BoardEntry> boards_;  // guarded by lock_
};

}  // namespace suite::commanddeck
