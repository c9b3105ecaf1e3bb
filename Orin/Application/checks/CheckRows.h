#pragma once

// What every check reads of a view's grid, in one place: whether a row is live,
// a cell's display text, and the edit text as a trace may show it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Orin/Common/Procedure.h"

namespace orin::editor {
class BaseView;
class Checks;
}  // namespace orin::editor

namespace orin::editor::detail {

// Whether grid row nRow holds a new, changed or unchanged row (empty and
// deleted rows never count).
bool IsLiveRow(BaseView& view, int32_t nRow);
// The text the grid shows in the cell of row nRow and property nPropertyId.
std::string DisplayText(BaseView& view, int32_t nRow, int32_t nPropertyId);
// sEditText, or the mask when the column of nPropertyId holds a secret.
std::string TracedEditText(BaseView& view, int32_t nPropertyId, const std::string& sEditText);
// count + 1 as a 16-bit count; past its range it throws.
int16_t CountOneMore(int16_t count);

// The procedure frame of a check's OnValidateEdit, its edit text masked in a secret column.
orin::common::Procedure EditProcedure(std::string_view module, BaseView& view, const std::string& sEditText,
                                      int32_t nRow, int32_t nPropertyId);
// Whether the edited row, counted once, and the live rows other than nEditedRow
// for which `matches` holds number more than nUseCount.
bool EditExceedsUseCount(BaseView& view, int32_t nEditedRow, int16_t nUseCount,
                         const std::function<bool(int32_t row)>& matches);
// Refuses an Apply: selects the cells (as BaseView::SelectCells), shows the
// message before Apply and answers false.
bool RefuseApply(Checks& checks, BaseView& view, const std::string& sErrorMessage, int32_t nRow, int32_t nPropertyId,
                 int32_t nRowSel = -1, int32_t nPropertyIdSel = -2);

}  // namespace orin::editor::detail
