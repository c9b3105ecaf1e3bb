#include "RouterControl/drivers/routerObserver.h"

#include <atomic>

namespace rc {

namespace {
RouterObserver inert;
std::atomic<RouterObserver*> registered{nullptr};
}  // namespace

RouterObserver& RouterObserver::Instance() {
  RouterObserver* observer = registered.load();
  return observer != nullptr ? *observer : inert;
}

void RouterObserver::Register(RouterObserver* observer) {
  registered = observer;
}

}  // namespace rc
