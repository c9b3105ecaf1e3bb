#pragma once
// The shell commands that show where every switch list is: the pool with its statistics,
// one place slot by slot, and the text of a response code. They only read, without locks,
// so a picture taken while switches flow may show a list in two places for an instant.

#include <cstdint>

namespace rc {

int switchListShow(std::int32_t switchId);
int switchListStoreShow(std::int32_t all);
int switchListQueueShow(std::int32_t number);
int printResponseCode(std::int32_t code);

// Registers the four commands with the board's shell.
void switchListCommandsAdd();

}  // namespace rc
