#include "Orin/TableModel/core/document/Trace.h"

namespace orin::model::trace {
namespace {
thread_local Sink* t_sink = nullptr;
}

namespace detail {
orin::common::LogFilter& MakeFilter() {
  // The library's start-up, once per thread: its trace filter under its component name.
  thread_local orin::common::LogFilter filter("TableModel");
  t_filter = &filter;
  return filter;
}
}  // namespace detail

Sink* SetSink(Sink* sink) {
  return std::exchange(t_sink, sink);
}

void Assert(bool condition, std::string_view text, int32_t mask) {
  if (condition)
    return;
  Filter().Assert(false, std::string(text), mask);
  if (t_sink)
    t_sink->Assertion(text, mask);
}

void AddMessage(const std::string& text, Icons icon, int32_t mask) {
  Filter().AddMessage(text, icon, mask);
  if (t_sink)
    t_sink->Message(text, icon, mask);
}

bool MessagesOn() {
  return t_sink != nullptr || Filter().loggingOn();
}

namespace detail {
void TapError(std::string_view module, std::string_view routine, const std::exception& e) {
  if (t_sink)
    t_sink->Error(module, routine, e.what());
}

void Report(std::string_view module, std::string_view routine, std::exception_ptr error) {
  // The same report the traced boundary gives, made only now that it is needed.
  orin::common::Procedure procedure(Filter(), module, routine);
  procedure.guarded([&]() -> bool { std::rethrow_exception(error); }, false);
}
}  // namespace detail

}  // namespace orin::model::trace
