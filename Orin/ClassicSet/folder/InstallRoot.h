#pragma once

#include <filesystem>

namespace orin::classic {

// The installation root of the settings store: $CORVANE_ROOT, or ~/.local/share/corvane when
// it is not set.
std::filesystem::path installRoot();
// The folder that holds the configuration sets: "Config" in the installation root.
std::filesystem::path configFolder();

}  // namespace orin::classic
