#include "Orin/Application/checks/SwitcherDescPlLevelCheck.h"

#include <vector>

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor {

using orin::common::Procedure;
using namespace orin::model;

namespace {
constexpr std::string_view kSwitcherDescPlLevelCheckModule = "SwitcherDescPlLevelCheck";

struct LevelRow {
  int32_t row;
  std::string switcher, board, level;
};
}  // namespace

bool SwitcherDescPlLevelCheck::OnValidateEdit(Checks&, BaseView& oBaseView, const std::string& sEditText, int32_t nRow,
                                              int32_t nPropertyId) {
  auto proc = detail::EditProcedure(kSwitcherDescPlLevelCheckModule, oBaseView, sEditText, nRow, nPropertyId);
  return true;
}

// Only live rows are compared, on both sides of a pair: an empty grid row (or a
// deleted one) holds no level and conflicts with nothing.
bool SwitcherDescPlLevelCheck::PreCommit(Checks& oChecks, BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kSwitcherDescPlLevelCheckModule, "Function ICheck_PreCommit");
  return proc.guarded(
      [&] {
        std::vector<LevelRow> rows;
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row)
          if (detail::IsLiveRow(oBaseView, row))
            rows.push_back({row, detail::DisplayText(oBaseView, row, SWITDESC_PROP_SWITCHER),
                            detail::DisplayText(oBaseView, row, SWITDESC_PROP_BOARD),
                            detail::DisplayText(oBaseView, row, SWITDESC_PROP_PHYSICALLEVEL)});
        for (const auto& reference : rows) {
          for (const auto& compared : rows) {
            if (compared.switcher != reference.switcher && compared.board == reference.board &&
                compared.level == reference.level)
              return detail::RefuseApply(oChecks, oBaseView, m_sErrorMessage, compared.row,
                                         SWITDESC_PROP_PHYSICALLEVEL);
          }
        }
        return true;
      },
      false);
}

}  // namespace orin::editor
