#pragma once
// The routing engine's failed assertions (after a fatal failure has been reported): the
// board's assertion, which aborts or suspends the calling task, or the hook a test installs
// to watch the fatal path without ending the process.

namespace rc {

using RoutingAssertHook = void (*)(const char* expression);

// Installs `hook` (null restores the board's assertion).
void setRoutingAssertHook(RoutingAssertHook hook);
void routingAssertFailed(const char* expression, const char* file, int line);

}  // namespace rc

#define ROUTING_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : ::rc::routingAssertFailed(#expression, __FILE_NAME__, __LINE__))
