// Typed edits, keys, navigation and availability through the grid's input calls.

#include <gtest/gtest.h>

#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/useredit/test/EditFixture.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

namespace keys = platform::ui::keys;
namespace shift = platform::ui::shift;

TEST_F(EditTest, OneTypedEditRaisesItsEventsInOrderAndRecordsOneAction) {
  openWith({"alpha", "beta"});
  select(1, 1);
  log.clear();
  type("gam");
  press(keys::Return);
  const auto seen = log;
  ASSERT_GE(seen.size(), 4u) << ::testing::PrintToString(seen);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4),
            (std::vector<std::string>{"BeforeEdit 1 0", "field BeforeEdit", "OnValidateEdit gam 1 0",
                                      "AfterEdit 1 0 alpha->gam"}));
  EXPECT_EQ(stacks(),
            "undo 1:     GridEdit\n"
            "  RowStatusChg @ (1,1) Change: 4 -> 2\n"
            "  TypedEdit @ (1,1) Change: alpha -> gam\n");
  EXPECT_EQ(grid().Row(), 2);
  EXPECT_TRUE(view().IsTableDirty());
  EXPECT_TRUE(main_->Enabled(UserCommand::UNDO));
  EXPECT_FALSE(main_->Enabled(UserCommand::REDO));
  EXPECT_EQ(engine().ActionDepth(), 0);
}

TEST_F(EditTest, KeysThatBreakTheLengthOrTheMaskAreDropped) {
  openWith({"alpha"});
  struct Case {
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {"abcdefghij", "abcdefgh"},  // the length of 8
      {"a*b?c", "abc"},            // not file-name characters
      {"x\xE9y", "xy"},            // a character above 127 meets the mask too
  };
  for (const auto& c : cases) {
    select(1, 1);
    const int beeps = ui_.beeps();
    type(c.typed);
    EXPECT_EQ(grid().EditText(), c.kept) << c.typed;
    EXPECT_GT(ui_.beeps(), beeps) << c.typed;
    press(keys::Escape);
    EXPECT_EQ(engine().ActionDepth(), 0) << "an escaped edit ends its action";
  }
  EXPECT_EQ(grid().TextMatrix(1, 1), "alpha");
  EXPECT_EQ(stacks(), "");
}

TEST_F(EditTest, ARefusedValidationKeepsTheEditorAndTheNextTryIsRecorded) {
  openWith({"alpha", "beta"});
  select(1, 1);
  type("zed");
  refuseValidation = true;
  press(keys::Return);
  EXPECT_TRUE(grid().editing());
  EXPECT_EQ(engine().OpenAction(), nullptr);
  EXPECT_EQ(grid().Row(), 1);
  refuseValidation = false;
  press(keys::Return);
  EXPECT_FALSE(grid().editing());
  EXPECT_EQ(grid().TextMatrix(1, 1), "zed");
  EXPECT_EQ(stacks(),
            "undo 1:     GridEdit\n"
            "  RowStatusChg @ (1,1) Change: 4 -> 2\n"
            "  TypedEdit @ (1,1) Change: alpha -> zed\n");
  EXPECT_EQ(engine().ActionDepth(), 0);
}

TEST_F(EditTest, TextPutIntoTheEditorWithoutKeysMeetsTheMaskAtValidation) {
  openWith({"alpha", "beta"});
  select(1, 1);
  press(keys::F2);
  grid().SetEditText("a:b");
  press(keys::Return);
  EXPECT_TRUE(grid().editing());
  EXPECT_EQ(edits(), (std::vector<std::string>{"field BeforeEdit"})) << "no OnValidateEdit for a refused text";
  press(keys::Escape);
  EXPECT_EQ(grid().TextMatrix(1, 1), "alpha");
}

TEST_F(EditTest, EditsThatChangeNothingOrAreCancelledRecordNothing) {
  options_.initialRows = 3;
  openWith({"alpha"});
  // An empty cell left empty.
  select(2, 1);
  press(keys::F2);
  press(keys::Return);
  // The same value again.
  select(1, 1);
  press(keys::F2);
  press(keys::Return);
  EXPECT_EQ(edits(), (std::vector<std::string>{"field BeforeEdit", "OnValidateEdit  2 0", "field BeforeEdit",
                                               "OnValidateEdit alpha 1 0"}))
      << "validated, but no AfterEdit";
  EXPECT_EQ(stacks(), "");
  // A view that cancels the change keeps it but leaves no item.
  cancelAfterEdit = true;
  select(1, 1);
  type("beta");
  press(keys::Return);
  EXPECT_EQ(grid().TextMatrix(1, 1), "beta");
  EXPECT_EQ(stacks(), "");
  EXPECT_EQ(engine().ActionDepth(), 0);
}

