#include "Orin/Application/checks/SwitcherDescKestleMBoardCheck.h"

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor {

using orin::common::Procedure;

namespace {
constexpr std::string_view kSwitcherDescKestleMBoardCheckModule = "SwitcherDescKestleMBoardCheck";
}

bool SwitcherDescKestleMBoardCheck::OnValidateEdit(Checks&, BaseView& oBaseView, const std::string& sEditText,
                                                   int32_t nRow, int32_t nPropertyId) {
  auto proc = detail::EditProcedure(kSwitcherDescKestleMBoardCheckModule, oBaseView, sEditText, nRow, nPropertyId);
  return true;
}

bool SwitcherDescKestleMBoardCheck::PreCommit(Checks&, BaseView&) {
  Procedure proc(TraceFilter(), kSwitcherDescKestleMBoardCheckModule, "Function ICheck_PreCommit");
  return true;
}

}  // namespace orin::editor
