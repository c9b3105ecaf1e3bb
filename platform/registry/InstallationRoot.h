#pragma once

#include <filesystem>

namespace platform::registry {

// The installation root: CORVANE_ROOT when set, otherwise ~/.local/share/corvane.
// It holds Config/, BIN/, Comp/ and the settings store.
std::filesystem::path installationRoot();

}  // namespace platform::registry
