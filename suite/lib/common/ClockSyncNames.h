#pragma once
// The time-sync server's classes, as the suite server's and the console's tables name them
// (row 8, "Time Sync"); the registry compares class identifiers without regard to case.

namespace suite::clocksync {

// The server's console class: the class the suite server creates to start the server.
inline constexpr const char* kConsoleClassId = "{A6599D84-57C6-11d2-9E2B-006097DF5818}";
// The main class, which the remote-configuration control places on this PC or another.
inline constexpr const char* kClassId = "{A6599D83-57C6-11D2-9E2B-006097DF5818}";
inline constexpr const char* kProgId = "Corvane.Clock.Sync.Server";

}  // namespace suite::clocksync
