// Cell writes, sorting, rows and the undo record through the engine.

#include <gtest/gtest.h>

#include "Orin/Application/useredit/test/EditFixture.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

namespace keys = platform::ui::keys;
using C = UserCommand;

TEST(UserItemTest, TextsOfItemsAndActionTypes) {
  EXPECT_EQ(UserItem::UserItemTypeName(UserItemType::DeleteBlankRows), " Unknown Chg");
  EXPECT_EQ(UserItem::UserItemTypeName(static_cast<UserItemType>(256)), " Unknown Chg");
  EXPECT_EQ(UserItem::UserItemTypeName(UserItemType::TypedEdit), "   TypedEdit");
  EXPECT_EQ(modGlobal::UserActionTypeName(UserActionType::DeleteKeyBlank), " Unknown Chg");
  struct Case {
    UserItemType type;
    EditValue old, now;
    std::string text;
  };
  auto record = std::make_shared<RowData>();
  const Case cases[] = {
      {UserItemType::DeleteBlankRows, int16_t{0}, int16_t{1}, "Unknown @ (2,3) Change: 0 -> 1"},
      {UserItemType::ReorderRows, EditValue::RowOrder{0, 2, 3, 1}, EditValue(), "ReorderRows @ (2,3) Change: Array -> "},
      {UserItemType::DeleteRow, int16_t{0}, EditValue(record), "DeleteRow @ (2,3) Change: 0 -> RowData"},
      {UserItemType::TypedEdit, int32_t{10}, int32_t{12}, "TypedEdit @ (2,3) Change: 10 -> 12"},
  };
  for (const auto& c : cases) {
    UserItem item;
    item.eItemType = c.type;
    item.nRow = 2;
    item.nCol = 3;
    item.SetOldValue(c.old);
    item.SetNewValue(c.now);
    EXPECT_EQ(item.ToString(), c.text);
  }
  EXPECT_TRUE(EditValuesEqual(EditValue::RowOrder{0, 1}, EditValue::RowOrder{0, 1}));
  EXPECT_FALSE(EditValuesEqual(EditValue(record), EditValue(std::make_shared<RowData>())));
  EXPECT_EQ(BaseUserEdit::ConvertStringToPrintableString(""), "");
  EXPECT_EQ(BaseUserEdit::ConvertStringToPrintableString(std::string("x<y\t\r\n\x1b\x7f\xe9", 9) + '\0'),
            "x<<y<tab><cr><lf><1B><7F><E9><null>");
}

TEST_F(EditTest, CellWritesVerifyAnnounceRecordAndTrace) {
  openWith({"alpha", "beta"});
  ASSERT_TRUE(engine().UserActionBegin(UserActionType::Paste));
  engine().SetCell(1, ITEM_NAME, VALUE_TYPE_TEXT, Value("one"));
  EXPECT_TRUE(edits().empty()) << "Cell never raises AfterEdit";
  engine().SetCellRC(2, 1, VALUE_TYPE_TEXT, true, Value("two"));
  engine().SetCellRC(2, 2, VALUE_TYPE_DATA, true, Value(2));  // the value the cell holds
  cancelAfterEdit = true;
  engine().SetCellRC(1, 2, VALUE_TYPE_DATA, true, Value(3));
  cancelAfterEdit = false;
  engine().SetCellRC(1, 1, VALUE_TYPE_TEXT, true, Value("trail  "));
  engine().SetCellRC(1, 1, VALUE_TYPE_TEXT, true, Value(true));
  engine().SetCellBackColorRC(1, 1, 0);  // the colour it has: nothing
  engine().SetCellBackColorRC(1, 1, 255);
  engine().UserActionEnd();
  engine().SetCellBackColorRC(2, 1, 255);  // outside an action: not recorded
  EXPECT_EQ(edits(), (std::vector<std::string>{"AfterEdit 2 0 beta->two", "AfterEdit 2 1 2->2", "AfterEdit 1 1 1->3"}));
  EXPECT_EQ(grid().TextMatrix(1, 2), "3") << "a cancelled change stays in the cell";
  EXPECT_EQ(stacks(),
            "undo 1:        Paste\n"
            "  RowStatusChg @ (1,1) Change: 4 -> 2\n"
            "  TextEdit @ (1,1) Change: alpha -> one\n"
            "  RowStatusChg @ (2,1) Change: 4 -> 2\n"
            "  TextEdit @ (2,1) Change: beta -> two\n"
            "  TypedEdit @ (2,2) Change: 2 -> 2\n"
            "  BackColorChg @ (1,1) Change: 0 -> 255\n");
  EXPECT_TRUE(traceHas("Row=1 Col=1 sOldValue=\"one\" sNewValue=\"trail\" VALUE NOT VERIFIED. User entered \"trail  \""));
  EXPECT_TRUE(traceHas("VALUE NOT VERIFIED. Value entered by user was not accepted."));
  EXPECT_EQ(grid().TextMatrix(1, 1), "one");
  engine().DoCommand(C::UNDO);
  EXPECT_EQ(rows(), "alpha|Three||4\nbeta|Two||4\n") << "the cancelled change is not undone";
  EXPECT_EQ(engine().CellBackColorRC(1, 1), 0);
}

