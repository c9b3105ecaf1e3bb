#pragma once

// The editor's one trace filter, component "Application". Start-up creates it and
// installs it for the life of the program; every procedure of the editor reaches
// the trace through TraceFilter(). Until one is installed (a tool, a test that
// does not care), a filter is made on first use. UI thread only.

#include "Orin/Common/LogFilter.h"

namespace orin::editor {

orin::common::LogFilter& TraceFilter();

// Installs `filter` as the editor's trace filter for the life of the scope, then
// restores the previous one.
class TraceFilterScope {
 public:
  explicit TraceFilterScope(orin::common::LogFilter& filter);
  TraceFilterScope(const TraceFilterScope&) = delete;
  TraceFilterScope& operator=(const TraceFilterScope&) = delete;
  ~TraceFilterScope();

 private:
  orin::common::LogFilter* previous_;
};

}  // namespace orin::editor
