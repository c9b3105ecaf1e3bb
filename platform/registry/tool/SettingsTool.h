#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace platform::registry {

// The command-line settings tool: inspects and sets values of the settings store.
// Returns the process's exit code: 0 done, 1 failed, 2 bad usage.
// Error lines start with "corvane-settings: "; `get` shows each value with its type.
int runSettingsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The tool's usage text.
const char* settingsToolUsage();

}  // namespace platform::registry
