#pragma once
// The party-line download server's classes, as the suite server's and the console's tables
// name them (row 14, "PL Download"); the registry compares class identifiers without regard
// to case.

#include "suite/lib/ids/IdTable.h"

namespace suite::lineload {

// The server's console class: the class the suite server creates to start the server.
inline constexpr const char* kConsoleClassId = ids::kLineLoadConsole.text();
// The main class, which the remote-configuration control places on this PC or another.
inline constexpr const char* kClassId = ids::kLineLoadServer.capitals();
inline constexpr const char* kProgId = "Corvane.Line.Load.Server";

}  // namespace suite::lineload
