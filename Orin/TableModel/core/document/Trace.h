#pragma once

// How the object model reaches the component trace filter. The library has one
// trace filter, named "TableModel", per thread that uses it. Every procedure
// that callers reach runs through Guard(): the shared procedure boundary reports
// step-in and step-out, turns an exception into the system's error report and
// returns the procedure's fallback result, so no exception leaves the library.
// Assertions and messages are trace records only and never change what the
// caller sees.
//
// A test may install a Sink to read the assertions, messages and errors that
// the library records (whatever the trace switches say).

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "Orin/Common/LogFilter.h"
#include "Orin/Common/Procedure.h"
#include "Orin/Logger/Icons.h"

namespace orin::model::trace {

using orin::logger::Icon_Dialog;
using orin::logger::Icon_Event;
using orin::logger::Icon_Object;
using orin::logger::Icons;

namespace detail {
// This thread's filter once MakeFilter has made it: every guarded call asks for the
// filter, so the common case is one thread-local load instead of a guarded static.
inline constinit thread_local orin::common::LogFilter* t_filter = nullptr;
orin::common::LogFilter& MakeFilter();
}  // namespace detail

// The library's trace filter on this thread, initialised on first use.
inline orin::common::LogFilter& Filter() {
  if (auto* filter = detail::t_filter) [[likely]]
    return *filter;
  return detail::MakeFilter();
}

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Message(std::string_view text, Icons icon, int32_t mask) = 0;
  // `text` is the assertion's own text, without the "Assertion Failed: " prefix.
  virtual void Assertion(std::string_view text, int32_t mask) = 0;
  virtual void Error(std::string_view module, std::string_view routine, std::string_view what) = 0;
};

// Sets this thread's sink (nullptr for none); returns the previous one.
Sink* SetSink(Sink* sink);

// The text is built into a string only when the condition fails.
void Assert(bool condition, std::string_view text, int32_t mask = 0);
void AddMessage(const std::string& text, Icons icon, int32_t mask);
// Whether a message would reach anything: the filter logs or a sink listens. A caller that
// builds a message's text for every row asks first, so a large import builds none.
bool MessagesOn();

namespace detail {
void TapError(std::string_view module, std::string_view routine, const std::exception& e);

template <class F>
decltype(auto) Tapped(std::string_view module, std::string_view routine, F& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    TapError(module, routine, e);
    throw;
  }
}

void Report(std::string_view module, std::string_view routine, std::exception_ptr error);
}  // namespace detail

// The component boundary of one procedure: runs `body`; on an exception reports
// it and returns `fallback`. While step tracing is off the boundary builds no
// text and allocates nothing unless an error has to be reported.
template <class R, class F>
R Guard(std::string_view module, std::string_view routine, R fallback, F&& body) {
  if (Filter().m_bEnableStepInStepOut.load(std::memory_order_relaxed)) {
    orin::common::Procedure procedure(Filter(), module, routine);
    return procedure.guarded([&]() -> R { return detail::Tapped(module, routine, body); }, std::move(fallback));
  }
  try {
    return body();
  } catch (const std::exception& e) {
    detail::TapError(module, routine, e);
    detail::Report(module, routine, std::current_exception());
  } catch (...) {
    detail::Report(module, routine, std::current_exception());
  }
  return R(std::move(fallback));
}

template <class F>
void Guard(std::string_view module, std::string_view routine, F&& body) {
  Guard(module, routine, false, [&] {
    body();
    return true;
  });
}

}  // namespace orin::model::trace
