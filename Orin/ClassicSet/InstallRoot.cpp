#include "Orin/ClassicSet/InstallRoot.h"

#include "Orin/ClassicSet/SetPaths.h"
#include "platform/registry/InstallationRoot.h"

namespace orin::classic {

std::filesystem::path installRoot() { return platform::registry::installationRoot(); }

std::filesystem::path configFolder() { return paths::resolve(installRoot(), "Config"); }

}  // namespace orin::classic
