#include "Orin/Application/checks/UseCountCheck.h"

#include <unordered_map>

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor {

using orin::common::Procedure;

namespace {
constexpr std::string_view kUseCountCheckModule = "UseCountCheck";
}

bool UseCountCheck::OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText,
                                   int32_t nEditedRow, int32_t nPropertyId) {
  auto proc = detail::EditProcedure(kUseCountCheckModule, oBaseView, sEditText, nEditedRow, nPropertyId);
  return proc.guarded(
      [&] {
        if (nPropertyId != m_nPropertyId ||
            !detail::EditExceedsUseCount(oBaseView, nEditedRow, m_nUseCount, [&](int32_t row) {
              return detail::DisplayText(oBaseView, row, m_nPropertyId) == sEditText;
            }))
          return true;
        oChecks.ShowErrorMessage(oBaseView, m_sErrorMessage, CHECK_TYPE_VALIDATEEDIT);
        return false;
      },
      false);
}

bool UseCountCheck::PreCommit(Checks& oChecks, BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kUseCountCheckModule, "Function ICheck_PreCommit");
  return proc.guarded(
      [&] {
        std::unordered_map<std::string, int16_t> counts;
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row) {
          if (!detail::IsLiveRow(oBaseView, row))
            continue;
          int16_t& count = counts[detail::DisplayText(oBaseView, row, m_nPropertyId)];
          count = detail::CountOneMore(count);
          if (count > m_nUseCount)
            return detail::RefuseApply(oChecks, oBaseView, m_sErrorMessage, row, m_nPropertyId);
        }
        return true;
      },
      false);
}

}  // namespace orin::editor