TEST_F(EditTest, TheFirstValueOfAnEmptyRowFillsTheDefaultsAndUndoGivesAFreshRow) {
  options_.initialRows = 3;
  openWith({"alpha"});
  const int64_t handle = grid().RowData(2);
  select(2, 1);
  type("delta");
  press(keys::Return);
  EXPECT_EQ(rows(), "alpha|One||4\ndelta|One||1\n|||0\n");
  EXPECT_EQ(stacks(),
            "undo 1:     GridEdit\n"
            "  RowStatusChg @ (2,1) Change: 0 -> 1\n"
            "  TypedEdit @ (2,1) Change:  -> delta\n");
  EXPECT_TRUE(engine().DoCommand(UserCommand::UNDO));
  EXPECT_EQ(rows(), "alpha|One||4\n|||0\n|||0\n");
  EXPECT_NE(grid().RowData(2), handle);
  EXPECT_FALSE(view().IsTableDirty());
  EXPECT_TRUE(engine().DoCommand(UserCommand::REDO));
  EXPECT_EQ(rows(), "alpha|One||4\ndelta|One||1\n|||0\n");
  EXPECT_TRUE(view().IsTableDirty());
}

TEST_F(EditTest, TabAndEnterWalkTheRowAndReturnToItsFirstColumn) {
  options_.initialRows = 4;
  openWith({"alpha"});
  select(1, 3);
  press(keys::Tab);
  EXPECT_EQ(grid().Col(), 3) << "Tab in the last column stays";
  select(1, 1);
  press(keys::Tab, shift::Shift);
  EXPECT_EQ(grid().Col(), 1) << "Shift+Tab in column 1 stays";
  // A row typed from column 1 with Tab: Enter returns to column 1.
  select(2, 1);
  type("b");
  press(keys::Tab);
  EXPECT_EQ(grid().Col(), 2);
  press(keys::Tab);
  type("pw");
  press(keys::Return);
  EXPECT_EQ(grid().Row(), 3);
  EXPECT_EQ(grid().Col(), 1);
  EXPECT_EQ(grid().TextMatrix(2, 3), "pw");
  // Shift+Tab makes the column reached the return column.
  select(3, 3);
  press(keys::Tab, shift::Shift);
  EXPECT_EQ(engine().ReturnCol(), 2);
  press(keys::Return);
  EXPECT_EQ(grid().Row(), 4);
  EXPECT_EQ(grid().Col(), 2);
  // The return column stays within the data columns.
  int32_t col = 0;
  engine().SetReturnCol(col);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(engine().ReturnCol(), 1);
  col = 99;
  engine().SetReturnCol(col);
  EXPECT_EQ(col, 3);
}

TEST_F(EditTest, EnterOnTheLastRowAddsRowsBelowTheMaximumOnly) {
  options_.maximumRows = 3;
  openWith({"alpha", "beta"});
  select(2, 1);
  log.clear();
  press(keys::Return);
  EXPECT_EQ(view().LastRow(), 3);
  EXPECT_EQ(grid().Row(), 3);
  EXPECT_EQ(edits(), (std::vector<std::string>{"BeforeInsertRows 3 1 last"}));
  EXPECT_EQ(stacks(), "undo 1:    InsertKey\n  InsertRows @ (1,3) Change: 0 -> 1\n");
  EXPECT_FALSE(view().IsTableDirty()) << "inserted rows alone leave the view clean";
  press(keys::Return);
  EXPECT_EQ(view().LastRow(), 3);
  EXPECT_EQ(grid().Row(), 3);
}

