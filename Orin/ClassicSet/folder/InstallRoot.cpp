#include "Orin/ClassicSet/folder/InstallRoot.h"

#include "Orin/ClassicSet/folder/SetPaths.h"
#include "platform/registry/InstallationRoot.h"

namespace orin::classic {

std::filesystem::path installRoot() { return platform::registry::installationRoot(); }

std::filesystem::path configFolder() { return paths::resolve(installRoot(), "Config"); }

}  // namespace orin::classic