TEST_F(EditTest, SortingIsOneUndoableReorderingOfTheDataRows) {
  openWith({"c", "a", "b"});
  grid().clickCell(0, 1, 0, platform::ui::buttons::Right);
  ASSERT_TRUE(engine().DoCommand(C::CTX_SORT_ASCENDING));
  EXPECT_EQ(rows(), "a|Two||4\nb|Three||4\nc|One||4\n");
  EXPECT_EQ(grid().TextMatrix(3, 0), "3");
  const auto* action = engine().UndoMan()->UndoStack().back().get();
  EXPECT_EQ(*action->Item(1)->OldValue().rowOrder(), (EditValue::RowOrder{0, 2, 3, 1}));
  EXPECT_FALSE(view().IsTableDirty()) << "a sort alone leaves the view clean";
  engine().DoCommand(C::UNDO);
  EXPECT_EQ(rows(), "c|One||4\na|Two||4\nb|Three||4\n");
  ASSERT_TRUE(engine().DoCommand(C::CTX_SORT_DESCENDING));
  EXPECT_EQ(rows(), "c|One||4\nb|Three||4\na|Two||4\n");
  engine().DoCommand(C::UNDO);
  engine().DoCommand(C::REDO);
  EXPECT_EQ(rows(), "c|One||4\nb|Three||4\na|Two||4\n");
  EXPECT_EQ(grid().TextMatrix(2, 0), "2");
  // Rows deleted before a sort stay hidden below the data rows.
  select(1, 0, 1, 3);
  engine().DoCommand(C::DELETE);
  ASSERT_EQ(view().LastRow(), 2);
  grid().clickCell(0, 1, 0, platform::ui::buttons::Right);
  engine().DoCommand(C::CTX_SORT_ASCENDING);
  EXPECT_EQ(rows(), "a|Two||4\nb|Three||4\n");
  EXPECT_TRUE(grid().RowHidden(3));
  EXPECT_EQ(grid().TextMatrix(3, 1), "c");
}

TEST_F(EditTest, OneDataRowIsNotSorted) {
  openWith({"only"});
  grid().clickCell(0, 1, 0, platform::ui::buttons::Right);
  engine().ColumnSort(1);
  EXPECT_EQ(stacks(), "");
}

