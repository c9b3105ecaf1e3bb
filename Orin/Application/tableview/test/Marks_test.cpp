#include "Orin/Application/tableview/BaseView.h"

#include <gtest/gtest.h>

#include "Orin/Application/tableview/test/ViewFixture.h"

namespace orin::editor::testing {
namespace {

using orin::model::EVENTSOURCE_APPLICATION;
using orin::model::PROP_NONE;

constexpr int32_t kRed = BaseView::kRed, kWhite = BaseView::kWhite, kFaded = BaseView::kFadedRed;

TEST_F(ViewTest, FindingsArePaintedWhereTheyBelong) {
  auto rows = addItems({"good", "bad", "twice", "table"});
  rows[0]->SetValue(ITEM_NUMBER, Value(-1));  // a row finding on row 1
  rows[0]->Update(EVENTSOURCE_APPLICATION);
  rows[1]->SetValue(ITEM_NUMBER, Value(-2));  // a row and a cell finding on row 2
  rows[1]->Update(EVENTSOURCE_APPLICATION);
  auto view = open();
  ASSERT_TRUE(view->ErrorsShown());
  struct Mark {
    int32_t row, col, back, fore;
  };
  const Mark marks[] = {
      {1, 0, kRed, kWhite}, {1, 1, 0, 0}, {2, 0, kRed, kWhite}, {2, 1, kRed, kWhite},
      {3, 1, kRed, kWhite}, {3, 2, 0, 0}, {4, 0, 0, 0},         {0, 0, kRed, kWhite},
  };
  for (const auto& m : marks) {
    EXPECT_EQ(view->CellBackColorRC(m.row, m.col), m.back) << m.row << "," << m.col;
    EXPECT_EQ(view->CellForeColorRC(m.row, m.col), m.fore) << m.row << "," << m.col;
  }
  EXPECT_EQ(view->ErrorTip(2, 1), "Bad name");
  EXPECT_EQ(view->ErrorTip(2, 0), "Negative number");
  EXPECT_EQ(view->ErrorTip(3, 1), "First of two");
  EXPECT_EQ(view->ErrorType(3, 1), 1);
  EXPECT_EQ(view->ErrorTip(0, 0), "Table finding");
  EXPECT_EQ(view->ErrorTip(4, 1), "");
  EXPECT_EQ(view->ErrorTip(-1, 1), "");
  EXPECT_EQ(view->ErrorType(2, -1), 0);
  EXPECT_EQ(view->GetErrorKey(rows[1], 1), std::to_string(rows[1]->Id()) + ":1");
  EXPECT_EQ(view->GetErrorKey(nullptr, 0), "0:0");
  EXPECT_EQ(view->Errors()->size(), 5u) << "the second finding of a cell is painted, not remembered";

  // Pending changes fade the marks, through the announced colour writes, once.
  auto& log = viewOf()->eventLog;
  log.clear();
  view->SetIsTableDirty(true);
  EXPECT_EQ(view->CellBackColorRC(2, 1), kFaded);
  EXPECT_EQ(view->CellForeColorRC(2, 1), 0);
  EXPECT_FALSE(view->ErrorsShown());
  const auto faded = log.size();
  EXPECT_EQ(faded, 10u);  // five marks, back and fore each
  view->SetIsTableDirty(false);
  view->SetIsTableDirty(true);
  EXPECT_EQ(log.size(), faded) << "marks already faded";

  // Any commit revalidates every open view once, at the end of its bracket.
  view->SetIsTableDirty(false);
  rows[1]->SetValue(ITEM_NAME, Value("fine"));
  doc_->BeginChanges();
  rows[1]->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(view->CellBackColorRC(2, 1), kFaded) << "not before the bracket ends";
  doc_->EndChanges();
  EXPECT_EQ(view->CellBackColorRC(2, 1), 0);
  EXPECT_EQ(view->CellBackColorRC(2, 0), kRed);
  EXPECT_TRUE(view->ErrorsShown());
}

TEST_F(ViewTest, OnlyTheViewsOwnTableAndShownRowsAreMarked) {
  addSet("North", {"table"});
  auto south = addSet("South", {"ok", "bad"});
  auto view = open(kItemSets, "South");
  auto red = [&] {
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < view->FlexGrid->Rows(); ++r)
      for (int c = 0; c < view->FlexGrid->Cols(); ++c)
        if (view->CellBackColorRC(r, c) == kRed)
          cells.emplace_back(r, c);
    return cells;
  };
  EXPECT_EQ(red(), (std::vector<std::pair<int, int>>{{2, 1}})) << "North's table finding is North's";
  // A finding whose row the grid does not show is traced and not painted.
  auto bad = south->Item(Value(2));
  view->SetRowOfIRow(bad, 0);
  doc_->BeginChanges();
  doc_->EndChanges();
  EXPECT_EQ(red(), (std::vector<std::pair<int, int>>{})) << "no heading painted";
  int invalid = 0;
  for (const auto& m : traced()) invalid += m == "Assertion Failed: Invalid nRow=0";
  EXPECT_EQ(invalid, 1);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ViewTest, ColourWritesAreAnnouncedBeforeTheyHappen) {
  addItems({"a", "b"});
  auto view = open();
  auto& log = viewOf()->eventLog;
  int32_t seenBefore = -1;
  view->events.OnCellColorChanged.connect(
      [&](bool, int32_t r, int32_t c, int32_t, int32_t) { seenBefore = view->CellBackColorRC(r, c); });
  log.clear();
  view->SetCellBackColorRC(1, 2, 0x00FF00);
  view->SetCellBackColorRC(1, 2, 0x00FF00);  // the same colour: nothing
  view->SetCellForeColor(2, ITEM_NAME, 0x0000FF);
  EXPECT_EQ(log, (std::vector<std::string>{"BackColor 1,2 0->65280", "ForeColor 2,1 0->255"}));
  EXPECT_EQ(seenBefore, 0);
  EXPECT_EQ(view->CellBackColor(1, ITEM_NUMBER), view->CellBackColorRC(1, 2));
  EXPECT_EQ(view->Cell(2, ITEM_NAME, VALUE_TYPE_TEXT).Text(), "b");
  view->SetCell(2, ITEM_NUMBER, VALUE_TYPE_DATA, Value(42));
  EXPECT_EQ(view->CellRC(2, 2, VALUE_TYPE_TEXT).Text(), "42");

  // Cells outside the grid and properties without a field: reads give 0 or
  // empty, writes change nothing, each through the error path.
  // A failed lookup is reported by the lookup and again by the member that needed it.
  for (int i = 0; i < 6; ++i) ui_.expectForm("frmErrorInterceptor", [](platform::ui::ModalForm&) {});
  EXPECT_EQ(view->CellBackColorRC(9, 1), 0);
  view->SetCellRC(1, 0, VALUE_TYPE_TEXT, Value("x"));
  EXPECT_TRUE(view->CellRC(99, 1, VALUE_TYPE_TEXT).IsEmpty());
  EXPECT_EQ(view->ColumnOfPropertyId(77), 0);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(view->FlexGrid->TextMatrix(1, 0), "1");
}

TEST_F(ViewTest, SelectCellsSelectsCellsRowsAndColumns) {
  options_.initialRows = 6;
  columns_.push_back({"Password", ITEM_PASSWORD, fixtures::StringColumn(8), 8});
  addItems({"a", "b", "c"});
  auto view = open();
  auto& g = *view->FlexGrid;
  struct Case {
    int32_t row, property, rowSel, propertySel;
    int r1, c1, r2, c2;
  };
  const Case cases[] = {
      {2, ITEM_NUMBER, -1, -2, 2, 2, 2, 2},          // one cell
      {2, PROP_NONE, -1, -2, 2, 0, 2, 3},            // the whole row
      {0, ITEM_NAME, -1, -2, 0, 1, 6, 1},            // the whole column, heading to the last row
      {1, ITEM_PASSWORD, 3, PROP_NONE, 1, 0, 3, 3},  // from the number column to column 3
      {1, ITEM_NAME, 4, ITEM_PASSWORD, 1, 1, 4, 3},
  };
  for (const auto& c : cases) {
    view->SelectCells(c.row, c.property, c.rowSel, c.propertySel);
    int r1, c1, r2, c2;
    g.GetSelection(r1, c1, r2, c2);
    EXPECT_EQ((std::vector<int>{r1, c1, r2, c2}), (std::vector<int>{c.r1, c.c1, c.r2, c.c2}))
        << c.row << " " << c.property;
  }
}

}  // namespace
}  // namespace orin::editor::testing
