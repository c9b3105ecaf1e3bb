#include "suite/lib/CorvaneSocket/CorvaneRegistry.h"

#include "platform/registry/SettingsStore.h"
#include "suite/lib/CorvaneSocket/SocketError.h"

#include <memory>
#include <optional>

namespace suite::socket {

namespace {

using platform::registry::Hive;
using platform::registry::RegistryError;
using platform::registry::SettingsStore;

std::unique_ptr<SettingsStore> openStore() {
  return std::make_unique<SettingsStore>(std::filesystem::path{}, SettingsStore::Mode::ReadOnly);
}

}  // namespace

std::uint32_t CorvaneRegistry::GetMulticastInterface() {
  try {
    return openStore()->number(Hive::LocalMachine, kNetworkKey, "Multicast Interface").value_or(0);
  } catch (const std::exception&) {
    return 0;
  }
}

std::uint16_t CorvaneRegistry::GetCommunicationPort() {
  std::unique_ptr<SettingsStore> store;
  try {
    store = openStore();
  } catch (const std::exception&) {
    throw SocketException("Error creating a Corvane Registry object");
  }
  std::optional<std::uint32_t> port;
  try {
    port = store->number(Hive::LocalMachine, kNetworkKey, "Communication Port");
  } catch (const RegistryError&) {
  }
  if (!port || *port == 0 || *port > 0xFFFF) {
    throw SocketException("Could not get communication port in CorvaneRegistry::GetCommunicationPort");
  }
  return static_cast<std::uint16_t>(*port);
}

}  // namespace suite::socket
