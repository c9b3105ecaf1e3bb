#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sys {

// Names on the original disks were matched without regard to letter case (ASCII);
// these look a name up the same way on a case-sensitive file system.

// A name from outside that becomes one file or folder name: not empty, not "." or "..",
// and without a path separator ("/" or "\\") or a NUL character.
bool isPlainName(std::string_view name);

// The two names are equal when ASCII letter case is ignored.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The entry of `folder` named `name` ignoring case: the exact name when it exists,
// otherwise the first match in byte order of the names; nothing when there is none or
// the folder cannot be read.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// The names of the entries of `folder` in byte order; empty when it cannot be read.
// With findIgnoringCase over the listing, a caller that looks up many names lists
// the folder once.
std::vector<std::string> listNames(const std::filesystem::path& folder);

// The name of `names` (in byte order) that equals `name` ignoring case: the exact
// name when it is listed, otherwise the first match; nothing when there is none.
std::optional<std::string> findIgnoringCase(const std::vector<std::string>& names, std::string_view name);

// The existing entry of that name ignoring case, or folder / name as given.
std::filesystem::path resolveIgnoringCase(const std::filesystem::path& folder, std::string_view name);

// The existing entry folder/components[0]/components[1]/... whose every component matches
// ignoring case: of several matches of a folder, the first (exact name first, then byte
// order) under which the rest is found; nothing when there is none.
std::optional<std::filesystem::path> findPathIgnoringCase(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& components);

}  // namespace platform::sys
