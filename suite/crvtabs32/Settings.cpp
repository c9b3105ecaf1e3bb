#include "suite/crvtabs32/Settings.h"

#include <cstdlib>

#include "suite/crvtabs32/Names.h"

namespace suite::crvtabs {
namespace {

std::shared_ptr<const Settings>& current() {
  static std::shared_ptr<const Settings> settings = std::make_shared<Settings>();
  return settings;
}

}  // namespace

std::filesystem::path Settings::InstallRoot() const {
  if (const char* root = std::getenv("CORVANE_ROOT"); root != nullptr && *root != '\0') {
    return root;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "corvane";
}

std::string Settings::DefaultPassword() const { return "462051"; }

const Settings& Settings::Current() { return *current(); }

void Settings::Use(std::shared_ptr<const Settings> settings) {
  current() = settings ? std::move(settings) : std::make_shared<Settings>();
}

std::filesystem::path ResolveIgnoringCase(const std::filesystem::path& folder,
                                          std::initializer_list<std::string_view> parts) {
  std::filesystem::path path = folder;
  for (const auto part : parts) {
    auto next = path / part;
    std::error_code error;
    if (!std::filesystem::exists(next, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (EqualsIgnoringCase(entry.path().filename().string(), part)) {
          next = entry.path();
          break;
        }
      }
    }
    path = next;
  }
  return path;
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace suite::crvtabs