// Which command each key runs, read from the trace ("Executing X", "Cannot execute X").
TEST_F(EditTest, TheKeyMapRunsItsCommands) {
  openWith({"alpha", "beta"});
  struct Case {
    int key;
    int shift;
    bool toGridOnly;
    std::string traced;
  };
  const Case cases[] = {
      {keys::Insert, 0, false, "Executing INSERTROWS"},
      {keys::Insert, shift::Shift, false, "Executing PASTE"},
      {keys::Insert, shift::Ctrl, false, "Executing COPY"},
      {keys::Delete, shift::Shift, false, "Executing CUT"},
      {keys::Delete, 0, false, "Executing DELETE"},
      {keys::letter('D'), shift::Ctrl | shift::Shift, false, "INCREMENTDOWN"},
      {keys::letter('R'), shift::Ctrl | shift::Shift, false, "INCREMENTRIGHT"},
      {keys::Back, shift::Alt, false, "Executing UNDO"},
      {keys::Back, shift::Alt, true, "Executing UNDO"},
  };
  for (const auto& c : cases) {
    select(1, 2);
    startTrace("&H7FFFFFFF");
    if (c.key == keys::Back) {
      select(1, 1);
      type("x");
      press(keys::Return);
      select(1, 1);
    }
    if (c.toGridOnly)
      grid().pressKey(c.key, c.shift);
    else
      press(c.key, c.shift);
    EXPECT_TRUE(traceHas(c.traced)) << c.key << "+" << c.shift;
  }
  // Delete cleared the number to its default; Insert added a row below.
  EXPECT_EQ(view().LastRow(), 3);
}

