#include "Orin/Application/checks/UseCountAcrossPropertiesCheck.h"

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/DualKeyDictionary.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor {

using orin::common::Procedure;

namespace {
constexpr std::string_view kUseCountAcrossPropertiesCheckModule = "UseCountAcrossPropertiesCheck";
}

bool UseCountAcrossPropertiesCheck::OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText,
                                                   int32_t nEditedRow, int32_t nPropertyId) {
  auto proc = detail::EditProcedure(kUseCountAcrossPropertiesCheckModule, oBaseView, sEditText, nEditedRow, nPropertyId);
  return proc.guarded(
      [&] {
        if (nPropertyId != m_nPropertyId1 && nPropertyId != m_nPropertyId2)
          return true;
        const std::string first =
            nPropertyId == m_nPropertyId1 ? sEditText : detail::DisplayText(oBaseView, nEditedRow, m_nPropertyId1);
        const std::string second =
            nPropertyId == m_nPropertyId2 ? sEditText : detail::DisplayText(oBaseView, nEditedRow, m_nPropertyId2);
        if (m_bIgnoreIfEitherPropertyIsBlank && (first.empty() || second.empty()))
          return true;
        if (!detail::EditExceedsUseCount(oBaseView, nEditedRow, m_nUseCount, [&](int32_t row) {
              return detail::DisplayText(oBaseView, row, m_nPropertyId1) == first &&
                     detail::DisplayText(oBaseView, row, m_nPropertyId2) == second;
            }))
          return true;
        oChecks.ShowErrorMessage(oBaseView, m_sErrorMessage, CHECK_TYPE_VALIDATEEDIT);
        return false;
      },
      false);
}

bool UseCountAcrossPropertiesCheck::PreCommit(Checks& oChecks, BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kUseCountAcrossPropertiesCheckModule, "Function ICheck_PreCommit");
  return proc.guarded(
      [&] {
        orin::common::DualKeyDictionary<std::string, int16_t> counts;
        counts.NonExistant(0);
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row) {
          if (!detail::IsLiveRow(oBaseView, row))
            continue;
          const std::string first = detail::DisplayText(oBaseView, row, m_nPropertyId1);
          const std::string second = detail::DisplayText(oBaseView, row, m_nPropertyId2);
          if (m_bIgnoreIfEitherPropertyIsBlank && (first.empty() || second.empty()))
            continue;
          const int16_t count = detail::CountOneMore(counts.Item(first, second));
          counts.Item(first, second, count);
          if (count > m_nUseCount)
            return detail::RefuseApply(oChecks, oBaseView, m_sErrorMessage, row, m_nPropertyId1, row, m_nPropertyId2);
        }
        return true;
      },
      false);
}

}  // namespace orin::editor
