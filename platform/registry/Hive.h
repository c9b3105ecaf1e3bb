#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::registry {

// The roots of the settings store. LocalMachine and ClassesRoot are machine-wide;
// CurrentUser belongs to the user running the process.
enum class Hive { LocalMachine, CurrentUser, ClassesRoot };

// "HKEY_LOCAL_MACHINE" and so on.
std::string_view hiveName(Hive hive);
// Accepts the full names and the short forms HKLM, HKCU, HKCR, ignoring case.
std::optional<Hive> parseHive(std::string_view name);
// Splits "HKEY_LOCAL_MACHINE\Software\..." into the hive and the path below it.
std::optional<std::pair<Hive, std::string>> splitFullPath(std::string_view fullPath);

}  // namespace platform::registry
