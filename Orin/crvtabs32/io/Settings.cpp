#include "Orin/crvtabs32/io/Settings.h"

#include "platform/registry/InstallationRoot.h"
#include "platform/sys/NameLookup.h"

namespace suite::crvtabs {
namespace {

std::shared_ptr<const Settings>& current() {
  static std::shared_ptr<const Settings> settings = std::make_shared<Settings>();
  return settings;
}

}  // namespace

std::filesystem::path Settings::InstallRoot() const {
  return platform::registry::installationRoot();
}

std::string Settings::DefaultPassword() const {
  return orin::common::DefaultPassword(InstallRoot());
}

const Settings& Settings::Current() {
  return *current();
}

void Settings::Use(std::shared_ptr<const Settings> settings) {
  current() = settings ? std::move(settings) : std::make_shared<Settings>();
}

std::filesystem::path ResolveIgnoringCase(const std::filesystem::path& folder,
                                          std::initializer_list<std::string_view> parts) {
  std::filesystem::path path = folder;
  for (const auto part : parts) path = platform::sys::resolveIgnoringCase(path, part);
  return path;
}

}  // namespace suite::crvtabs
