#pragma once
// Where posted events go: the logger's two queues once they exist, the console before.

#include <cstdio>

#include "RouterControl/core/log/events/debugEvent.h"
#include "RouterControl/core/log/events/logEvent.h"

namespace rc {

enum class PostResult {
  QUEUED,
  FULL,    // no room; the caller counts it
  FAILED,  // any other failure; the sink has reported it
};

// Implementations are called from any task and, for events, from interrupt context.
class EventSink {
 public:
  virtual ~EventSink() = default;

  // Takes one event without ever blocking.
  virtual PostResult PostEvent(const LogEvent& event) = 0;
  // Takes one debug message; with `waitForRoom` it blocks until there is room.
  virtual PostResult PostDebug(const DebugEvent& event, bool waitForRoom) = 0;
  // Prints the state of the sink's queues, if any.
  virtual void Show(std::FILE* /*out*/) const {}
};

}  // namespace rc