TEST_F(EditTest, DeletingFiveRowsWalksRunsFromTheBottomAndUndoRestoresThem) {
  openWith({"keep"});
  engine().InsertRows(4, 2, false);
  select(4, 1);
  type("new");
  press(keys::Return);
  ASSERT_EQ(rows(), "keep|One||4\n|||0\n|||0\nnew|One||1\n|||0\n");
  startTrace("&H7FFFFFFF");
  select(1, 0, 5, 3);
  log.clear();
  press(keys::Delete);
  EXPECT_EQ(edits(), (std::vector<std::string>{"BeforeDeleteRows 1 5 last"}));
  EXPECT_EQ(stacks().substr(0, stacks().find("undo 2")),
            "undo 1:    DeleteKey\n"
            "  Unknown @ (1,5) Change: 0 -> 1\n"
            "  RowStatusChg @ (4,0) Change: 1 -> 3\n"
            "  DeleteRow @ (4,0) Change: 0 -> RowData\n"
            "  Unknown @ (2,2) Change: 0 -> 1\n"
            "  RowStatusChg @ (1,0) Change: 4 -> 3\n"
            "  DeleteRow @ (1,0) Change: 0 -> RowData\n");
  const auto lines = traced();
  std::vector<std::string> deletions;
  for (const auto& line : lines)
    if (line.starts_with("Delete Row ") && !line.ends_with("from OM"))
      deletions.push_back(line);
  ASSERT_GE(deletions.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(deletions.end() - 2, deletions.end()),
            (std::vector<std::string>{"Delete Row 4", "Delete Row 1"}));
  engine().DoCommand(C::UNDO);
  // The empty row the view keeps once every row is gone stays below the rows brought back.
  EXPECT_EQ(rows(), "keep|One||4\n|||0\n|||0\nnew|One||1\n|||0\n|||0\n");
  EXPECT_EQ(view().DeletedRows(), 0);
}

TEST_F(EditTest, RowEventsTellWhetherRowsBelowMoveAndMayCancel) {
  options_.initialRows = 4;
  openWith({"a", "b"});
  select(3, 1);
  type("c");
  press(keys::Escape);
  struct Case {
    bool insert;
    int32_t rows, at;
    std::string event;
  };
  const Case cases[] = {
      {true, 1, 5, "BeforeInsertRows 5 1 last"},  // below every row holding data
      {true, 1, 1, "BeforeInsertRows 1 1"},
      {true, 1, 4, "BeforeInsertRows 4 1 last"},  // among the empty rows below
      {false, 1, 2, "BeforeDeleteRows 2 1 last"},  // ends at the last row holding data
      {false, 1, 1, "BeforeDeleteRows 1 1"},
  };
  cancelInsert = cancelDelete = true;
  for (const auto& c : cases) {
    log.clear();
    select(c.at, 0, c.at, 3);
    if (c.insert)
      engine().InsertRows(c.rows, c.at, true);
    else
      engine().DeleteRows(0, 0, true);
    EXPECT_EQ(edits(), (std::vector<std::string>{c.event}));
  }
  EXPECT_EQ(view().LastRow(), 4) << "cancelled: nothing changed";
  EXPECT_EQ(stacks(), "");
  // A row order shorter than the rows leaves the rest at the bottom in their order.
  engine().UndoRowOrder(EditValue::RowOrder{0, 2, 1});
  EXPECT_EQ(rows(), "b|Two||4\na|One||4\n|||0\n|||0\n");
}

