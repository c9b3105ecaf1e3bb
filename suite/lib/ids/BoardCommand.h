#pragma once
// The board commands by their codes, as a CommandDeck client asks for them and the CommandDeck
// server sends them to the boards (its command datagram): one name a code, for every side.

#include <cstdint>

namespace suite::ids {

// The command words by code: 1 "REBOOT", 2 "CLRPMM", 4 "CLRFLS", 8 "OVRRID", 16 "PSTMRT",
// 32 "ACTVAT", 64 "ENGAGE".
enum class BoardCommand : std::uint16_t {
  Reboot = 1,
  ClearPersistentMemory = 2,
  ClearFlash = 4,
  Override = 8,
  PostMortem = 16,
  Activate = 32,
  Engage = 64
};

// The code as the CommandDeck interface's calls carry it.
constexpr std::int16_t codeOf(BoardCommand command) {
  return static_cast<std::int16_t>(command);
}

}  // namespace suite::ids
