#include "Orin/Application/checks/KPDDevicesAddressUseCountCheck.h"

#include <unordered_set>

#include "Orin/Application/checks/CheckRows.h"
#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::editor {

using orin::common::arg;
using orin::common::Procedure;
using namespace orin::model;

namespace {
constexpr std::string_view kModule = "KPDDevicesAddressUseCountCheck";
}

bool KPDDevicesAddressUseCountCheck::OnValidateEdit(Checks& oChecks, BaseView& oBaseView, const std::string& sEditText,
                                                    int32_t nEditedRow, int32_t nPropertyId) {
  Procedure proc(TraceFilter(), kModule, "Function ICheck_OnValidateEdit",
                 arg("sEditText", detail::TracedEditText(oBaseView, nPropertyId, sEditText)),
                 arg("nEditedRow", nEditedRow), arg("nPropertyId", nPropertyId));
  return proc.guarded(
      [&] {
        if (nPropertyId != KPDDEVICES_PROP_BOARD && nPropertyId != KPDDEVICES_PROP_PORT &&
            nPropertyId != KPDDEVICES_PROP_ADDRESS)
          return true;
        auto edited = [&](int32_t property) {
          return nPropertyId == property ? sEditText : detail::DisplayText(oBaseView, nEditedRow, property);
        };
        const std::string address = edited(KPDDEVICES_PROP_ADDRESS);
        const std::string board = edited(KPDDEVICES_PROP_BOARD);
        const std::string port = edited(KPDDEVICES_PROP_PORT);
        if (address.empty() || board.empty())
          return true;
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row) {
          if (row == nEditedRow || !detail::IsLiveRow(oBaseView, row))
            continue;
          if (detail::DisplayText(oBaseView, row, KPDDEVICES_PROP_ADDRESS) == address &&
              detail::DisplayText(oBaseView, row, KPDDEVICES_PROP_PORT) == port &&
              detail::DisplayText(oBaseView, row, KPDDEVICES_PROP_BOARD) == board) {
            oChecks.ShowErrorMessage(oBaseView, port.empty() ? kBoardMessage : kBoardAndPortMessage,
                                     CHECK_TYPE_VALIDATEEDIT);
            return false;
          }
        }
        return true;
      },
      false);
}

bool KPDDevicesAddressUseCountCheck::PreCommit(Checks& oChecks, BaseView& oBaseView) {
  Procedure proc(TraceFilter(), kModule, "Function ICheck_PreCommit");
  return proc.guarded(
      [&] {
        std::unordered_set<std::string> keys;
        const int32_t lastRow = oBaseView.LastRow();
        for (int32_t row = 1; row <= lastRow; ++row) {
          if (!detail::IsLiveRow(oBaseView, row))
            continue;
          const std::string address = detail::DisplayText(oBaseView, row, KPDDEVICES_PROP_ADDRESS);
          const std::string board = detail::DisplayText(oBaseView, row, KPDDEVICES_PROP_BOARD);
          const std::string port = detail::DisplayText(oBaseView, row, KPDDEVICES_PROP_PORT);
          if (address.empty() || board.empty())
            continue;
          if (keys.insert(address + " " + board + " " + port).second)
            continue;
          if (port.empty()) {
            oBaseView.SelectCells(row, KPDDEVICES_PROP_ADDRESS, row, KPDDEVICES_PROP_BOARD);
            oChecks.ShowErrorMessage(oBaseView, kBoardMessage, CHECK_TYPE_PRECOMMIT);
          } else {
            oBaseView.SelectCells(row, KPDDEVICES_PROP_ADDRESS, row, KPDDEVICES_PROP_PORT);
            oChecks.ShowErrorMessage(oBaseView, kBoardAndPortMessage, CHECK_TYPE_PRECOMMIT);
          }
          return false;
        }
        return true;
      },
      false);
}

}  // namespace orin::editor
