#include "platform/sys/EntryPath.h"

#include <algorithm>
#include <string>

#include "platform/sys/ArchiveError.h"

namespace platform::sys {

std::filesystem::path confinedEntryPath(const std::filesystem::path& root, std::string_view name) {
  auto refuse = [&](const char* why) {
    return ArchiveError(ArchiveError::kUnsafeEntry, "entry \"" + std::string(name) + "\" refused: " + why);
  };
  if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
    throw refuse("absolute path");
  std::filesystem::path result = root;
  bool first = true, any = false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos)
      end = name.size();
    std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".")
      continue;
    if (part == "..")
      throw refuse("parent folder part");
    if (first && part.find(':') != std::string_view::npos)
      throw refuse("drive name");
    first = false;
    any = true;
    result /= std::string(part);
  }
  if (!any)
    throw refuse("empty name");
  return result;
}

bool resolvesInside(const std::filesystem::path& root, const std::filesystem::path& path) {
  // A path that cannot be resolved (a looping link, a part that cannot be read) is not
  // known to lie inside.
  std::error_code ec;
  auto base = std::filesystem::weakly_canonical(root, ec);
  if (ec)
    return false;
  auto full = std::filesystem::weakly_canonical(path, ec);
  if (ec)
    return false;
  auto [rootEnd, _] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  return rootEnd == base.end();
}

}  // namespace platform::sys
