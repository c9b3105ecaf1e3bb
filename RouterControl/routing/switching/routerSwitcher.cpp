#include "RouterControl/routing/switching/routerSwitcher.h"

namespace rc {

std::int32_t bypassLegacy = 0;
std::int32_t bypassPeer = 0;
std::int32_t bypassSerial = 0;
std::int32_t bypassLan = 0;
std::int32_t bypassOrvel = 0;
std::int32_t bypassAll = 0;

RouterSwitcher::RouterSwitcher()
    : orvel(DriverFactory::GetOrvelDriver()),
      peer(DriverFactory::GetPeerDriver()),
      legacy(DriverFactory::GetLegacyDriver()),
      serial(DriverFactory::GetSerialDriver()),
      lan(DriverFactory::GetLanDriver()) {}

int RouterSwitcher::Initialize() {
  return DriverFactory::GetOrvelDriver() != nullptr ? 0 : -1;
}

void RouterSwitcher::DoSwitch(RCDataList& list) {
  if (bypassAll != 0)
    return;
  // The drivers in this order, each unless its switch bypasses it (read as its turn comes).
  const auto each = [&list](RouterDriver* driver, std::int32_t bypass) {
    if (driver != nullptr && bypass == 0)
      driver->DoSwitch(list);
  };
  each(legacy, bypassLegacy);
  each(peer, bypassPeer);
  each(serial, bypassSerial);
  each(lan, bypassLan);
  each(orvel, bypassOrvel);
}

void RouterSwitcher::DoRefreshSwitch(RCDataList& list) {
  if (orvel != nullptr)
    orvel->DoRefreshSwitch(list);
}

int RouterSwitcher::RefreshRoom() {
  return orvel != nullptr ? orvel->RefreshRoom() : 0;
}

bool RouterSwitcher::IsTooBusyToRefresh() {
  for (RouterDriver* driver : {orvel, lan, serial}) {
    if (driver != nullptr && driver->IsTooBusyToRefresh())
      return true;
  }
  return false;
}

}  // namespace rc
