#pragma once

// What every check reads of a view's grid, in one place: whether a row is live,
// a cell's display text, and the edit text as a trace may show it.

#include <cstdint>
#include <string>

namespace orin::editor {
class BaseView;
}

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

}  // namespace orin::editor::detail
