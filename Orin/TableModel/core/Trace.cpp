#include "Orin/TableModel/core/Trace.h"

namespace orin::model::trace {
namespace {
thread_local Sink* t_sink = nullptr;
}

Sink* SetSink(Sink* sink) { return std::exchange(t_sink, sink); }

void Assert(bool condition, std::string_view text, int32_t mask) {
  if (!condition && t_sink) t_sink->Assertion(text, mask);
}

void AddMessage(std::string_view text, Icons icon, int32_t mask) {
  if (t_sink) t_sink->Message(text, icon, mask);
}

void ReportError(std::string_view module, std::string_view routine, std::string_view what) {
  if (t_sink) t_sink->Error(module, routine, what);
}

Procedure::Procedure(std::string_view module, std::string_view routine) : module_(module), routine_(routine) {
  if (t_sink) t_sink->StepIn(module_, routine_);
}

Procedure::~Procedure() {
  if (t_sink) t_sink->StepOut(module_, routine_);
}

}  // namespace orin::model::trace
