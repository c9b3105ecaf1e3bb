#include "Orin/Application/tableview/RowData.h"

#include <gtest/gtest.h>

#include "Orin/Application/tableview/test/ViewFixture.h"

namespace orin::editor::testing {
namespace {

using orin::model::TABLE_NONE;

TEST(RowDataTest, TransitionTable) {
  using T = UserItemType;
  struct Case {
    RowStates from;
    T item;
    RowStates answer;
    RowStates to;
  };
  const Case cases[] = {
      {ROWSTATE_EMPTY, T::TypedEdit, ROWSTATE_EMPTY, ROWSTATE_NEW},
      {ROWSTATE_NEW, T::TypedEdit, ROWSTATE_NOCHANGE, ROWSTATE_NEW},
      {ROWSTATE_CLEAN, T::TextEdit, ROWSTATE_CLEAN, ROWSTATE_CHANGED},
      {ROWSTATE_CHANGED, T::TextEdit, ROWSTATE_NOCHANGE, ROWSTATE_CHANGED},
      {ROWSTATE_DELETED, T::TextEdit, ROWSTATE_NOCHANGE, ROWSTATE_DELETED},
      {ROWSTATE_NEW, T::DeleteRow, ROWSTATE_NEW, ROWSTATE_DELETED},
      {ROWSTATE_DELETED, T::DeleteRow, ROWSTATE_NOCHANGE, ROWSTATE_DELETED},
      {ROWSTATE_CLEAN, T::InsertRows, ROWSTATE_CLEAN, ROWSTATE_EMPTY},
      {ROWSTATE_NEW, T::DeleteBlankRows, ROWSTATE_NEW, ROWSTATE_EMPTY},
      {ROWSTATE_CLEAN, T::BackColorChg, ROWSTATE_NOCHANGE, ROWSTATE_CLEAN},
      {ROWSTATE_NEW, T::ReorderRows, ROWSTATE_NOCHANGE, ROWSTATE_NEW},
      {ROWSTATE_CHANGED, static_cast<T>(77), ROWSTATE_NOCHANGE, ROWSTATE_CHANGED},
  };
  for (const auto& c : cases) {
    RowData record;
    record.SetRowState(c.from);
    EXPECT_EQ(record.OnUserEdit(c.item), c.answer) << c.from << " " << static_cast<int>(c.item);
    EXPECT_EQ(record.RowState(), c.to) << c.from << " " << static_cast<int>(c.item);
    EXPECT_EQ(record.IRow(), nullptr);
  }
}

TEST(RowDataTest, CommitAndPopulate) {
  RowData record;
  EXPECT_EQ(record.RowState(), ROWSTATE_EMPTY);
  record.SetRowState(ROWSTATE_NEW);
  record.OnCommit(nullptr);
  EXPECT_EQ(record.RowState(), ROWSTATE_CLEAN);
  record.SetRowState(ROWSTATE_DELETED);
  record.OnCommit(nullptr);
  EXPECT_EQ(record.RowState(), ROWSTATE_EMPTY);
  record.SetRowState(ROWSTATE_NEW);
  record.OnPopulate(nullptr, nullptr);  // asserts "m_eState=1" and binds anyway
  EXPECT_EQ(record.RowState(), ROWSTATE_CLEAN);
  RowData other;
  EXPECT_NE(other.handle(), record.handle());
}

// The row operations as one scripted sequence, the grid after each step:
// "number|name|number|state", hidden rows numbered "h".
TEST_F(ViewTest, RowOperationsKeepGridRecordsAndNumbersInStep) {
  const auto rows = addItems({"a", "b", "c", "d", "e"});
  auto view = open();
  ASSERT_TRUE(view);
  auto& log = viewOf()->eventLog;
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|b|2|4\n3|c|3|4\n4|d|4|4\n5|e|5|4\n");
  EXPECT_EQ(view->FirstEmptyRow(), 6);
  log.clear();

  view->InsertRow(2);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|||0\n3|b|2|4\n4|c|3|4\n5|d|4|4\n6|e|5|4\n");
  EXPECT_EQ(view->FirstEmptyRow(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"GridRowsAdded 1 2"}));
  log.clear();
  view->InsertRows(3, 2);
  view->InsertRows(0, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"GridRowsAdded 3 2"}));
  EXPECT_EQ(view->LastRow(), 9);
  view->DeleteRows(4, 2);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|b|2|4\n3|c|3|4\n4|d|4|4\n5|e|5|4\n");
  EXPECT_EQ(view->FirstEmptyRow(), 2) << "lowered once per removed row above it, from 6 after the inserts";
  view->SetFirstEmptyRow(6);

  // Hiding row 2 of five: it moves to index 5, hidden; the rest renumber.
  view->HideRow(2);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|c|3|4\n3|d|4|4\n4|e|5|4\nh|b|2|4\n");
  EXPECT_EQ(view->DeletedRows(), 1);
  EXPECT_EQ(view->LastRow(), 4);
  EXPECT_EQ(view->RowOfIRow(rows[1]), 5);
  EXPECT_EQ(view->FirstEmptyRow(), 5);
  // Brought back where it stood.
  view->UnhideRow(view->GetRowData(5), 2);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|b|2|4\n3|c|3|4\n4|d|4|4\n5|e|5|4\n");
  EXPECT_EQ(view->DeletedRows(), 0);

  // Two rows hidden, then a block removed while hidden rows exist.
  view->HideRow(1);
  view->HideRow(1);
  EXPECT_EQ(dump(*view), "1|c|3|4\n2|d|4|4\n3|e|5|4\nh|b|2|4\nh|a|1|4\n");
  log.clear();
  view->DeleteRows(2, 3);
  EXPECT_EQ(dump(*view), "1|c|3|4\n2|d|4|4\nh|a|1|4\n");
  EXPECT_EQ(view->DeletedRows(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"GridRowsDeleted 2 3"}));
  // UnhideRow of a record that is not in the grid brings back the first hidden row.
  RowData stranger;
  view->UnhideRow(&stranger, 1);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|c|3|4\n3|d|4|4\n");

  // DeleteRow of a hidden row: out of the grid and of the record of rows.
  view->HideRow(3);
  view->DeleteRow(rows[3], 3);
  EXPECT_EQ(dump(*view), "1|a|1|4\n2|c|3|4\n");
  EXPECT_EQ(view->DeletedRows(), 0);
  EXPECT_EQ(view->RowOfIRow(rows[3]), 0);

  // The last rows cut at once: nothing renumbered, the first empty row beyond the
  // grid; the next row placed is appended.
  view->SetFirstEmptyRow(5);
  view->DeleteRows(1, 2);
  EXPECT_EQ(dump(*view), "1|a|1|4\n");
  EXPECT_EQ(view->FirstEmptyRow(), 5);
  EXPECT_EQ(view->RowOfIRow(rows[2]), 0) << "its record left the grid";
  EXPECT_EQ(view->RowOfIRow(nullptr), 0);
  EXPECT_EQ(view->RowOfRowData(nullptr), 0);
  EXPECT_EQ(ui_.verify(), "");
}

