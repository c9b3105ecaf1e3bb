#include "Orin/Common/settings/DefaultPassword.h"

#include "platform/registry/InstallationRoot.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/SettingsStore.h"

namespace orin::common {

std::string DefaultPassword(const std::filesystem::path& installRoot) {
  using platform::registry::SettingsStore;
  try {
    const SettingsStore store(installRoot, SettingsStore::Mode::ReadOnly);
    if (auto password = store.text(platform::registry::Hive::LocalMachine, kProductKey, kDefaultPasswordValue);
        password && !password->empty()) {
      return *password;
    }
  } catch (const platform::registry::RegistryError&) {
    // An unreadable store leaves the shipped default; the password itself is never reported.
  }
  return std::string(kShippedDefaultPassword);
}

std::string DefaultPassword() {
  return DefaultPassword(platform::registry::installationRoot());
}

}  // namespace orin::common
