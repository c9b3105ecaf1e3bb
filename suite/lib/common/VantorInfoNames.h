#pragma once
// The master-control information server's classes, as the suite server's and the console's
// tables name them (row 13, "Vantor Info"); the registry compares class identifiers without
// regard to case.

#include "suite/lib/ids/IdTable.h"

namespace suite::vantorinfo {

// The server's console class: row 13 ("Vantor Info") of the suite server's table.
inline constexpr const char* kConsoleClassId = ids::kVantorInfoConsole.text();
// The main class, which the remote-configuration control places on this PC or another.
inline constexpr const char* kClassId = ids::kVantorInfoServer.capitals();
inline constexpr const char* kProgId = "Corvane.Vantor.Info.Server";

}  // namespace suite::vantorinfo
