#include "Orin/ClassicSet/ClassicTrace.h"

#include "Orin/ClassicSet/Trace.h"
#include "Orin/Common/LogFilter.h"

#include <memory>
#include <string>

namespace orin::classic {

namespace {

// Forwards the library's trace to the thread's trace filter.
class LogFilterSink : public TraceSink {
public:
    LogFilterSink() : filter_("ClassicSet") {}

    void stepIn(std::string_view module, std::string_view routine) override
    {
        if (filter_.m_bEnableStepInStepOut) filter_.StepIn(std::string(module), std::string(routine), {});
    }
    void stepOut(std::string_view module, std::string_view routine) override
    {
        if (filter_.m_bEnableStepInStepOut) filter_.StepOut(std::string(module), std::string(routine), {});
    }
    void message(std::string_view text) override
    {
        filter_.AddMessage(std::string(text), orin::logger::Icon_Information, 1);
    }
    void assertFailed(std::string_view text) override { filter_.Assert(false, std::string(text), 0); }
    // Failures the library returns to its caller are logged as warnings: the caller shows them.
    void error(std::string_view module, std::string_view routine, std::string_view text) override
    {
        filter_.AddMessage(std::string(module) + " " + std::string(routine) + ": " + std::string(text),
                           orin::logger::Icon_Warning, 1);
    }

private:
    orin::common::LogFilter filter_;
};

thread_local std::unique_ptr<LogFilterSink> tSink;

}  // namespace

void startTracing()
{
    if (tSink) return;
    tSink = std::make_unique<LogFilterSink>();
    setTraceSink(tSink.get());
}

}  // namespace orin::classic
