#pragma once
// The hand-over from a soft panel to the panel launcher: the program `KeyPanel` started from
// the panels' own program folder (see PanelProgramPath) by its full path (never found through the search path or
// the working folder), with no arguments, in the shared working folder, not waited for.

#include <filesystem>
#include <string>

namespace suite::panels {

inline constexpr const char* kLauncherProgram = "KeyPanel";

// The folder of the running program.
std::filesystem::path ProgramFolder();
// Where the panel program `name` of the panels' program folder `folder` lies: in `folder`
// itself, as an installation lays the panel programs out (all in one folder), or else, as the
// build lays them out, in a folder of its own name beside `folder` (`folder`/../name/name).
// `folder`/name when neither holds it.
std::filesystem::path PanelProgramPath(const std::filesystem::path& folder, const std::string& name);
// Starts the launcher found in `folder`; a launcher that cannot be started is reported in a
// message box (the panel ends all the same). True when it started.
bool StartLauncher(const std::filesystem::path& folder = ProgramFolder());

}  // namespace suite::panels
