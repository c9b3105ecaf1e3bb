#include "Orin/Application/checks/UseCountCheck.h"

#include <unordered_map>

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor {

using orin::common::arg;
using orin::common::Procedure;

namespace {
constexpr std::string_view kModule = "UseCountCheck";
}

bool UseCountCheck::OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText,
                                   int32_t nEditedRow, int32_t nPropertyId) {
  Procedure proc(TraceFilter(), kModule, "Function ICheck_OnValidateEdit",
                 arg("sEditText", detail::TracedEditText(oBaseView, nPropertyId, sEditText)),
                 arg("nEditedRow", nEditedRow), arg("nPropertyId", nPropertyId));
  return proc.guarded(
      [&] {
        if (nPropertyId != m_nPropertyId)
          return true;
        // The edited row itself, with its new text; a count of 0 refuses it alone.
        int16_t count = 1;
        bool over = count > m_nUseCount;
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow && !over; ++row) {
          if (row == nEditedRow || !detail::IsLiveRow(oBaseView, row) ||
              detail::DisplayText(oBaseView, row, m_nPropertyId) != sEditText)
            continue;
          count = detail::CountOneMore(count);
          over = count > m_nUseCount;
        }
        if (!over)
          return true;
        oChecks.ShowErrorMessage(oBaseView, m_sErrorMessage, CHECK_TYPE_VALIDATEEDIT);
        return false;
      },
      false);
}

bool UseCountCheck::PreCommit(Checks& oChecks, BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kModule, "Function ICheck_PreCommit");
  return proc.guarded(
      [&] {
        std::unordered_map<std::string, int16_t> counts;
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row) {
          if (!detail::IsLiveRow(oBaseView, row))
            continue;
          int16_t& count = counts[detail::DisplayText(oBaseView, row, m_nPropertyId)];
          count = detail::CountOneMore(count);
          if (count > m_nUseCount) {
            oBaseView.SelectCells(row, m_nPropertyId);
            oChecks.ShowErrorMessage(oBaseView, m_sErrorMessage, CHECK_TYPE_PRECOMMIT);
            return false;
          }
        }
        return true;
      },
      false);
}

}  // namespace orin::editor
