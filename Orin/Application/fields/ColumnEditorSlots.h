#pragma once

// The dialogs that grid columns hold in their per-column data slot. A grid slot
// holds a number; this table turns the number into the dialog it stands for, so
// a field that has only the grid can give its column a dialog, and the editing
// engine finds it there. 0 stands for no dialog. UI thread only.

#include <cstdint>
#include <memory>

#include "Orin/Application/fields/ColumnEditorDialog.h"

namespace platform::ui {
class Grid;
}

namespace orin::editor::ColumnEditorSlots {

// Puts the dialog (none: empties the slot) into column nCol's data slot of the grid.
void Put(platform::ui::Grid& oFlexGrid, int32_t nCol, const std::shared_ptr<ColumnEditorDialog>& oDialog);
// The dialog in column nCol's data slot; none when the slot holds none.
std::shared_ptr<ColumnEditorDialog> Get(const platform::ui::Grid& oFlexGrid, int32_t nCol);

}  // namespace orin::editor::ColumnEditorSlots
