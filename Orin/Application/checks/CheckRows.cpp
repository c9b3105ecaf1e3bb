#include "Orin/Application/checks/CheckRows.h"

#include <limits>
#include <stdexcept>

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

}  // namespace orin::editor::detail
