#pragma once
// The target-shell commands of the serial-processor cards: the area driver, the
// information channel's requests and shows, the metrics and the control channel.

#include <functional>

namespace rc {

// Registers the information-channel requests and the area driver's commands.
void serialMsgCommandsAdd();
// Registers every command of the serial-processor cards (the ones above too).
void serialCommandsAdd();
// Runs `work` for a shell command that waits for a card: under virtual time the command
// moves the time it waits for (as tickAdvance does), otherwise it sleeps.
int serialShellWait(const std::function<int()>& work);

}  // namespace rc
