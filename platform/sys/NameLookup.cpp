#include "platform/sys/NameLookup.h"

#include <algorithm>
#include <string>

namespace platform::sys {

namespace fs = std::filesystem;

namespace {

char folded(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

}  // namespace

bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (fs::exists(folder / std::string(name), ec))
    return folder / std::string(name);
  std::optional<std::string> best;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (equalsIgnoringCase(entry, name) && (!best || entry < *best))
      best = std::move(entry);
  }
  if (!best)
    return std::nullopt;
  return folder / *best;
}

fs::path resolveIgnoringCase(const fs::path& folder, std::string_view name) {
  auto found = findIgnoringCase(folder, name);
  return found ? *found : folder / std::string(name);
}

}  // namespace platform::sys