TEST_F(EditTest, UndoAndRedoMoveWholeActionsBetweenTheStacks) {
  openWith({"a", "b", "c"});
  auto edit = [&](int row, const std::string& text) {
    select(row, 1);
    type(text);
    press(keys::Return);
  };
  edit(1, "x");
  edit(2, "y");
  edit(3, "z");
  engine().DoCommand(C::UNDO);
  engine().DoCommand(C::UNDO);
  EXPECT_EQ(engine().UndoMan()->UndoCount(), 1);
  EXPECT_EQ(engine().UndoMan()->RedoCount(), 2);
  engine().DoCommand(C::REDO);
  EXPECT_EQ(rows(), "x|One||2\ny|Two||2\nc|Three||4\n");
  EXPECT_TRUE(main_->Enabled(C::REDO));
  // A new change empties the redo stack at once.
  ASSERT_TRUE(engine().UserActionBegin(UserActionType::Paste));
  EXPECT_TRUE(engine().UserActionBegin(UserActionType::GridEdit)) << "nested";
  engine().SetCellRC(1, 1, VALUE_TYPE_TEXT, true, Value("w"));
  EXPECT_EQ(engine().UndoMan()->RedoCount(), 0);
  engine().UserActionEnd();
  EXPECT_NE(engine().OpenAction(), nullptr);
  EXPECT_EQ(engine().OpenAction()->ActionType(), UserActionType::Paste);
  engine().UserActionEnd();
  EXPECT_EQ(engine().UndoMan()->UndoCount(), 3);
  // An empty action is not pushed.
  engine().UserActionBegin(UserActionType::Paste);
  engine().UserActionEnd();
  EXPECT_EQ(engine().UndoMan()->UndoCount(), 3);
  // An end without a begin: the depth goes negative and the next begin starts afresh.
  engine().UserActionEnd();
  EXPECT_EQ(engine().ActionDepth(), -1);
  EXPECT_TRUE(engine().UserActionBegin(UserActionType::Paste));
  EXPECT_EQ(engine().ActionDepth(), 1);
  engine().UserActionEnd();
  // Undo everything, then give the flag back: the history goes, Undo and Redo turn off.
  engine().UndoAllChanges();
  EXPECT_EQ(rows(), "a|One||4\nb|Two||4\nc|Three||4\n");
  EXPECT_FALSE(view().IsTableDirty());
  view().WritePermissionFree();
  EXPECT_EQ(engine().UndoMan(), nullptr);
  EXPECT_FALSE(main_->Enabled(C::UNDO));
  EXPECT_FALSE(main_->Enabled(C::REDO));
  EXPECT_EQ(count("UndoManager"), 0);
  EXPECT_EQ(count("UserAction"), 0);
  EXPECT_EQ(count("UserItem"), 0);
}

TEST_F(EditTest, OnlyChangesOfDataMakeTheViewDirty) {
  openWith({"b", "a"});
  select(2, 1);
  press(keys::Insert);  // InsertKey
  grid().clickCell(0, 1, 0, platform::ui::buttons::Right);
  engine().DoCommand(C::CTX_SORT_ASCENDING);  // ReorderRows: the empty row first
  ASSERT_EQ(rows(), "|||0\na|Two||4\nb|One||4\n");
  select(1, 0, 1, 3);
  press(keys::Delete);  // removes an empty row only
  EXPECT_EQ(engine().UndoMan()->UndoStack().back()->ActionType(), UserActionType::DeleteKeyBlank);
  EXPECT_EQ(engine().UndoMan()->UndoCount(), 3);
  EXPECT_FALSE(view().IsTableDirty());
  select(1, 1);
  type("q");
  press(keys::Return);
  EXPECT_TRUE(view().IsTableDirty());
  engine().DoCommand(C::UNDO);
  EXPECT_FALSE(view().IsTableDirty());
}

TEST_F(EditTest, ASecretColumnIsMaskedInEveryTraceLine) {
  openWith({"a"});
  startTrace("&H7FFFFFFF");
  select(1, 3);
  type("hunter2");
  press(keys::Return);
  engine().DoCommand(C::UNDO);
  engine().DoCommand(C::REDO);
  EXPECT_EQ(grid().TextMatrix(1, 3), "hunter2") << "the grid shows the cell as before";
  bool masked = false;
  for (const auto& line : traced()) {
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    masked = masked || (line.find("TypedEdit @ (1,3) Change:  -> ********") != std::string::npos &&
                        line.find("NewValue=********") != std::string::npos);
  }
  EXPECT_TRUE(masked);
}

