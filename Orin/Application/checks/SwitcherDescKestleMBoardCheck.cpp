#include "Orin/Application/checks/SwitcherDescKestleMBoardCheck.h"

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor {

using orin::common::arg;
using orin::common::Procedure;

namespace {
constexpr std::string_view kModule = "SwitcherDescKestleMBoardCheck";
}

bool SwitcherDescKestleMBoardCheck::OnValidateEdit(Checks&, BaseView& oBaseView, const std::string& sEditText,
                                                   int32_t nRow, int32_t nPropertyId) {
  Procedure proc(TraceFilter(), kModule, "Function ICheck_OnValidateEdit",
                 arg("sEditText", detail::TracedEditText(oBaseView, nPropertyId, sEditText)), arg("nRow", nRow),
                 arg("nPropertyId", nPropertyId));
  return true;
}

bool SwitcherDescKestleMBoardCheck::PreCommit(Checks&, BaseView&) {
  Procedure proc(TraceFilter(), kModule, "Function ICheck_PreCommit");
  return true;
}

}  // namespace orin::editor
