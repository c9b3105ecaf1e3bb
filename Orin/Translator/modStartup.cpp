#include "Orin/Translator/modStartup.h"

#include <utility>

namespace orin::translator {
namespace {
thread_local TraceSink* t_sink = nullptr;
}

orin::common::LogFilter& TraceFilter() {
  // The library's start-up: one trace filter under its component name.
  thread_local orin::common::LogFilter filter("Translator");
  return filter;
}

TraceSink* SetTraceSink(TraceSink* sink) {
  return std::exchange(t_sink, sink);
}

TraceSink* CurrentTraceSink() {
  return t_sink;
}

void TraceAssert(bool condition, std::string_view text, int32_t mask) {
  if (condition)
    return;
  TraceFilter().Assert(false, std::string(text), mask);
  if (t_sink)
    t_sink->Assertion(text, mask);
}

void TraceMessage(const std::string& text, Icons icon, int32_t mask) {
  TraceFilter().AddMessage(text, icon, mask);
  if (t_sink)
    t_sink->Message(text, icon, mask);
}

}  // namespace orin::translator
