#pragma once
// The time-sync server's classes, as the suite server's and the console's tables name them
// (row 8, "Time Sync"); the registry compares class identifiers without regard to case.

#include "suite/lib/ids/IdTable.h"

namespace suite::clocksync {

// The server's console class: the class the suite server creates to start the server.
inline constexpr const char* kConsoleClassId = ids::kClockSyncConsole.text();
// The main class, which the remote-configuration control places on this PC or another.
inline constexpr const char* kClassId = ids::kClockSyncServer.capitals();
inline constexpr const char* kProgId = "Corvane.Clock.Sync.Server";

}  // namespace suite::clocksync
