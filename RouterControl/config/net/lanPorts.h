#pragma once
// The fixed UDP and TCP ports of the control protocols, as shell variables so that a test
// can bind free ports, several boards side by side and without root. Each task reads its
// variable when it opens its port; the defaults are the ports the peers expect.

#include <cstdint>

namespace rc {

extern std::int32_t esLanPort;         // ES over the LAN (UDP), 420
extern std::int32_t esLanClientPort;   // the ES LAN router client's own port (UDP), 53
extern std::int32_t npLanPort;         // the TNP and TWG servers (TCP), 12345
extern std::int32_t modularFramePort;  // modular frames (TCP), 5006
extern std::int32_t legacySendPort;    // queued legacy messages leave from it (UDP), 8192

// Registers the variables with the target shell.
void lanPortsCommandsAdd();
// Takes the ports the board's settings move (es-lan-port, tnp-port); the others keep theirs.
void lanPortsFromBoardOptions();

}  // namespace rc
