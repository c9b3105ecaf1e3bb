#include "platform/registry/Hive.h"

#include <algorithm>
#include <cctype>

namespace platform::registry {
namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct HiveNames {
  Hive hive;
  std::string_view full;
  std::string_view shortName;
};
constexpr HiveNames kHives[] = {
    {Hive::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {Hive::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {Hive::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
};

}  // namespace

std::string_view hiveName(Hive hive) {
  for (const auto& names : kHives) {
    if (names.hive == hive)
      return names.full;
  }
  return {};
}

std::optional<Hive> parseHive(std::string_view name) {
  for (const auto& names : kHives) {
    if (equalNoCase(name, names.full) || equalNoCase(name, names.shortName))
      return names.hive;
  }
  return std::nullopt;
}

std::optional<std::pair<Hive, std::string>> splitFullPath(std::string_view fullPath) {
  auto slash = fullPath.find('\\');
  auto hive = parseHive(fullPath.substr(0, slash));
  if (!hive)
    return std::nullopt;
  std::string rest = slash == std::string_view::npos ? std::string() : std::string(fullPath.substr(slash + 1));
  return std::make_pair(*hive, rest);
}

}  // namespace platform::registry