// A row renewed in place leaves the view as inserting an empty row below it,
// removing it, inserting one in its place and removing the first leave it: the
// grid, which rows keep their records, the first empty row, the cursor and
// selection, and the row announcements.
TEST_F(ViewTest, ARenewedRowIsTheRowInsertsAndRemovesAroundItLeave) {
  struct Case {
    int32_t row, cursor, far, firstEmpty;
    bool hideOne;  // one row hidden (deleted) below the visible ones
  };
  const Case cases[] = {
      {2, 2, 2, 6, false}, {2, 1, 4, 6, false}, {5, 5, 5, 6, false}, {3, 4, 5, 2, false},
      {1, 3, 3, 6, true},  {4, 4, 1, 4, true},  {3, 1, 1, 1, false},
  };
  auto run = [&](const Case& c, bool inPlace) {
    closeAllForced();
    resetItems();
    addItems({"a", "b", "c", "d", "e"});
    auto view = open();
    if (c.hideOne) {
      view->HideRow(5);
      view->InsertRows(1, 5);
    }
    view->SetFirstEmptyRow(c.firstEmpty);
    view->FlexGrid->Select(c.cursor, 1, c.far, 2);
    auto& log = viewOf()->eventLog;
    log.clear();
    std::vector<RowDataPtr> before;
    for (int32_t r = 1; r < view->FlexGrid->Rows(); ++r) before.push_back(view->RowRecord(r));
    if (inPlace) {
      view->RenewRow(c.row);
    } else {
      view->InsertRow(c.row + 1, true);
      view->DeleteRow(nullptr, c.row);
      view->InsertRow(c.row, true);
      view->DeleteRow(nullptr, c.row + 1);
    }
    std::string out = dump(*view) + "first " + std::to_string(view->FirstEmptyRow()) + " cursor " +
                      std::to_string(view->FlexGrid->Row()) + "-" + std::to_string(view->FlexGrid->RowSel()) + "\n";
    for (int32_t r = 1; r < view->FlexGrid->Rows(); ++r)
      out += view->RowRecord(r) == before[static_cast<size_t>(r - 1)] ? "=" : "new ";
    for (const auto& e : log) out += "\n" + e;
    return out;
  };
  for (const auto& c : cases) EXPECT_EQ(run(c, true), run(c, false)) << "row " << c.row << " cursor " << c.cursor;
}

