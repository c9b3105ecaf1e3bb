#include "platform/ui/controls/Grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/Keys.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/services/ScriptedUi.h"

namespace platform::ui {
namespace {

std::string cell(int r, int c) {
  return "(" + std::to_string(r) + "," + std::to_string(c) + ")";
}

// A grid of 6 rows and 4 columns (one fixed of each), editable, whose events are
// logged in order; handlers can be told to cancel.
class GridTest : public ::testing::Test {
 protected:
  GridTest() : form_("frmTest"), grid_(form_, "grdTest") {
    grid_.Move(0, 0, 4000, 3000);
    grid_.SetRows(6);
    grid_.SetCols(4);
    grid_.SetEditable(gridCodes::EditableKeyboardMouse);
    for (int r = 1; r < 6; ++r)
      for (int c = 1; c < 4; ++c) grid_.SetTextMatrix(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    grid_.Select(1, 1, 1, 1);
    auto& on = grid_.on;
    on.KeyDown.connect([this](int& k, int) { log("KeyDown " + std::to_string(k)); });
    on.KeyPress.connect([this](int& k) { log("KeyPress " + std::to_string(k)); });
    on.KeyDownEdit.connect([this](int, int, int& k, int) { log("KeyDownEdit " + std::to_string(k)); });
    on.KeyPressEdit.connect([this](int, int, int& k) {
      log("KeyPressEdit " + std::to_string(k));
      if (dropKey_ == k)
        k = 0;
    });
    on.BeforeEdit.connect([this](int r, int c, bool& cancel) {
      log("BeforeEdit" + cell(r, c));
      cancel = cancelBefore_;
    });
    on.StartEdit.connect([this](int r, int c, bool& cancel) {
      log("StartEdit" + cell(r, c));
      cancel = cancelStart_;
    });
    on.ValidateEdit.connect([this](int r, int c, bool& cancel) {
      log("ValidateEdit" + cell(r, c) + " " + grid_.EditText());
      cancel = cancelValidate_;
    });
    on.AfterEdit.connect([this](int r, int c) { log("AfterEdit" + cell(r, c)); });
    on.SelChange.connect(
        [this] { log("SelChange" + cell(grid_.Row(), grid_.Col()) + cell(grid_.RowSel(), grid_.ColSel())); });
    on.Click.connect([this] { log("Click"); });
    on.DblClick.connect([this] { log("DblClick"); });
    on.MouseDown.connect([this](int, int, int, int) { log("MouseDown"); });
    on.MouseMove.connect([this](int, int, int, int) { log("MouseMove"); });
    on.MouseUp.connect([this](int, int, int, int) { log("MouseUp"); });
    on.BeforeUserResize.connect([this](int r, int c, bool& cancel) {
      log("BeforeUserResize" + cell(r, c));
      cancel = cancelResize_;
    });
    on.AfterUserResize.connect([this](int r, int c) { log("AfterUserResize" + cell(r, c)); });
    on.CellButtonClick.connect([this](int r, int c) { log("CellButtonClick" + cell(r, c)); });
  }

  void log(const std::string& event) { events_ += (events_.empty() ? "" : "; ") + event; }
  std::string events() {
    std::string e = events_;
    events_.clear();
    return e;
  }

  ScriptedUi ui_;
  ServicesScope scope_{ui_};
  Form form_;
  Grid grid_;
  std::string events_;
  bool cancelBefore_ = false, cancelStart_ = false, cancelValidate_ = false, cancelResize_ = false;
  int dropKey_ = -1;
};

TEST_F(GridTest, APrintableKeyOpensTheEditorHoldingIt) {
  grid_.typeKey('x');
  EXPECT_EQ(events(), "KeyPress 120; BeforeEdit(1,1); StartEdit(1,1); KeyPressEdit 120");
  EXPECT_TRUE(grid_.editing());
  EXPECT_EQ(grid_.EditText(), "x");
  grid_.typeKey('y');
  EXPECT_EQ(grid_.EditText(), "xy");
  EXPECT_EQ(grid_.EditSelStart(), 2);
}

TEST_F(GridTest, ACancelOrADroppedKeyKeepsTheEditorClosedOrEmpty) {
  cancelStart_ = true;
  grid_.typeKey('x');
  EXPECT_EQ(events(), "KeyPress 120; BeforeEdit(1,1); StartEdit(1,1)");
  EXPECT_FALSE(grid_.editing());
  cancelStart_ = false;
  cancelBefore_ = true;
  grid_.typeKey('x');
  EXPECT_EQ(events(), "KeyPress 120; BeforeEdit(1,1)");
  EXPECT_FALSE(grid_.editing());
  cancelBefore_ = false;
  dropKey_ = 'x';
  grid_.typeKey('x');
  EXPECT_TRUE(grid_.editing());
  EXPECT_EQ(grid_.EditText(), "");
  grid_.typeKey('y');
  grid_.typeKey('x');
  EXPECT_EQ(grid_.EditText(), "y");
}

TEST_F(GridTest, F2AndADoubleClickOpenTheEditorOnTheCellText) {
  grid_.pressKey(keys::F2);
  EXPECT_EQ(events(), "KeyDown 113; BeforeEdit(1,1); StartEdit(1,1)");
  EXPECT_EQ(grid_.EditText(), "r1c1");
  grid_.pressKey(keys::Escape);
  events();
  grid_.dblClickCell(2, 3);
  EXPECT_EQ(events(), "MouseDown; SelChange(2,3)(2,3); MouseUp; Click; DblClick; BeforeEdit(2,3); StartEdit(2,3)");
  EXPECT_EQ(grid_.EditText(), "r2c3");
}

TEST_F(GridTest, EnterAndTabStoreTheTextEscapeDropsIt) {
  struct Case {
    int key;
    std::string events;
    std::string cell;
    int col;
  };
  const Case cases[] = {
      {keys::Return, "KeyDownEdit 13; ValidateEdit(1,1) ab; AfterEdit(1,1)", "ab", 1},
      {keys::Tab, "KeyDownEdit 9; ValidateEdit(1,1) ab; AfterEdit(1,1); SelChange(1,2)(1,2)", "ab", 2},
      {keys::Escape, "KeyDownEdit 27", "r1c1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    grid_.SetTextMatrix(1, 1, "r1c1");
    grid_.Select(1, 1, 1, 1);
    grid_.typeKey('a');
    grid_.typeKey('b');
    events();
    grid_.pressKey(c.key);
    EXPECT_EQ(events(), c.events);
    EXPECT_FALSE(grid_.editing());
    EXPECT_EQ(grid_.TextMatrix(1, 1), c.cell);
    EXPECT_EQ(grid_.Col(), c.col);
  }
}

TEST_F(GridTest, AnEnterWhoseListenerMovesOnIsValidatedOnceEvenWhenRefused) {
  // The editor moves to the next row on Enter; a refused edit keeps the editor
  // and must not be validated (and its message shown) a second time by the grid.
  grid_.on.KeyDownEdit.connect([this](int r, int c, int& k, int) {
    if (k == keys::Return)
      grid_.Select(r + 1, c, r + 1, c);
  });
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    grid_.Select(1, 1, 1, 1);
    grid_.typeKey('a');
    cancelValidate_ = refused;
    events();
    grid_.pressKey(keys::Return);
    const std::string e = events();
    EXPECT_EQ(e.find("ValidateEdit"), e.rfind("ValidateEdit")) << e;
    EXPECT_EQ(grid_.editing(), refused);
    EXPECT_EQ(grid_.Row(), refused ? 1 : 2);
    if (refused)
      grid_.pressKey(keys::Escape);
  }
}

TEST_F(GridTest, ACancelledValidationKeepsTheEditorOpen) {
  grid_.typeKey('a');
  cancelValidate_ = true;
  events();
  grid_.pressKey(keys::Return);
  EXPECT_EQ(events(), "KeyDownEdit 13; ValidateEdit(1,1) a");
  EXPECT_TRUE(grid_.editing());
  EXPECT_EQ(grid_.TextMatrix(1, 1), "r1c1");
}

TEST_F(GridTest, EditMaxLengthAndBackspaceInTheEditor) {
  grid_.SetEditMaxLength(3);
  for (char c : std::string("abcd")) grid_.typeKey(c);
  EXPECT_EQ(grid_.EditText(), "abc");
  grid_.pressKey(keys::Left);
  grid_.typeKey('\b');
  EXPECT_EQ(grid_.EditText(), "ac");
  EXPECT_EQ(grid_.EditSelStart(), 1);
}

TEST_F(GridTest, ArrowsMoveOverVisibleRowsAndShiftExtends) {
  grid_.SetRowHidden(2, true);
  grid_.pressKey(keys::Down);
  EXPECT_EQ(events(), "KeyDown 40; SelChange(3,1)(3,1)");
  grid_.pressKey(keys::Up);
  EXPECT_EQ(grid_.Row(), 1);
  grid_.pressKey(keys::Up);  // the fixed row is not reached
  EXPECT_EQ(grid_.Row(), 1);
  events();
  grid_.pressKey(keys::Right, shift::Shift);
  grid_.pressKey(keys::Down, shift::Shift);
  EXPECT_EQ(events(), "KeyDown 39; SelChange(1,1)(1,2); KeyDown 40; SelChange(1,1)(3,2)");
  grid_.pressKey(keys::End);
  EXPECT_EQ(grid_.Col(), 3);
  grid_.pressKey(keys::Home);
  EXPECT_EQ(grid_.Col(), 1);
  grid_.pressKey(keys::PageDown);
  EXPECT_EQ(grid_.Row(), 5);
  grid_.pressKey(keys::PageUp);
  EXPECT_EQ(grid_.Row(), 1);
}

TEST_F(GridTest, ADragSelectsARange) {
  grid_.dragSelect(2, 1, 4, 3);
  EXPECT_EQ(events(), "MouseDown; SelChange(2,1)(2,1); MouseMove; SelChange(2,1)(4,3); MouseUp; Click");
  int r1, c1, r2, c2;
  grid_.GetSelection(r1, c1, r2, c2);
  EXPECT_EQ(cell(r1, c1) + cell(r2, c2), "(2,1)(4,3)");
  EXPECT_EQ(grid_.MouseRow(), 4);
}

TEST_F(GridTest, AListCellStoresTheKeyAndShowsTheText) {
  grid_.SetColComboList(2, "#1;One|#2;Two");
  grid_.clickCell(1, 2);
  EXPECT_EQ(events(), "MouseDown; SelChange(1,2)(1,2); BeforeEdit(1,2); StartEdit(1,2); MouseUp; Click");
  EXPECT_TRUE(grid_.listOpen());
  grid_.typeKey('Z');  // a drop-down list takes no typing
  EXPECT_EQ(grid_.EditText(), "r1c2");
  events();
  grid_.pickListItem(1);
  EXPECT_EQ(events(), "ValidateEdit(1,2) Two; AfterEdit(1,2)");
  EXPECT_EQ(grid_.TextMatrix(1, 2), "2");
  EXPECT_EQ(grid_.Cell(cellSetting::TextDisplay, 1, 2), "Two");
  EXPECT_FALSE(grid_.editing());
}

// A cell shows the text of its column list's first entry with its key, the list as
// it is now: a list set again shows the new texts; a cell of no key shows itself.
TEST_F(GridTest, ACellShowsTheTextOfItsKeyInTheListAsItIsNow) {
  struct Case {
    std::string list, cell, shown;
  };
  const Case cases[] = {
      {"#1;One|#2;Two", "2", "Two"},       {"#1;One|#2;Two", "3", "3"},
      {"#2;First|#2;Second", "2", "First"}, {"|#7;Seven|free", "7", "Seven"},
      {"#5|#6;Six", "5", "5"},             {"#;Blank|#1;One", "", ""},
      {"One|Two", "One", "One"},           {"...", "x", "x"},
      {"", "1", "1"},                      {"#1;Again|#2;Two", "1", "Again"},
  };
  for (const auto& c : cases) {
    grid_.SetColComboList(2, c.list);
    grid_.SetTextMatrix(1, 2, c.cell);
    EXPECT_EQ(grid_.Cell(cellSetting::TextDisplay, 1, 2), c.shown) << c.list << " " << c.cell;
    EXPECT_EQ(grid_.Cell(cellSetting::TextDisplay, 0, 2), "") << "a heading shows its own text";
  }
  grid_.SetColComboList(2, "#1;One|#2;Two");
  grid_.SetTextMatrix(2, 2, "1");
  EXPECT_EQ(grid_.Cell(cellSetting::TextDisplay, 2, 2), "One");
  grid_.SetColComboList(2, "#1;Uno|#2;Dos");
  EXPECT_EQ(grid_.Cell(cellSetting::TextDisplay, 2, 2), "Uno");
}

TEST_F(GridTest, AnEditableListKeepsTypedText) {
  grid_.SetColComboList(2, "|#1;One|#2;Two");
  grid_.Select(1, 2, 1, 2);
  for (char c : std::string("Three")) grid_.typeKey(c);
  grid_.pressKey(keys::Return);
  EXPECT_EQ(grid_.TextMatrix(1, 2), "Three");
  EXPECT_EQ(grid_.Cell(cellSetting::TextDisplay, 1, 2), "Three");
  // A typed item text still stores its key.
  grid_.pressKey(keys::F2);
  grid_.SetEditText("One");
  grid_.pressKey(keys::Return);
  EXPECT_EQ(grid_.TextMatrix(1, 2), "1");
}

TEST_F(GridTest, SpaceOrAClickTogglesABooleanCellWithTheEventsOfAnEdit) {
  grid_.SetColDataType(3, gridCodes::DataTypeBoolean);
  grid_.SetCell(cellSetting::Checked, 1, 3, 5, 3, std::int64_t{2});
  grid_.Select(1, 3, 1, 3);
  events();
  grid_.typeKey(' ');
  EXPECT_EQ(events(), "KeyPress 32; BeforeEdit(1,3); StartEdit(1,3); ValidateEdit(1,3) ; AfterEdit(1,3)");
  EXPECT_EQ(grid_.Cell(cellSetting::Checked, 1, 3), "1");
  EXPECT_FALSE(grid_.editing());
  grid_.clickCell(2, 3);
  EXPECT_EQ(grid_.Cell(cellSetting::Checked, 2, 3), "1");
  cancelValidate_ = true;
  grid_.clickCell(2, 3);
  EXPECT_EQ(grid_.Cell(cellSetting::Checked, 2, 3), "1");
}

TEST_F(GridTest, ACellButtonRaisesCellButtonClick) {
  grid_.SetColComboList(1, "...");
  grid_.clickCellButton();
  EXPECT_EQ(events(), "CellButtonClick(1,1)");
  EXPECT_FALSE(grid_.editing());
}

TEST_F(GridTest, DraggingAColumnBorderCanBeCancelled) {
  grid_.dragColumnBorder(2, 1500);
  EXPECT_EQ(events(), "BeforeUserResize(-1,2); AfterUserResize(-1,2)");
  EXPECT_EQ(grid_.ColWidth(2), 1500);
  cancelResize_ = true;
  grid_.dragColumnBorder(2, 500);
  EXPECT_EQ(events(), "BeforeUserResize(-1,2)");
  EXPECT_EQ(grid_.ColWidth(2), 1500);
}

TEST_F(GridTest, NoEditingWhenTheGridIsNotEditable) {
  grid_.SetEditable(gridCodes::EditableNone);
  grid_.typeKey('x');
  grid_.pressKey(keys::F2);
  EXPECT_FALSE(grid_.editing());
  EXPECT_EQ(events(), "KeyPress 120; KeyDown 113");
}

TEST_F(GridTest, SelectByTheProgramRaisesSelChangeInsideTheCallReentrantly) {
  int depth = 0;
  grid_.on.SelChange.connect([&] {
    ++depth;
    if (grid_.Row() == 2)
      grid_.Select(3, 1, 3, 1);  // a listener redirects the selection
  });
  grid_.Select(2, 1, 2, 1);
  EXPECT_EQ(depth, 2);
  EXPECT_EQ(events(), "SelChange(2,1)(2,1); SelChange(3,1)(3,1)");
  EXPECT_EQ(grid_.Row(), 3);
}

TEST_F(GridTest, RowDataTravelsWithItsRow) {
  for (int r = 1; r < 6; ++r) grid_.SetRowData(r, 100 + r);
  grid_.AddItem("\tnew\tx", 2);
  EXPECT_EQ(grid_.TextMatrix(2, 1), "new");
  EXPECT_EQ(grid_.RowData(3), 102);
  grid_.RemoveItem(1);
  EXPECT_EQ(grid_.RowData(2), 102);
  grid_.SetRowHidden(2, true);
  grid_.SetRowPosition(2, 5);
  EXPECT_EQ(grid_.RowData(5), 102);
  EXPECT_TRUE(grid_.RowHidden(5));
  EXPECT_EQ(grid_.TextMatrix(5, 1), "r2c1");
}

// A block added or removed at once, and a row renewed in place, leave the grid as
// the row operations they stand for leave it: rows, cells, what rows carry, cursor
// and selection.
TEST(GridBlockRows, AddItemsRemoveItemsAndRenewRowMatchTheirStepByStepForms) {
  int made = 0;
  auto make = [&made](Form& form, int row1, int row2) {
    auto g = std::make_unique<Grid>(form, "grdRows" + std::to_string(++made));
    g->SetRows(8);
    g->SetCols(3);
    g->SetFixedRows(1);
    for (int r = 0; r < 8; ++r) {
      g->SetRowData(r, 100 + r);
      g->SetTextMatrix(r, 1, "r" + std::to_string(r));
    }
    g->SetRowHeight(3, 500);
    g->SetRowHidden(7, true);
    g->SetCell(cellSetting::BackColor, 2, 1, 4, 2, 0x00FF00);
    g->Select(row1, 1, row2, 2);
    return g;
  };
  auto dump = [](const Grid& g) {
    std::string out = std::to_string(g.Row()) + "-" + std::to_string(g.RowSel()) + "\n";
    for (int r = 0; r < g.Rows(); ++r) {
      out += std::to_string(g.RowData(r)) + "|" + std::to_string(g.RowHeight(r)) + "|" +
             (g.RowHidden(r) ? "h" : "") + "|";
      for (int c = 0; c < g.Cols(); ++c)
        out += g.TextMatrix(r, c) + "/" + g.Cell(cellSetting::BackColor, r, c) + " ";
      out += "\n";
    }
    return out;
  };
  struct Case {
    int row1, row2;  // the cursor and the selection's far row
    int at;          // where rows are added, or the row renewed
    int count;
  };
  const Case cases[] = {
      {1, 1, 1, 3}, {2, 5, 2, 2}, {2, 5, 3, 4}, {4, 2, 3, 1}, {5, 5, 6, 3}, {6, 6, 5, 2},
      {0, 0, 1, 2}, {3, 3, 8, 2}, {3, 6, 4, 1}, {7, 7, 7, 5}, {2, 2, -1, 2}, {6, 2, 1, 7}, {5, 7, 2, 3},
  };
  ScriptedUi ui;
  ServicesScope scope{ui};
  Form form("frmRows");
  for (const auto& c : cases) {
    auto one = make(form, c.row1, c.row2), block = make(form, c.row1, c.row2);
    for (int i = 0; i < c.count; ++i) one->AddItem("", c.at < 0 ? -1 : c.at + i);
    block->AddItems(c.count, c.at);
    EXPECT_EQ(dump(*block), dump(*one)) << c.row1 << "-" << c.row2 << " at " << c.at;
    if (c.at < 0)
      continue;
    auto removedOne = make(form, c.row1, c.row2), removed = make(form, c.row1, c.row2);
    for (int i = 0; i < c.count; ++i) removedOne->RemoveItem(c.at);
    removed->RemoveItems(c.count, c.at);
    EXPECT_EQ(dump(*removed), dump(*removedOne)) << c.row1 << "-" << c.row2 << " removing at " << c.at;
    if (c.at < 1 || c.at >= 8)
      continue;
    auto steps = make(form, c.row1, c.row2), renewed = make(form, c.row1, c.row2);
    steps->AddItem("", c.at + 1);
    steps->RemoveItem(c.at);
    steps->AddItem("", c.at);
    steps->RemoveItem(c.at + 1);
    renewed->RenewRow(c.at);
    EXPECT_EQ(dump(*renewed), dump(*steps)) << c.row1 << "-" << c.row2 << " renewing " << c.at;
  }
}

TEST_F(GridTest, SortNumericAndText) {
  const char* texts[] = {"10", "9", "b", "A", "100"};
  for (int r = 1; r < 6; ++r) {
    grid_.SetTextMatrix(r, 1, texts[r - 1]);
    grid_.SetRowData(r, r);
  }
  auto column = [this] {
    std::string out;
    for (int r = 1; r < 6; ++r) out += grid_.TextMatrix(r, 1) + (grid_.RowData(r) ? "" : "?") + " ";
    return out;
  };
  grid_.Select(1, 1, 1, 1);
  grid_.SetSort(gridCodes::SortNumericAscending);
  EXPECT_EQ(column(), "b A 9 10 100 ");
  grid_.SetSort(gridCodes::SortStringAscending);
  EXPECT_EQ(column(), "10 100 9 A b ");
  grid_.SetSort(gridCodes::SortGenericDescending);
  EXPECT_EQ(column(), "b A 100 10 9 ");
}

TEST_F(GridTest, CellSettingsOverARangeAndPrinting) {
  grid_.SetCell(cellSetting::BackColor, 2, 1, 1, 2, std::int64_t{0x0000FF});
  EXPECT_EQ(grid_.cellBackColor(2, 2), 0x0000FF);
  EXPECT_EQ(grid_.cellBackColor(3, 2), std::nullopt);
  grid_.SetCell(cellSetting::Text, 1, 1, 1, 1, "x");
  EXPECT_EQ(grid_.TextMatrix(1, 1), "x");
  EXPECT_EQ(grid_.Cell(cellSetting::Alignment, 1, 1), "9");
  grid_.SetRows(3);
  grid_.SetCols(2);
  grid_.SetTextMatrix(0, 1, "Name");
  grid_.PrintGrid("Names");
  ASSERT_EQ(ui_.printed().size(), 1u);
  EXPECT_EQ(ui_.printed()[0].text(), "\tName\n\tx\n\tr2c1\n");
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

TEST_F(GridTest, DraggingARowBorderCanBeCancelledAndRefusesWhatIsNotThere) {
  struct Case {
    int row, height;
    bool cancel;
    std::string events;
    int heightAfter;
  } cases[] = {
      {2, 600, false, "BeforeUserResize(2,-1); AfterUserResize(2,-1)", 600},
      {2, 300, true, "BeforeUserResize(2,-1)", 600},  // springs back
      {3, 0, false, "BeforeUserResize(3,-1); AfterUserResize(3,-1)", 0},
      {0, 500, false, "", -1},   // the heading row is fixed
      {6, 500, false, "", -1},   // outside the grid
      {-1, 500, false, "", -1},
      {4, -10, false, "", -1},   // a negative height
  };
  for (const Case& c : cases) {
    cancelResize_ = c.cancel;
    const int before = c.row >= 0 && c.row < grid_.Rows() ? grid_.RowHeight(c.row) : -1;
    grid_.dragRowBorder(c.row, c.height);
    EXPECT_EQ(events(), c.events) << c.row;
    if (c.heightAfter >= 0) {
      EXPECT_EQ(grid_.RowHeight(c.row), c.heightAfter);
    } else if (before >= 0) {
      EXPECT_EQ(grid_.RowHeight(c.row), before);
    }
  }
}

TEST_F(GridTest, EnterCellFollowsSelChangeWhenAnotherCellBecomesCurrent) {
  grid_.on.EnterCell.connect([this] { log("EnterCell" + cell(grid_.Row(), grid_.Col())); });
  struct Case {
    std::function<void()> input;
    std::string events;
  } cases[] = {
      {[&] { grid_.pressKey(keys::Down); }, "KeyDown 40; SelChange(2,1)(2,1); EnterCell(2,1)"},
      {[&] { grid_.pressKey(keys::Down, shift::Shift); }, "KeyDown 40; SelChange(2,1)(3,1)"},  // grown
      {[&] { grid_.clickCell(4, 2); }, "MouseDown; SelChange(4,2)(4,2); EnterCell(4,2); MouseUp; Click"},
      {[&] { grid_.clickCell(4, 2); }, "MouseDown; MouseUp; Click"},  // the cell stays
      {[&] { grid_.Select(4, 2, 5, 3); }, "SelChange(4,2)(5,3)"},
      {[&] { grid_.Select(1, 3, 1, 3); }, "SelChange(1,3)(1,3); EnterCell(1,3)"},
      {[&] { grid_.Select(1, 3, 1, 3); }, ""},
      {[&] { grid_.pressKey(keys::Up); }, "KeyDown 38"},  // already at the top
  };
  for (const Case& c : cases) {
    c.input();
    EXPECT_EQ(events(), c.events);
  }
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

TEST(GridRows, ARowIsVisibleWhenItShowsWholeAboveTheBottomBar) {
  Form form("frmRows");
  Grid grid(form, "grdRows");
  grid.SetRows(20);
  grid.SetCols(2);
  grid.Move(0, 0, 2000, 5 * 240 + 100);  // the header and four whole rows, and part of a fifth
  EXPECT_TRUE(grid.RowIsVisible(0));
  EXPECT_TRUE(grid.RowIsVisible(4));
  EXPECT_FALSE(grid.RowIsVisible(5));
  grid.SetTopRow(3);
  EXPECT_FALSE(grid.RowIsVisible(2));
  EXPECT_TRUE(grid.RowIsVisible(6));
  EXPECT_FALSE(grid.RowIsVisible(7));
  // Columns wider than the grid: a shown bottom bar takes the last row's room.
  grid.SetColWidth(1, 3000);
  EXPECT_FALSE(grid.RowIsVisible(6));
  grid.SetScrollBars(2);
  EXPECT_TRUE(grid.RowIsVisible(6));
  EXPECT_FALSE(grid.RowIsVisible(99));
}

}  // namespace
}  // namespace platform::ui
