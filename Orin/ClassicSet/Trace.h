#pragma once

#include <string>
#include <string_view>

namespace orin::classic {

// Where the library's trace goes: step-in and step-out of its public entry points, information
// messages, failed assertions and errors. The default sink drops everything; the application
// installs one that forwards to its trace filter. Sinks are per thread, as the library's
// global data is. Values of records never reach the trace (they may hold passwords).
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void stepIn(std::string_view module, std::string_view routine) = 0;
    virtual void stepOut(std::string_view module, std::string_view routine) = 0;
    virtual void message(std::string_view text) = 0;
    virtual void assertFailed(std::string_view text) = 0;
    virtual void error(std::string_view module, std::string_view routine, std::string_view text) = 0;
};

// Installs `sink` for the calling thread (nullptr: none); returns the one it replaces.
TraceSink* setTraceSink(TraceSink* sink);

namespace trace {
void message(std::string_view text);
void check(bool condition, std::string_view text);
void error(std::string_view module, std::string_view routine, std::string_view text);
}  // namespace trace

// Steps in on construction and out on destruction, around one public entry point.
class TraceScope {
public:
    TraceScope(std::string_view module, std::string_view routine);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    std::string_view module_;
    std::string_view routine_;
};

}  // namespace orin::classic
