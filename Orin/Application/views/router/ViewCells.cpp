// What the router views read of their cells and of the grid's selection.
#include <algorithm>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::views {

std::string TextOf(const orin::model::Value& v) {
  return v.IsText() ? v.Text() : (v.IsEmpty() || v.IsNull() ? std::string() : orin::model::ToText(v));
}

std::string Shown(BaseView& view, int32_t nRow, int32_t nPropertyId) {
  return TextOf(view.Cell(nRow, nPropertyId, VALUE_TYPE_TEXT));
}

bool WholeRowsSelected(BaseView& view) {
  if (!view.FlexGrid)
    return false;
  auto& grid = *view.FlexGrid;
  const int first = std::min(grid.Col(), grid.ColSel());
  const int last = std::max(grid.Col(), grid.ColSel());
  return first == 1 && last == view.LastColumn();
}

}  // namespace orin::editor::views
