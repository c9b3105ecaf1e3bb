#pragma once
// The system's default password: the one an import puts into an empty password table and
// the one the set-list library looks for. A setting of the installation, read from the
// product's machine-wide key; the shipped value stands when the store holds none.

#include <filesystem>
#include <string>
#include <string_view>

namespace orin::common {

// The key of the product's machine-wide settings, and the text value under it.
inline constexpr std::string_view kProductKey = "Software\\Tarnwood\\Corvane";
inline constexpr std::string_view kDefaultPasswordValue = "Default Password";
inline constexpr std::string_view kShippedDefaultPassword = "462051";

// The "Default Password" text under the product key of the settings store at `installRoot`
// when it holds a non-empty one, else the shipped value. A store that cannot be read gives
// the shipped value too; the store is never created by this read. The password is never
// traced or logged.
std::string DefaultPassword(const std::filesystem::path& installRoot);
// The same for the installation root in use (CORVANE_ROOT, else the user's default).
std::string DefaultPassword();

}  // namespace orin::common
