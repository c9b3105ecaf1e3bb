#include "suite/programs/VantorMonitorFollow/GridHelpers.h"

#include <gtest/gtest.h>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/forms/Form.h"

namespace monitor_follow {
namespace {

// Three columns of 500, 1000 and 700 twips; a header row and 8 rows of 240 twips, of which
// three show below the header.
class GridHelpersTest : public ::testing::Test {
 protected:
  GridHelpersTest() {
    grid.Move(600, 300, 2500, 4 * 240);
    grid.SetCols(3);
    grid.SetRows(9);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    const int widths[] = {500, 1000, 700};
    for (int c = 0; c < 3; ++c) grid.SetColWidth(c, widths[c]);
    for (int r = 0; r < 9; ++r) grid.SetRowHeight(r, 240);
  }
  std::pair<int, int> At(int x, int y) {
    int row = 0, col = 0;
    GridCellAtPoint(grid, x, y, row, col);
    return {row, col};
  }
  platform::ui::Form form{"GridForm"};
  platform::ui::Grid grid{form, "grid"};
  platform::ui::CheckBox box{form, "box"};
};

TEST_F(GridHelpersTest, TheCellAtAPointInsideOnTheLinesAndOutside) {
  const struct {
    int x, y;
    std::pair<int, int> cell;  // row, column
  } cases[] = {
      {10, 10, {0, 0}},         // the fixed corner
      {499, 239, {0, 0}},       // the last twip of a cell
      {500, 240, {1, 1}},       // a line belongs to the cell after it
      {1600, 700, {2, 2}},      //
      {2200, 300, {1, -1}},     // right of the last column
      {300, 4 * 240, {-1, 0}},  // below the rows that show
      {-1, 10, {-1, -1}},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.cell) << c.x << "," << c.y;
  grid.SetTopRow(5);
  EXPECT_EQ(At(10, 10), std::make_pair(0, 0));  // the header stays
  EXPECT_EQ(At(10, 250), std::make_pair(5, 0));
}

TEST_F(GridHelpersTest, AControlOverACellStaysInTheVisibleCellAfterAScrollAndIsRaised) {
  grid.SetTopRow(4);
  const int raised = box.zOrderChanges();
  PlaceControlOverCell(grid, 2, 1, box, true);  // the first data row that shows: row 4
  EXPECT_EQ(box.Left(), 600 + 1500 + kTwipsPerPixel);
  EXPECT_EQ(box.Top(), 300 + 240 + kTwipsPerPixel);
  EXPECT_EQ(box.Width(), 700 - 2 * kTwipsPerPixel);
  EXPECT_EQ(box.Height(), 240 - 2 * kTwipsPerPixel);
  EXPECT_TRUE(box.Visible());
  EXPECT_EQ(box.zOrderChanges(), raised + 1);
  EXPECT_EQ(box.zOrderPosition(), 0);
  int row = 0, col = 0;
  GridCellAtPoint(grid, box.Left() - 600, box.Top() - 300, row, col);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 2);
}

TEST_F(GridHelpersTest, ACellsTextWidensItsColumnOnly) {
  SetGridText(grid, 1, 1, std::string(20, 'x'));  // 21 characters: 2100 twips
  EXPECT_EQ(grid.TextMatrix(1, 1), std::string(20, 'x'));
  EXPECT_EQ(grid.ColWidth(1), 2100);
  SetGridText(grid, 2, 1, "short");
  EXPECT_EQ(grid.ColWidth(1), 2100);
}

}  // namespace
}  // namespace monitor_follow
