#include "suite/programs/LinkProbe/Grids.h"

#include <gtest/gtest.h>

#include "platform/ui/forms/Form.h"
#include "platform/ui/services/ScriptedUi.h"

namespace linkprobe {
namespace {

namespace ui = platform::ui;

std::string Titles(const ProbeGrid& g) {
  std::string t;
  for (int c = 0; c < g.Cols(); ++c) t += g.TextMatrix(0, c) + "|";
  return t;
}

TEST(GridFamily, EachClassHasItsColumnsAndTitles) {
  ui::ScriptedUi scripted;
  ui::ServicesScope scope(scripted);
  ui::Form form("host");
  CInputGrid input(form, "input");
  COutputGrid output(form, "output");
  CLevelGrid level(form, "level");
  CNewLogGrid newLog(form, "newLog");
  CLevelSetGrid strip(form, "strip");
  CPhysicalStatusGrid physical(form, "physical");
  CMappingSelectGrid select(form, "select");
  CMappingOutputGrid outputs(form, "outputs");
  CRemapTableGrid remap(form, "remap");
  const struct {
    const ProbeGrid& grid;
    int fixedCols;
    std::string titles;
  } cases[] = {
      {input, 1, "|Category|Entry|Mnemonic|Input|"},
      {output, 1, "|Category|Entry|Mnemonic|Output|"},
      {level, 1, "|Mnemonic|Switcher|Name|"},
      {newLog, 0, "KPD ID|Panel|"},
      {strip, 0, "Output|Level|Input|"},
      {physical, 0, "Log. Switcher|Log. Level|Phy. Input|Phy. Output|"},
      {select, 0, "Switcher|Level|Log. Input|Phy. Input|"},
      {outputs, 0, "Switcher|Level|Log. Output|Phy. Output|"},
      {remap, 1, "|Switcher|Level|Orig. Input|New Input|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.titles);
    EXPECT_EQ(Titles(c.grid), c.titles);
    EXPECT_EQ(c.grid.FixedRows(), 1);
    EXPECT_EQ(c.grid.FixedCols(), c.fixedCols);
    EXPECT_EQ(c.grid.FirstDataColumn(), c.fixedCols);
    EXPECT_EQ(c.grid.SelectedRow, -1);
  }
  remap.SetOutputTable(true);
  EXPECT_EQ(Titles(remap), "|Switcher|Level|Orig. Output|New Output|");
}

// Widths in twips, 15 to a pixel: the numbered grid of four data columns over 369 pixels
// with a 16-pixel scroll bar gives 39 pixels to the row numbers and 78 to each data column.
TEST(GridFamily, FitColumnsSharesTheWidthByItsKind) {
  ui::ScriptedUi scripted;
  ui::ServicesScope scope(scripted);
  ui::Form form("host");
  CInputGrid numbered(form, "numbered");
  numbered.FitColumns(369 * 15);
  EXPECT_EQ(numbered.ColWidth(0) / 15, 39);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(numbered.ColWidth(c) / 15, 78);
  CPhysicalStatusGrid afterScrollBar(form, "afterScrollBar");
  afterScrollBar.FitColumns(4 * 1000 + ProbeGrid::kScrollThumb);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(afterScrollBar.ColWidth(c), 1000);
  CLevelSetGrid even(form, "even");
  even.FitColumns(3000);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(even.ColWidth(c), 1000);
}

TEST(GridFamily, ADoubleClickOnADataRowChoosesItAndOnTheTitleRowNothing) {
  ui::ScriptedUi scripted;
  ui::ServicesScope scope(scripted);
  ui::Form form("host");
  COutputGrid grid(form, "grid");
  grid.SetRows(4);
  int chosen = 0;
  grid.Chosen.connect([&] { ++chosen; });
  grid.clickCell(2, 1);  // a single click stores the row and chooses nothing
  EXPECT_EQ(grid.SelectedRow, 2);
  EXPECT_FALSE(grid.DoubleClicked);
  EXPECT_EQ(chosen, 0);
  grid.dblClickCell(0, 1);  // the title row
  EXPECT_EQ(grid.SelectedRow, 2);
  EXPECT_EQ(chosen, 0);
  grid.dblClickCell(3, 2);
  EXPECT_EQ(grid.SelectedRow, 3);
  EXPECT_TRUE(grid.DoubleClicked);
  EXPECT_EQ(chosen, 1);
  grid.clickCell(1, 1);  // the next press ends the double click
  EXPECT_FALSE(grid.DoubleClicked);
  // The strip and the lists choose nothing by a double click.
  CLevelSetGrid strip(form, "strip");
  strip.Chosen.connect([&] { ++chosen; });
  strip.dblClickCell(1, 0);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(strip.SelectedRow, -1);
}

}  // namespace
}  // namespace linkprobe