TEST_F(ViewTest, RemovingTheLastVisibleRowTopsTheGridUp) {
  const auto rows = addItems({"only"});
  auto view = open();
  auto& log = viewOf()->eventLog;
  log.clear();
  view->HideRow(1);
  EXPECT_EQ(dump(*view), "1|||0\nh|only|1|4\n");
  EXPECT_EQ(log, (std::vector<std::string>{"GridRowsAdded 1 1"}));
  view->UnhideRow(view->GetRowData(2), 1);
  view->DeleteRows(1, 2);  // the empty row
  log.clear();
  view->DeleteRow(rows[0]);
  EXPECT_EQ(dump(*view), "1|||0\n");
  EXPECT_EQ(log, (std::vector<std::string>{"GridRowsAdded 1 1", "GridRowsDeleted 1 1"}));
}

TEST_F(ViewTest, WithoutInitialRowsNothingIsToppedUp) {
  options_.initialRows = 0;
  addItems({"x", "y"});
  auto view = open();
  view->DeleteRows(2, 1);
  EXPECT_EQ(view->LastRow(), 0);
  EXPECT_EQ(view->FlexGrid->Rows(), 1);
}

TEST_F(ViewTest, BadRowArgumentsChangeNothing) {
  const auto rows = addItems({"a", "b"});
  auto view = open();
  const std::string before = dump(*view);
  // A row that no grid row shows resolves to 0, the heading: refused.
  auto stray = doc_->Table(kItems)->CreateRow();
  ui_.expectForm("frmErrorInterceptor", [](platform::ui::ModalForm&) {});
  view->DeleteRow(stray);
  view->SetDeletedRows(-1);
  EXPECT_EQ(view->DeletedRows(), 0);
  EXPECT_EQ(dump(*view), before);
  // ReNumber over a hidden row keeps its number.
  view->HideRow(1);
  view->FlexGrid->SetTextMatrix(2, 0, "9");
  view->SetDeletedRows(0);  // the hidden row now counts as visible
  view->ReNumber(1);
  EXPECT_EQ(view->FlexGrid->TextMatrix(2, 0), "9");
  view->SetDeletedRows(1);
  EXPECT_EQ(ui_.verify(), "");
  int hidden = 0, negative = 0;
  for (const auto& m : traced()) {
    hidden += m == "Assertion Failed: Row 2 is hidden";
    negative += m == "Assertion Failed: nDeletedRow=-1";
  }
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(negative, 1);
  (void)rows;
}

}  // namespace
}  // namespace orin::editor::testing
