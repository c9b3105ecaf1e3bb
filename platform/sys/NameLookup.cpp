#include "platform/sys/NameLookup.h"

#include <algorithm>
#include <functional>
#include <string>

namespace platform::sys {

namespace fs = std::filesystem;

namespace {

char folded(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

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

std::vector<std::string> listNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec)
    names.clear();
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> findIgnoringCase(const std::vector<std::string>& names, std::string_view name) {
  if (std::binary_search(names.begin(), names.end(), name, std::less<>()))
    return std::string(name);
  for (const auto& entry : names) {
    if (equalsIgnoringCase(entry, name))
      return entry;
  }
  return std::nullopt;
}

fs::path resolveIgnoringCase(const fs::path& folder, std::string_view name) {
  auto found = findIgnoringCase(folder, name);
  return found ? *found : folder / std::string(name);
}

namespace {

std::optional<fs::path> findFrom(const fs::path& folder, const std::vector<std::string>& components, std::size_t at) {
  if (at == components.size())
    return folder;
  const auto names = listNames(folder);
  std::vector<std::string> matches;
  if (std::binary_search(names.begin(), names.end(), components[at]))
    matches.push_back(components[at]);
  for (const auto& n : names)
    if (n != components[at] && equalsIgnoringCase(n, components[at]))
      matches.push_back(n);
  for (const auto& m : matches)
    if (auto found = findFrom(folder / m, components, at + 1))
      return found;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> findPathIgnoringCase(const fs::path& folder, const std::vector<std::string>& components) {
  return findFrom(folder, components, 0);
}

}  // namespace platform::sys
