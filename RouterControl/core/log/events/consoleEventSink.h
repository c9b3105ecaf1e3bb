#pragma once
// An event sink that writes each event at once as one console line: the video time
// "YYYYMMDD.hhmmss" with the frame ("--------.--------" without a time), ": " and the
// catalogue text; debug messages are marked "DBG:" and followed by the posting task, file
// and line. Safe from any thread: each line is written in one call.

#include <cstdio>
#include <string>

#include "RouterControl/core/log/events/eventSink.h"

namespace rc {

class ConsoleEventSink : public EventSink {
 public:
  explicit ConsoleEventSink(std::FILE* out) : out_(out) {}

  PostResult PostEvent(const LogEvent& event) override;
  PostResult PostDebug(const DebugEvent& event, bool waitForRoom) override;

  static std::string EventLine(const LogEvent& event);
  static std::string DebugLine(const DebugEvent& event);

 private:
  std::FILE* out_;
};

}  // namespace rc