TEST_F(EditTest, TheBackDoorPutsGridStateOnTheClipboard) {
  addItems({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
  openWith({});
  // Two rows deleted: 10 visible, 2 hidden, the heading: 13 rows.
  select(11, 0, 12, 3);
  press(keys::Delete);
  ASSERT_EQ(view().LastRow(), 10);
  auto sequence = [&](std::vector<int> codes) {
    ui_.clipboardSetText("untouched");
    for (int code : codes) grid().pressKey(code);
    return ui_.clipboardGetText();
  };
  select(2, 1);
  struct Case {
    std::vector<int> keys;
    std::string clipboard;
  };
  const Case cases[] = {
      {{122, 123, 'S'}, "2\t1\t2\t1\t"},
      {{122, 'X', 123, 'S'}, "untouched"},
      {{123, 'S'}, "untouched"},
      {{122, 123, 122, 123, 'C'}, "4"},
      {{122, 123, 'Z'}, "untouched"},
      {{122, 123, 'R'}, "13"},
      {{122, 123, 'D'}, "True"},
      {{122, 123, 'H'}, "Name"},
      {{122, 123, 'T'}, ""},
      {{122, 123, 'E'}, "0"},
      {{122, 123, 'G'}, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(sequence(c.keys), c.clipboard) << c.keys.back();
  select(2, 1, 3, 2);
  EXPECT_EQ(sequence({122, 123, 'H'}), "BackdoorRequestError \"H\"");
  EXPECT_EQ(sequence({122, 123, 'F'}), "0\r0");
  EXPECT_EQ(sequence({122, 123, 'E'}), "0\t0\r0\t0");
}

TEST_F(EditTest, AvailabilityFollowsTheSelectionAndTheView) {
  options_.maximumRows = 4;
  columns_.push_back({"Number again", ITEM_NUMBER, fixtures::NumberColumn(), 8, true, true});
  openWith({"alpha", "beta", "gamma"});
  // The fourth column is read-only yet incrementable.
  view().FieldByColumn(4)->SetIsIncrementable(true);
  auto can = [&](UserCommand c) { return engine().CanDoCommand(c); };
  using C = UserCommand;
  select(0, 1);
  EXPECT_FALSE(can(C::COPY)) << "the heading row only";
  EXPECT_EQ(engine().Editability(), 0);
  select(1, 4, 2, 4);
  EXPECT_FALSE(can(C::CUT));
  EXPECT_FALSE(can(C::DELETE));
  EXPECT_FALSE(can(C::FILLDOWN));
  EXPECT_TRUE(can(C::INCREMENTDOWN)) << "read-only but incrementable";
  select(1, 1);
  EXPECT_FALSE(can(C::FILLDOWN)) << "a single row";
  EXPECT_FALSE(can(C::FILLRIGHT)) << "a single column";
  select(1, 1, 2, 1);
  EXPECT_TRUE(can(C::FILLDOWN));
  readOnly = [](int32_t row, int32_t) { return row == 2; };
  EXPECT_FALSE(can(C::FILLDOWN)) << "the lower row is read-only";
  EXPECT_EQ(engine().Editability(), 2) << "one refused cell";
  readOnly = nullptr;
  EXPECT_EQ(engine().Editability(5, 1), 0) << "below LastRow";
  EXPECT_TRUE(can(C::INSERTROWS));
  engine().InsertRows(1, 4, false);
  EXPECT_FALSE(can(C::INSERTROWS)) << "at the maximum";
  EXPECT_FALSE(can(C::ADDROWS));
  // Whole rows: the Delete item reads Delete Row(s).
  select(1, 0, 2, 4);
  EXPECT_TRUE(can(C::DELETEROWS));
  EXPECT_EQ(main_->statusLog.back(), "DELETE on &Delete Row(s)");
  select(1, 1);
  EXPECT_EQ(main_->statusLog.back(), "DELETE on &Delete");
  EXPECT_FALSE(can(C::CTX_SORT_ASCENDING));
  EXPECT_TRUE(can(C::FIND));
  EXPECT_TRUE(engine().DoCommand(C::FIND));
  // APPLY on a clean view and UNDO with an empty stack are not available.
  EXPECT_FALSE(engine().DoCommand(C::APPLY));
  EXPECT_TRUE(traceHas("Cannot execute APPLY"));
  view().WritePermissionFree();
  EXPECT_FALSE(can(C::UNDO));
  EXPECT_FALSE(view().HasWritePermission()) << "UNDO with nothing to undo asks for no permission";
  // A find freezes the selection record until it ends.
  engine().DoCommand(C::BEFOREFIND);
  const auto record = engine().SelectionRecord();
  select(3, 2);
  EXPECT_EQ(engine().SelectionRecord(), record);
  engine().DoCommand(C::AFTERFIND);
  select(3, 3);
  EXPECT_EQ(engine().SelectionRecord()[0], 3);
}

TEST_F(EditTest, ARightClickSelectsAndOpensTheContextMenu) {
  openWith({"alpha", "beta"});
  const int menus = main_->contextMenus;
  grid().clickCell(0, 2, 0, platform::ui::buttons::Right);
  EXPECT_EQ(engine().SelectionRecord()[8 - 1], 1) << "the whole column";
  EXPECT_EQ(main_->contextMenus, menus + 1);
  EXPECT_TRUE(main_->Enabled(UserCommand::CTX_SORT_ASCENDING));
  grid().clickCell(2, 0, 0, platform::ui::buttons::Right);
  EXPECT_GT(engine().SelectionRecord()[8], 0) << "the whole row";
  grid().clickCell(0, 0, 0, platform::ui::buttons::Right);
  EXPECT_EQ(engine().SelectionRecord()[4], 2 * 3) << "every data cell";
  // A row border cannot be dragged; a column border can.
  const int height = grid().RowHeight(1);
  grid().dragRowBorder(1, height + 300);
  EXPECT_EQ(grid().RowHeight(1), height);
  grid().dragColumnBorder(2, 2000);
  EXPECT_EQ(grid().ColWidth(2), 2000);
}

// A left click on a row number selects the row whole, so that Delete deletes it (the grid's
// own clicks select data cells only); Shift runs the selection from the current row; a
// column heading selects the column, the corner every cell.
TEST_F(EditTest, ALeftClickOnAHeadingSelectsItsRowOrColumnWhole) {
  openWith({"alpha", "beta", "gamma"});
  const int lastCol = grid().Cols() - 1, lastRow = grid().Rows() - 1;
  struct Click {
    int row, col;
    bool shift;
  };
  const struct Case {
    const char* what;
    std::vector<Click> clicks;
    int top, bottom, left, right, wholeRows, wholeCols;
  } cases[] = {
      {"a row number", {{2, 0, false}}, 2, 2, 1, lastCol, 1, 0},
      {"two row numbers, the second with Shift", {{1, 0, false}, {2, 0, true}}, 1, 2, 1, lastCol, 2, 0},
      {"Shift upwards", {{3, 0, false}, {2, 0, true}}, 2, 3, 1, lastCol, 2, 0},
      {"a column heading", {{0, 2, false}}, 1, lastRow, 2, 2, 0, 1},
      {"two column headings, the second with Shift", {{0, 1, false}, {0, 2, true}}, 1, lastRow, 1, 2, 0, 2},
      {"the corner", {{0, 0, false}}, 1, lastRow, 1, lastCol, lastRow, lastCol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select(1, 1);
    const int menus = main_->contextMenus;
    for (const Click& k : c.clicks)
      grid().clickCell(k.row, k.col, k.shift ? platform::ui::shift::Shift : 0, platform::ui::buttons::Left);
    const auto record = engine().SelectionRecord();
    EXPECT_EQ((std::array{record[2], record[3], record[0], record[1], record[8], record[7]}),
              (std::array{c.top, c.bottom, c.left, c.right, c.wholeRows, c.wholeCols}));
    EXPECT_EQ(main_->contextMenus, menus) << "no context menu on a left click";
  }
  // Delete on a row chosen by its number deletes the row.
  grid().clickCell(2, 0, 0, platform::ui::buttons::Left);
  EXPECT_TRUE(engine().CanDoCommand(UserCommand::DELETEROWS));
  EXPECT_EQ(main_->statusLog.back(), "DELETE on &Delete Row(s)");
  log.clear();
  EXPECT_TRUE(engine().DoCommand(UserCommand::DELETE));
  EXPECT_EQ(edits(), (std::vector<std::string>{"BeforeDeleteRows 2 1"}));
  EXPECT_EQ(rows().substr(0, rows().find('\n', rows().find('\n') + 1)), "alpha|One||4\ngamma|Three||4");
}

}  // namespace
}  // namespace orin::editor::testing

namespace orin::editor::testing {
namespace {

// A column editor that answers with a tag the test sets.
class TagDialog : public ColumnEditorDialog {
 public:
  std::string CurrentText() override { return current; }
  void SetCurrentText(const std::string& sText) override { current = sText; }
  void ShowModal() override { ++shown; }
  std::string Tag() override { return tag; }
  std::string current, tag;
  int shown = 0;
};

TEST_F(EditTest, AColumnDialogEditsTheCellInsteadOfTheEditor) {
  openWith({"alpha"});
  auto dialog = std::make_shared<TagDialog>();
  view().SetColumnEditor(3, dialog);
  select(1, 3);
  type("x");
  EXPECT_EQ(dialog->shown, 1);
  EXPECT_FALSE(grid().editing()) << "the in-place editor never opens";
  EXPECT_EQ(stacks(), "") << "an empty tag changes nothing";
  dialog->tag = "chosen";
  press(keys::F2);
  EXPECT_EQ(grid().TextMatrix(1, 3), "chosen");
  EXPECT_EQ(edits(), (std::vector<std::string>{"AfterEdit 1 2 ->chosen"}));
  EXPECT_EQ(stacks(),
            "undo 1:     GridEdit\n"
            "  RowStatusChg @ (1,3) Change: 4 -> 2\n"
            "  TextEdit @ (1,3) Change:  -> ********\n");
  EXPECT_EQ(engine().ActionDepth(), 0);
}

TEST_F(EditTest, TheUndoAnswerToAnotherWriterTakesTheEditsBack) {
  openWith({"alpha"});
  select(1, 1);
  type("typed");
  press(keys::Return);
  ASSERT_TRUE(view().IsTableDirty());
  struct Other : orin::model::IWriter {
    bool ReleaseFlag(orin::model::IWriter&) override { return true; }
    std::string Name() const override { return "Level Sets"; }
  };
  auto other = std::make_shared<Other>();
  ui_.expectForm("frmChangesPending",
                 [](platform::ui::ModalForm& f) { dynamic_cast<frmChangesPending&>(f).btnChoice[1].click(); });
  EXPECT_TRUE(doc_->RequestFlag(other));
  EXPECT_EQ(grid().TextMatrix(1, 1), "alpha");
  EXPECT_FALSE(view().IsTableDirty());
  EXPECT_EQ(engine().UndoMan(), nullptr);
  doc_->RelinquishFlag(other);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(EditTest, SpecialKeysAndSelectionsAreTraced) {
  openWith({"alpha", "beta"});
  startTrace("&H7FFFFFFF");
  select(1, 2);
  press(keys::Tab, shift::Shift);
  select(1, 1, 2, 2);
  EXPECT_TRUE(traceHas("Shift+TAB key (9) pressed (FlexGrid Event)"));
  EXPECT_TRUE(traceHas("TAB key (9) pressed (Form Event)"));
  EXPECT_TRUE(traceHas("Selected Cell=(Row=1,Col=1)"));
  EXPECT_TRUE(traceHas("Selected Rows=1-2 Cols=1-2"));
}

}  // namespace
}  // namespace orin::editor::testing
