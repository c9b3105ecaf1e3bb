#pragma once
// The keypad server's command line: after a '-' or '/', the rest of the line must be
// "UnregServer" or "RegServer" (any letter case); the first found is carried out and the
// program ends. Otherwise "Embedding" or "Automation" serves for a client; anything
// else serves as started by hand.

#include "platform/com/server/Server.h"

namespace suite::keypad {

platform::com::ServerCommand KeypadCommandLine(const std::vector<std::string>& args);

}  // namespace suite::keypad
