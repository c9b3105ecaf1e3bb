#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orin::classic {

// The differences between two folder trees, byte for byte: one text per file or folder that is
// missing on either side or differs. Empty when the trees are equal.
std::vector<std::string> compareFolders(const std::filesystem::path& expected, const std::filesystem::path& actual);

}  // namespace orin::classic
