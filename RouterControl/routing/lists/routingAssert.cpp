#include "RouterControl/routing/lists/routingAssert.h"

#include <atomic>

#include "RouterControl/host/rtosAssert.h"

namespace rc {

namespace {
std::atomic<RoutingAssertHook> assertHook{nullptr};
}

void setRoutingAssertHook(RoutingAssertHook hook) {
  assertHook = hook;
}

void routingAssertFailed(const char* expression, const char* file, int line) {
  if (RoutingAssertHook hook = assertHook.load(); hook != nullptr) {
    hook(expression);
    return;
  }
  rtos::assertFailed(expression, file, line);
}

}  // namespace rc
