#include "Orin/ClassicSet/InstallRoot.h"

#include "Orin/ClassicSet/SetPaths.h"

#include <cstdlib>

namespace orin::classic {

std::filesystem::path installRoot()
{
    if (const char* root = std::getenv("CORVANE_ROOT"); root && *root) return root;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "corvane";
}

std::filesystem::path configFolder() { return paths::resolve(installRoot(), "Config"); }

}  // namespace orin::classic