TEST_F(EditTest, AnActionOfFortyThousandItemsUndoesAndRedoesWhole) {
  openWith({"a"});
  startTrace("&H1");  // the items and cell writes are not traced
  ASSERT_TRUE(engine().UserActionBegin(UserActionType::Paste));
  engine().InsertRows(999, 2, false);
  // Fourteen passes over 1,000 rows, three changes a cell each pass.
  for (int pass = 1; pass <= 14; ++pass)
    for (int r = 1; r <= 1000; ++r) {
      engine().SetCellRC(r, 1, VALUE_TYPE_TEXT, false, Value("n" + std::to_string(pass)));
      engine().SetCellBackColorRC(r, 1, pass % 2 ? 255 : 0);
      engine().SetCellForeColorRC(r, 1, pass % 2 ? 255 : 0);
    }
  engine().UserActionEnd();
  const int32_t items = engine().UndoMan()->UndoStack().back()->Count();
  EXPECT_GT(items, 40000);
  engine().DoCommand(C::UNDO);
  EXPECT_EQ(view().LastRow(), 1);
  EXPECT_EQ(grid().TextMatrix(1, 1), "a");
  EXPECT_EQ(engine().CellBackColorRC(1, 1), 0);
  EXPECT_EQ(engine().UndoMan()->RedoCount(), 1);
  engine().DoCommand(C::REDO);
  EXPECT_EQ(view().LastRow(), 1000);
  EXPECT_EQ(grid().TextMatrix(1000, 1), "n14");
  EXPECT_EQ(engine().CellForeColorRC(999, 1), 0);
  EXPECT_EQ(engine().UndoMan()->UndoStack().back()->Count(), items);
}

TEST_F(EditTest, ARedoOfADeletionDeletesItsRowWhateverIsSelected) {
  openWith({"a", "b", "c"});
  select(2, 0, 2, 3);
  press(keys::Delete);
  EXPECT_EQ(rows(), "a|One||4\nc|Three||4\n");
  engine().DoCommand(C::UNDO);
  select(1, 1);  // no whole rows now
  engine().DoCommand(C::REDO);
  EXPECT_EQ(rows(), "a|One||4\nc|Three||4\n");
  engine().DoCommand(C::UNDO);
  EXPECT_EQ(rows(), "a|One||4\nb|Two||4\nc|Three||4\n");
}

TEST_F(EditTest, OkAndApplyCommitWhatTheUserTyped) {
  openWith({"a"});
  select(1, 1);
  type("b");
  press(keys::Return);
  select(1, 1);
  type("typed");
  // The editor is still open when Apply is pressed.
  ASSERT_TRUE(grid().editing());
  view().Form->btnCmd[frmView::btnApply].click();
  EXPECT_FALSE(grid().editing());
  EXPECT_EQ(orin::model::ToText(doc_->Table(kItems)->Rows().front()->GetValue(ITEM_NAME)), "typed");
  EXPECT_FALSE(view().IsTableDirty());
  EXPECT_EQ(engine().UndoMan(), nullptr) << "the commit gives the flag back and drops the history";
}

TEST_F(EditTest, WarningsShowTheirTextsAndAnswer) {
  openWith({"a"});
  ui_.expectMessageBox("Inserting (or deleting) rows will require", platform::ui::Answer::Ok);
  EXPECT_EQ(engine().WarnUser(WARN_ROWS_RESET_NOTICE), 1);
  ui_.expectMessageBox("where to look", platform::ui::Answer::Cancel);
  EXPECT_EQ(engine().WarnUser(WARN_DELETE_PATH_FINDING_GROUP, "where to look"), 2);
  EXPECT_EQ(engine().WarnUser(9), 0);
  const auto boxes = ui_.shownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "Warning:  Inserting (or deleting) rows will require\r\ncontroller boards to be memory-cleared and reset.\r\n");
  EXPECT_NE(boxes[1].text.find("cleared!\r\n\r\nwhere to look\r\n\r\nAlso note"), std::string::npos);
  EXPECT_TRUE(traceHas("No Case for WarnId=9"));
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor::testing
