#pragma once

// The object model's one seam to the component trace filter. Every procedure of
// the library that callers reach runs through Guard(): it reports step-in and
// step-out, turns an exception into an error report and returns the procedure's
// fallback result, so no exception leaves the library. Assertions and messages
// are trace records only and never change what the caller sees.
//
// Where the records go is set per thread with SetSink(); with no sink the
// library traces nothing (the trace filter's default, logging off).

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace orin::model::trace {

enum Icons : int32_t {
  Icon_None = 0,
  Icon_Error = 1,
  Icon_RedFlag = 6,
  Icon_Event = 7,
  Icon_Dialog = 13,
  Icon_Object = 14,
};

// Receiver of the library's trace records. Implemented by the component trace
// filter adapter, and by tests that read what was recorded.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void StepIn(std::string_view module, std::string_view routine) = 0;
  virtual void StepOut(std::string_view module, std::string_view routine) = 0;
  virtual void Message(std::string_view text, Icons icon, int32_t mask) = 0;
  // `text` is the assertion's own text, without the "Assertion Failed: " prefix.
  virtual void Assertion(std::string_view text, int32_t mask) = 0;
  virtual void Error(std::string_view module, std::string_view routine, std::string_view what) = 0;
};

// Sets this thread's sink (nullptr: trace nothing); returns the previous one.
Sink* SetSink(Sink* sink);

void Assert(bool condition, std::string_view text, int32_t mask = 0);
void AddMessage(std::string_view text, Icons icon, int32_t mask);
void ReportError(std::string_view module, std::string_view routine, std::string_view what);

// Step-in on construction, step-out on every way out.
class Procedure {
 public:
  Procedure(std::string_view module, std::string_view routine);
  ~Procedure();
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;

 private:
  std::string_view module_;
  std::string_view routine_;
};

// The component boundary: runs `body`, reporting step-in/out; an exception is
// reported as the procedure's error and `fallback` is returned instead.
template <class R, class F>
R Guard(std::string_view module, std::string_view routine, R fallback, F&& body) {
  Procedure p(module, routine);
  try {
    return std::forward<F>(body)();
  } catch (const std::exception& e) {
    ReportError(module, routine, e.what());
  } catch (...) {
    ReportError(module, routine, "unknown error");
  }
  return fallback;
}

template <class F>
void Guard(std::string_view module, std::string_view routine, F&& body) {
  Procedure p(module, routine);
  try {
    std::forward<F>(body)();
  } catch (const std::exception& e) {
    ReportError(module, routine, e.what());
  } catch (...) {
    ReportError(module, routine, "unknown error");
  }
}

}  // namespace orin::model::trace
