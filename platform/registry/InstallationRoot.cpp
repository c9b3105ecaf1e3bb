#include "platform/registry/InstallationRoot.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::registry {

std::filesystem::path installationRoot() {
  if (const char* root = std::getenv("CORVANE_ROOT"); root && *root)
    return root;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry ? entry->pw_dir : "/tmp";
  }
  return std::filesystem::path(home) / ".local" / "share" / "corvane";
}

}  // namespace platform::registry
