#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Orin/Common/ComponentError.h"
#include "Orin/Common/LogFilter.h"
#include "Orin/Common/TraceArguments.h"

namespace orin::common {

// The boundary of one procedure of a configuration component. Constructed on
// entry, it reports the step-in (with the arguments when the switches ask for
// them; secrets masked); destroyed on every way out, it reports the step-out.
// guarded() runs the body: an exception escaping it is reported the way the
// system reports program errors, and the procedure's result as it stood (the
// fallback) is returned instead.
//
//   std::int32_t Table::Count() {
//     Procedure proc(traceFilter(), "SwitcherInputTable", "Property Get Count");
//     return proc.guarded([&] { return static_cast<std::int32_t>(rows_.size()); });
//   }
//   bool Login(const std::string& user, const std::string& password) {
//     Procedure proc(traceFilter(), "modSecurity", "Function Login", arg("sUser", user),
//                    arg("sPassword", Secret(password)));
//     return proc.guarded([&] { return check(user, password); }, false);
//   }
class Procedure {
 public:
  template <typename... T>
  Procedure(LogFilter& filter, std::string_view module, std::string_view routine, const NamedArgument<T>&... args)
      : filter_(filter), stepping_(filter.m_bEnableStepInStepOut), module_(module), routine_(routine) {
    if (!stepping_) return;
    // The argument text is built only when both switches ask for it.
    if (filter.m_bIncludeRoutineArguments) arguments_ = argumentText(args...);
    filter_.StepIn(module_, routine_, arguments_);
  }
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;
  ~Procedure() {
    if (stepping_) filter_.StepOut(module_, routine_, arguments_);
  }

  // Runs body; on an exception reports it and returns fallback.
  template <typename Body, typename R = std::invoke_result_t<Body>>
  R guarded(Body&& body, std::type_identity_t<R> fallback = R()) requires(!std::is_void_v<R>) {
    try {
      return std::forward<Body>(body)();
    } catch (const std::exception& e) {
      report(ComponentError::from(e));
    } catch (...) {
      report(ComponentError(ComponentError::kUnexpectedError, "unknown error"));
    }
    return fallback;
  }

  // Runs body; on an exception reports it. Returns false when it failed.
  template <typename Body>
  bool run(Body&& body) requires std::is_void_v<std::invoke_result_t<Body>> {
    return guarded([&] {
      std::forward<Body>(body)();
      return true;
    }, false);
  }

  // Reports an error that the procedure handles itself.
  void report(const ComponentError& error);

 private:
  LogFilter& filter_;
  bool stepping_;
  std::string module_;
  std::string routine_;
  std::string arguments_;
};

}  // namespace orin::common
