#pragma once

#include <filesystem>
#include <string_view>

namespace platform::sys {

// The path below `root` that the archive entry `name` stands for. Both "/" and
// "\" separate folders; "." parts and empty parts are skipped. Throws
// ArchiveError (kUnsafeEntry) for a name that is empty, absolute, starts with a
// drive ("C:") or has a ".." part, so that no entry can name a path outside root.
std::filesystem::path confinedEntryPath(const std::filesystem::path& root, std::string_view name);

// True when `path` lies at or below `root`; both are taken as they resolve on
// disk (symbolic links followed, missing tail parts kept as written).
bool resolvesInside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace platform::sys
