#include "suite/lib/installation/Installation.h"

#include <arpa/inet.h>

#include "platform/registry/InstallationRoot.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/lib/failure/Check.h"
#include "suite/lib/installation/RegistryAccess.h"

namespace suite::commanddeck {

namespace fs = std::filesystem;
using common::Check;
using common::FailureText;
using platform::registry::Hive;

InstallationSettings ReadInstallationSettings(const platform::registry::SettingsStore& store) {
  const auto product = store.tryOpen(Hive::LocalMachine, kProductKey);
  if (!product)
    throw FailureText("Could not find the corvane installation.");
  const auto path = store.tryOpen(Hive::LocalMachine, std::string(kProductKey) + "\\Path");
  if (!path)
    throw FailureText("Could not find the Corvane installation path.");
  InstallationSettings settings;
  settings.root = ReadText(*path, "Root");
  const auto network = store.tryOpen(Hive::LocalMachine, std::string(kProductKey) + "\\Network");
  if (!network)
    throw FailureText("Could not find the corvane installation while attempting to build a configuration.");
  const std::string base = ReadText(*network, "Base IP Address");
  Check(base.size() < 32, "strlen(sptr) < 32");
  in_addr address{};
  // An address that does not parse counts as 0.0.0.0, as the classic conversion gives.
  if (::inet_pton(AF_INET, base.c_str(), &address) == 1)
    settings.baseAddress = ntohl(address.s_addr);
  settings.commPort = static_cast<std::uint16_t>(ReadNumber(*network, "Communication Port"));
  settings.rebootPort = static_cast<std::uint16_t>(ReadNumber(*network, "Reboot Port"));
  return settings;
}

ActivationPaths ActivationPaths::OfInstallation() {
  using platform::sys::resolveIgnoringCase;
  ActivationPaths paths;
  paths.compiledSets = common::CompiledSetFolder();
  paths.active = common::ActiveSetFolder();
  paths.corvaneIni = resolveIgnoringCase(common::ProgramFolder(), "corvane.ini");
  const auto config = resolveIgnoringCase(platform::registry::installationRoot(), "Config");
  paths.commonConfig = resolveIgnoringCase(config, "common");
  return paths;
}

fs::path ActivationPaths::backup() const {
  return platform::sys::resolveIgnoringCase(active, "BACKUP");
}

fs::path ActivationPaths::completeFile() const {
  return platform::sys::resolveIgnoringCase(active, "complete.cfg");
}

std::string DottedAddress(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
         "." + std::to_string(a & 0xFF);
}

}  // namespace suite::commanddeck
