#include "Orin/Application/shell/EditorTrace.h"

namespace orin::editor {

namespace {
orin::common::LogFilter* installed = nullptr;
}  // namespace

orin::common::LogFilter& TraceFilter() {
  if (installed)
    return *installed;
  static orin::common::LogFilter fallback("Application");
  return fallback;
}

TraceFilterScope::TraceFilterScope(orin::common::LogFilter& filter) : previous_(installed) {
  installed = &filter;
}

TraceFilterScope::~TraceFilterScope() {
  installed = previous_;
}

}  // namespace orin::editor
