#include "suite/programs/VantorMonitorFollow/GridHelpers.h"

#include <algorithm>

namespace monitor_follow {

namespace {
constexpr int kCharWidth = 100;  // twips of one character of the program's font

// The first of `from`..`to`-1 that holds `at` between its start and its end, stopping at
// the first one that does not show (starting at or beyond `limit`).
template <typename Start, typename Size>
int Holding(int from, int to, int at, int limit, Start start, Size size) {
  for (int i = from; i < to; ++i) {
    const int s = start(i);
    if (s >= limit || size(i) <= 0)
      return -1;
    if (s <= at && at < s + size(i))
      return i;
  }
  return -1;
}
}  // namespace

void SetGridText(platform::ui::Grid& grid, int row, int column, const std::string& text) {
  grid.SetTextMatrix(row, column, text);
  const int width = static_cast<int>(text.size() + 1) * kCharWidth;
  if (grid.ColWidth(column) < width)
    grid.SetColWidth(column, width);
}

void PlaceControlOverCell(const platform::ui::Grid& grid, int column, int row, platform::ui::Control& control,
                          bool inset) {
  const int r = row + grid.TopRow() - grid.FixedRows();
  int left = grid.Left() + grid.cellLeft(column), top = grid.Top() + grid.cellTop(r);
  int width = grid.ColWidth(column), height = grid.RowHeight(r);
  if (inset) {
    left += kTwipsPerPixel;
    top += kTwipsPerPixel;
    width -= 2 * kTwipsPerPixel;
    height -= 2 * kTwipsPerPixel;
  }
  control.ZOrder(0);
  control.Move(left, top, std::max(width, 0), std::max(height, 0));
  control.SetVisible(true);
}

void GridCellAtPoint(const platform::ui::Grid& grid, int x, int y, int& row, int& column) {
  const auto colStart = [&](int c) { return grid.cellLeft(c); };
  const auto colWidth = [&](int c) { return grid.ColWidth(c); };
  column = -1;
  if (grid.FixedCols() > 0)
    column = Holding(0, grid.FixedCols(), x, grid.Width(), colStart, colWidth);
  if (column == -1)
    column = Holding(grid.FixedCols(), grid.Cols(), x, grid.Width(), colStart, colWidth);
  // Rows: the fixed ones, then the scrolling ones from the top row.
  const auto rowStart = [&](int r) { return grid.cellTop(r); };
  const auto rowHeight = [&](int r) { return grid.RowHeight(r); };
  row = -1;
  if (grid.FixedRows() > 0)
    row = Holding(0, grid.FixedRows(), y, grid.Height(), rowStart, rowHeight);
  if (row == -1)
    row = Holding(grid.TopRow(), grid.Rows(), y, grid.Height(), rowStart, rowHeight);
  if (x < 0 || y < 0)
    row = column = -1;
}

}  // namespace monitor_follow
