#include "RouterControl/routing/switching/routerDriver.h"

#include <atomic>
#include <mutex>

#include "RouterControl/host/kernel/mutex.h"

namespace rc {

namespace {
rtos::Mutex factoryMutex;
DriverFactory::Maker makers[DriverFactory::KINDS] = {};
RouterDriver* drivers[DriverFactory::KINDS] = {};
}  // namespace

bool RouterDriver::IsTooBusyToRefresh() {
  const bool busy = recentlySwitched;
  recentlySwitched = false;
  return busy;
}

void DriverFactory::Register(Kind kind, Maker maker) {
  std::lock_guard lock(factoryMutex);
  makers[kind] = maker;
}

RouterDriver* DriverFactory::Get(Kind kind) {
  std::lock_guard lock(factoryMutex);
  if (drivers[kind] == nullptr && makers[kind] != nullptr)
    drivers[kind] = makers[kind]();
  return drivers[kind];
}

}  // namespace rc

namespace rc {

void DriverFactory::Forget() {
  std::lock_guard lock(factoryMutex);
  for (RouterDriver*& driver : drivers) {
    delete driver;
    driver = nullptr;
  }
}

}  // namespace rc
