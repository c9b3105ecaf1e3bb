#include "suite/programs/TKSConsole/Folders.h"

#include "platform/registry/InstallationRoot.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace {
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}
}  // namespace

std::string functProductFolder() {
  return withSlash(AsText(functGetRegistryValue(RootKey::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Path", "Root",
                                                kRegSz, platform::registry::installationRoot().string())));
}

std::string functSuiteFolder() {
  return withSlash(
      AsText(functGetRegistryValue(RootKey::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane Network Suite\\1.00.000",
                                   "TKSPATH", kRegSz, suite::common::ProgramFolder().string())));
}

}  // namespace suite::console
