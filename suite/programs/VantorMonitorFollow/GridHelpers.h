#pragma once
// The grid helpers of the bank editor and the preview dialogs: a cell's text that widens
// its column, a control laid over a visible cell and raised above the grid, and the cell
// under a point. Positions in twips, relative to the grid. UI thread only.

#include <string>

#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/Grid.h"

namespace monitor_follow {

inline constexpr int kTwipsPerPixel = 15;

// Sets the cell's text and widens its column to the text followed by one "W"; columns
// only grow.
void SetGridText(platform::ui::Grid& grid, int row, int column, const std::string& text);
// Lays `control` over the cell of `column` in the visible data row `row` (counted from the
// grid's top row), brings it above the grid and shows it; `inset` leaves one pixel free on
// each side.
void PlaceControlOverCell(const platform::ui::Grid& grid, int column, int row, platform::ui::Control& control,
                          bool inset);
// The row and column under the point (x, y), each -1 where there is none.
void GridCellAtPoint(const platform::ui::Grid& grid, int x, int y, int& row, int& column);

}  // namespace monitor_follow
