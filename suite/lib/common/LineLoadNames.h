#pragma once
// The party-line download server's classes, as the suite server's and the console's tables
// name them (row 14, "PL Download"); the registry compares class identifiers without regard
// to case.

namespace suite::lineload {

// The server's console class: the class the suite server creates to start the server.
inline constexpr const char* kConsoleClassId = "{E9CDD254-11C2-11d2-BFC1-0060083188E7}";
// The main class, which the remote-configuration control places on this PC or another.
inline constexpr const char* kClassId = "{E9CDD253-11C2-11D2-BFC1-0060083188E7}";
inline constexpr const char* kProgId = "Corvane.Line.Load.Server";

}  // namespace suite::lineload
