#pragma once
// What the application object shares with every window: the switcher map, the error
// report's texts and the folder of the diagnostic logs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "suite/programs/LinkProbe/Servers.h"

namespace linkprobe {

// One switcher's logical levels, in ascending level number.
struct SwitcherEntry {
  std::vector<std::string> levelNames;
  std::vector<unsigned> levelNumbers;
  int LevelCount() const { return static_cast<int>(levelNumbers.size()); }
};
using SwitcherMap = std::map<std::string, SwitcherEntry>;

// Reads every level's switcher and level name; raises ServerError (7000).
SwitcherMap BuildSwitcherMap(LinkProbeServers& servers, std::int16_t& levelCount);

// The error box's two texts: the message of the component last addressed (7015 when it
// names no string) and the detail (result, system text, component text, source location).
struct ErrorReport {
  std::string message;
  std::string detail;
};
ErrorReport FormatError(int currentComponent, std::int32_t code, const std::optional<std::string>& componentText,
                        const char* sourceFile, int line);

// BIN/logdata/ of the installation, created when missing, with a trailing separator;
// empty when it cannot be made.
std::string LogDataFolder();

}  // namespace linkprobe
