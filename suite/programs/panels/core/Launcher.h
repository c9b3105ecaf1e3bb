#pragma once
// The hand-over from a soft panel to the panel launcher: the program `KeyPanel` started from
// the panels' own program folder by its full path (never found through the search path or
// the working folder), with no arguments, in the shared working folder, not waited for.

#include <filesystem>

namespace suite::panels {

inline constexpr const char* kLauncherProgram = "KeyPanel";

// The folder of the running program.
std::filesystem::path ProgramFolder();
// Starts the launcher found in `folder`; a launcher that cannot be started is reported in a
// message box (the panel ends all the same). True when it started.
bool StartLauncher(const std::filesystem::path& folder = ProgramFolder());

}  // namespace suite::panels
