#include "Orin/Application/checks/OnlyOneSonyMachinePerPortCheck.h"

#include <vector>

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"

namespace orin::editor {

using orin::common::Procedure;
using namespace orin::model;

namespace {
constexpr std::string_view kOnlyOneSonyMachinePerPortCheckModule = "OnlyOneSonyMachinePerPortCheck";

struct SonyRow {
  int32_t row;
  std::string board, port;
};
}  // namespace

bool OnlyOneSonyMachinePerPortCheck::OnValidateEdit(Checks&, BaseView& oBaseView, const std::string& sEditText,
                                                    int32_t nRow, int32_t nPropertyId) {
  auto proc = detail::EditProcedure(kOnlyOneSonyMachinePerPortCheckModule, oBaseView, sEditText, nRow, nPropertyId);
  return true;
}

bool OnlyOneSonyMachinePerPortCheck::PreCommit(Checks& oChecks, BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kOnlyOneSonyMachinePerPortCheckModule, "Function ICheck_PreCommit");
  return proc.guarded(
      [&] {
        // The live Sony machines, in grid order.
        std::vector<SonyRow> sonys;
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row) {
          if (!detail::IsLiveRow(oBaseView, row) ||
              CLong(oBaseView.Cell(row, MACHINES_PROP_DEVICETYPE, VALUE_TYPE_OM)) != MACHINE_TYPE_SONY_MCH)
            continue;
          sonys.push_back({row, detail::DisplayText(oBaseView, row, MACHINES_PROP_BOARD),
                           detail::DisplayText(oBaseView, row, MACHINES_PROP_PORT)});
        }
        for (const auto& reference : sonys) {
          if (reference.port == "0" || reference.board.empty())
            continue;
          for (const auto& other : sonys) {
            if (other.row != reference.row && other.board == reference.board && other.port == reference.port)
              return detail::RefuseApply(oChecks, oBaseView, m_sErrorMessage, other.row, MACHINES_PROP_PORT);
          }
        }
        return true;
      },
      false);
}

}  // namespace orin::editor
