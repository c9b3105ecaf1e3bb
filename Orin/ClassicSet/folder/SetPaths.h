#pragma once

#include "Orin/ClassicSet/table/Status.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Names and paths of a set folder. Set folders and table files are looked up ignoring letter
// case, through findIgnoringCase only; new ones are written in the case the caller gives.
namespace orin::classic::paths {

namespace fs = std::filesystem;

// The text after the last "." (empty without one); the text before it; that in upper case.
std::string getExtension(std::string_view name);
std::string stripExtension(std::string_view name);
std::string getSetName(std::string_view name);

// A set name becomes a folder or file name: it must be 1 to 8 printable characters, none of
// them a blank, a path separator or a wildcard, and must not start with ".".
bool isPlainSetName(std::string_view name);
constexpr std::size_t kMaxSetName = 8;

// The entry of `folder` whose name equals `name` ignoring case (an exact match wins, otherwise
// the first in byte order); nothing when there is none or the folder cannot be read.
std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view name);
// The existing entry of that name ignoring case, or folder / name as given.
fs::path resolve(const fs::path& folder, std::string_view name);

// An absolute folder path without a trailing separator.
fs::path normalFolder(const fs::path& folder);

struct Entry {
    std::string name;
    bool isFolder = false;
};
// The direct entries of `folder` in byte order of their names.
Status list(const fs::path& folder, std::vector<Entry>& entries);
// Those entries that are folders (or files) whose extension equals `extension` ignoring case.
std::vector<std::string> withExtension(const std::vector<Entry>& entries, std::string_view extension, bool folders);

}  // namespace orin::classic::paths
