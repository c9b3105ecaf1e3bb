#include "suite/lib/common/InstallationFolders.h"

#include "platform/registry/InstallationRoot.h"

namespace suite::common {

using platform::registry::installationRoot;

std::filesystem::path ProgramFolder() {
  return installationRoot() / "BIN";
}
std::filesystem::path EventLogFolder() {
  return ProgramFolder() / "logdata";
}
std::filesystem::path CompiledSetFolder() {
  return installationRoot() / "Comp";
}
std::filesystem::path ActiveSetFolder() {
  return installationRoot() / "active";
}
std::filesystem::path BoardUploadFolder() {
  return installationRoot() / "logdata";
}
std::filesystem::path DataFolder() {
  return installationRoot() / "Data";
}
std::filesystem::path SchemaFolder() {
  return installationRoot() / "Schema";
}

}  // namespace suite::common
