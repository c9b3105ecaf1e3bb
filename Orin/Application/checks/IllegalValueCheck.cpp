#include "Orin/Application/checks/IllegalValueCheck.h"

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor {

using orin::common::Procedure;

namespace {
constexpr std::string_view kIllegalValueCheckModule = "IllegalValueCheck";
}

bool IllegalValueCheck::OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                                       int32_t nPropertyId) {
  auto proc = detail::EditProcedure(kIllegalValueCheckModule, oBaseView, sEditText, nRow, nPropertyId);
  bool result = true;
  proc.run([&] {
    if (nPropertyId != m_nPropertyId || sEditText != m_sIllegalValue)
      return;
    oChecks.ShowErrorMessage(oBaseView, m_sErrorMessage, CHECK_TYPE_VALIDATEEDIT);
    result = false;
  });
  return result;
}

bool IllegalValueCheck::PreCommit(Checks& oChecks, BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kIllegalValueCheckModule, "Function ICheck_PreCommit");
  return proc.guarded(
      [&] {
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row) {
          if (!detail::IsLiveRow(oBaseView, row) ||
              detail::DisplayText(oBaseView, row, m_nPropertyId) != m_sIllegalValue)
            continue;
          oBaseView.SelectCells(row, m_nPropertyId);
          oChecks.ShowErrorMessage(oBaseView, m_sErrorMessage, CHECK_TYPE_PRECOMMIT);
          return false;
        }
        return true;
      },
      false);
}

}  // namespace orin::editor
