#include "Orin/ClassicSet/Trace.h"

namespace orin::classic {

namespace {
thread_local TraceSink* tSink = nullptr;
}

TraceSink* setTraceSink(TraceSink* sink)
{
    TraceSink* old = tSink;
    tSink = sink;
    return old;
}

namespace trace {
void message(std::string_view text)
{
    if (tSink) tSink->message(text);
}
void check(bool condition, std::string_view text)
{
    if (!condition && tSink) tSink->assertFailed(text);
}
void error(std::string_view module, std::string_view routine, std::string_view text)
{
    if (tSink) tSink->error(module, routine, text);
}
}  // namespace trace

TraceScope::TraceScope(std::string_view module, std::string_view routine) : module_(module), routine_(routine)
{
    if (tSink) tSink->stepIn(module_, routine_);
}

TraceScope::~TraceScope()
{
    if (tSink) tSink->stepOut(module_, routine_);
}

}  // namespace orin::classic
