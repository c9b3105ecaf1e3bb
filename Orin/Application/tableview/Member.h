#pragma once

// The procedure frame every member of the table-view framework runs in: step-in
// and step-out under the class's module name, and the standard error path that
// reports a failure and answers the member's result as it then stood.

#include <string_view>
#include <utility>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor::detail {

template <class R, class Body>
R Member(std::string_view module, std::string_view routine, R fallback, Body&& body) {
  orin::common::Procedure proc(TraceFilter(), module, routine);
  return proc.guarded(std::forward<Body>(body), std::move(fallback));
}

template <class Body>
bool Member(std::string_view module, std::string_view routine, Body&& body) {
  orin::common::Procedure proc(TraceFilter(), module, routine);
  return proc.run(std::forward<Body>(body));
}

// A failure of a member, in the component's own words.
[[noreturn]] void Fail(const std::string& text);

}  // namespace orin::editor::detail
