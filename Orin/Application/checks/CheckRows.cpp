#include "Orin/Application/checks/CheckRows.h"

#include <limits>
#include <stdexcept>

#include "Orin/Application/checks/Checks.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/RowData.h"
#include "Orin/Common/Secret.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor::detail {

bool IsLiveRow(BaseView& view, int32_t nRow) {
  const RowData* record = view.GetRowData(nRow);
  if (!record)
    return false;
  const RowStates state = record->RowState();
  return state == ROWSTATE_NEW || state == ROWSTATE_CHANGED || state == ROWSTATE_CLEAN;
}

std::string DisplayText(BaseView& view, int32_t nRow, int32_t nPropertyId) {
  const orin::model::Value value = view.Cell(nRow, nPropertyId, VALUE_TYPE_TEXT);
  if (value.IsText())
    return value.Text();
  if (value.IsEmpty() || value.IsNull())
    return {};
  return orin::model::ToText(value);
}

std::string TracedEditText(BaseView& view, int32_t nPropertyId, const std::string& sEditText) {
  // By the columns, so that a property without one asks nothing of the view.
  const int32_t lastColumn = view.LastColumn();
  for (int32_t col = 1; col <= lastColumn; ++col)
    if (view.PropertyIdOfColumn(col) == nPropertyId && view.IsSecretColumn(col))
      return std::string(orin::common::Secret::kMask);
  return sEditText;
}

int16_t CountOneMore(int16_t count) {
  if (count == std::numeric_limits<int16_t>::max())
    throw std::overflow_error("Overflow");
  return static_cast<int16_t>(count + 1);
}

orin::common::Procedure EditProcedure(std::string_view module, BaseView& view, const std::string& sEditText,
                                      int32_t nRow, int32_t nPropertyId) {
  return orin::common::Procedure(TraceFilter(), module, "Function ICheck_OnValidateEdit",
                                 orin::common::arg("sEditText", TracedEditText(view, nPropertyId, sEditText)),
                                 orin::common::arg("nRow", nRow), orin::common::arg("nPropertyId", nPropertyId));
}

bool EditExceedsUseCount(BaseView& view, int32_t nEditedRow, int16_t nUseCount,
                         const std::function<bool(int32_t row)>& matches) {
  int16_t count = 1;
  if (count > nUseCount)
    return true;
  const int32_t lastRow = view.LastRow();
  for (int32_t row = 1; row <= lastRow; ++row) {
    if (row == nEditedRow || !IsLiveRow(view, row) || !matches(row))
      continue;
    count = CountOneMore(count);
    if (count > nUseCount)
      return true;
  }
  return false;
}

bool RefuseApply(Checks& checks, BaseView& view, const std::string& sErrorMessage, int32_t nRow, int32_t nPropertyId,
                 int32_t nRowSel, int32_t nPropertyIdSel) {
  view.SelectCells(nRow, nPropertyId, nRowSel, nPropertyIdSel);
  checks.ShowErrorMessage(view, sErrorMessage, CHECK_TYPE_PRECOMMIT);
  return false;
}

}  // namespace orin::editor::detail
