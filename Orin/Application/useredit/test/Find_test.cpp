// The find dialog through the table manager's FIND, FINDNEXT and FINDPREV: the
// search order, the options, the views searched, the dialog's opening texts and
// history, and searches that end early.

#include <gtest/gtest.h>

#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/tableview/test/ViewFixture.h"
#include "Orin/Application/useredit/frmFind.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor::testing {
namespace {

using platform::ui::Answer;
namespace keys = platform::ui::keys;
namespace shift = platform::ui::shift;

const char* const kNumbers[] = {"One", "Two", "Three", "Four", "Five", "Six"};

class FindTest : public ViewTest {
 protected:
  FindTest() {
    columns_ = {{"Name", ITEM_NAME, fixtures::StringColumn(20), 12},
                {"Number", ITEM_NUMBER,
                 [] {
                   auto field = std::make_shared<ListField>();
                   for (int i = 0; i < 6; ++i) field->AddItem(kNumbers[i], Value(i + 1));
                   return field;
                 },
                 8}};
    options_.initialRows = 0;
  }
  frmFind& dialog() { return manager().FindDialog(); }
  platform::ui::Grid& gridOf(BaseView& v) { return *v.FlexGrid; }
  // FIND with the text typed and the dialog ended by the key (F3, Shift+F3, Escape) or 0 the close box.
  void find(const std::string& text, int key = keys::F3, int shiftMask = 0,
            std::function<void(frmFind&)> options = nullptr, const std::string& thenMessage = {}) {
    ui_.expectForm("frmFind", [=](platform::ui::ModalForm& f) {
      auto& d = dynamic_cast<frmFind&>(f);
      if (options)
        options(d);
      if (!text.empty())
        d.cboFindString.SetText(text);
      if (key == 0)
        d.closedByUser();
      else
        d.pressKey(key, shiftMask);
    });
    if (!thenMessage.empty())
      ui_.expectMessageBox(thenMessage, Answer::Ok);
    manager().DoCommand(UserCommand::FIND);
  }
  // Where the grid cursor of the active view stands: "view:row,col".
  std::string where() {
    auto* frm = manager().ActiveView();
    for (std::size_t i = 0; i < manager().TableViews().size(); ++i) {
      auto base = manager().TableViews()[i].second->BaseView();
      if (base && base->Form.get() == frm)
        return std::to_string(i + 1) + ":" + std::to_string(base->FlexGrid->Row()) + "," +
               std::to_string(base->FlexGrid->Col());
    }
    return "none";
  }
  std::string step(UserCommand c) {
    manager().DoCommand(c);
    return where();
  }
};

TEST_F(FindTest, StepsInColumnOrderAndEndsWithTheCount) {
  addItems({"ab", "x", "Ab", "y", "AB"});
  auto v = open();
  gridOf(*v).Select(1, 1, 1, 1);
  find("", keys::Escape);
  EXPECT_EQ(dialog().SearchString(), "ab") << "one cell selected: its text";
  // Forward: below the cursor first, the start cell last.
  find("ab");
  EXPECT_EQ(where(), "1:3,1");
  EXPECT_EQ(step(UserCommand::FINDNEXT), "1:5,1");
  EXPECT_EQ(step(UserCommand::FINDNEXT), "1:1,1");
  ui_.expectMessageBox("Search for \"ab\" complete: 3 found.", Answer::Ok);
  EXPECT_EQ(step(UserCommand::FINDNEXT), "1:1,1");
  EXPECT_EQ(ui_.verify(), "");
  // Backward from the cursor: the cell above first, at the top of the first column on to the bottom of the last.
  gridOf(*v).Select(3, 1, 3, 1);
  EXPECT_EQ(step(UserCommand::FINDPREV), "1:1,1");
  EXPECT_EQ(step(UserCommand::FINDPREV), "1:5,1");
  // Reversing restarts from the cursor.
  EXPECT_EQ(step(UserCommand::FINDNEXT), "1:1,1");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(FindTest, OptionsAndShownTexts) {
  addItems({"ab", "x", "Ab", "abc", "AB"});
  auto v = open();
  struct Case {
    std::string text;
    bool matchCase, entireCell;
    std::vector<std::string> stops;  // successive matches from (1,2)
    int found;
  };
  const Case cases[] = {
      {"ab", false, false, {"1:1,1", "1:3,1", "1:4,1", "1:5,1"}, 4},
      {"ab", false, true, {"1:1,1", "1:3,1", "1:5,1"}, 3},
      {"ab", true, false, {"1:1,1", "1:4,1"}, 2},
      {"Ab", true, true, {"1:3,1"}, 1},
      // The list column matches the text it shows, not the key it holds.
      {"THR", false, false, {"1:3,2"}, 1},
      {"3", false, false, {}, 0},
  };
  for (const auto& c : cases) {
    gridOf(*v).Select(1, 2, 1, 2);
    const std::string message =
        c.found ? "complete: " + std::to_string(c.found) + " found." : "\"" + c.text + "\" not found.";
    find(
        c.text, keys::F3, 0,
        [&](frmFind& d) {
          if ((d.chkMatchCase.Value() == 1) != c.matchCase)
            d.chkMatchCase.click();
          if ((d.chkEntireCell.Value() == 1) != c.entireCell)
            d.chkEntireCell.click();
        },
        c.found ? "" : message);
    for (std::size_t i = 0; i < c.stops.size(); ++i) {
      EXPECT_EQ(where(), c.stops[i]) << c.text << " " << i;
      if (i + 1 < c.stops.size())
        manager().DoCommand(UserCommand::FINDNEXT);
    }
    if (c.found) {
      ui_.expectMessageBox(message, Answer::Ok);
      manager().DoCommand(UserCommand::FINDNEXT);
    }
    EXPECT_EQ(ui_.verify(), "") << c.text;
  }
}

TEST_F(FindTest, AllOpenTablesAndSelectedCells) {
  addItems({"k1", "x"});
  addSet("A", {"y", "k2"});
  addSet("B", {"k3", "z"});
  open();
  auto a = open(kItemSets, "A");
  open(kItemSets, "B");
  // Start in the second view at its first cell.
  a->Display();
  gridOf(*a).Select(1, 1, 1, 1);
  find("k", keys::F3, 0, [](frmFind& d) { d.chkAllOpenTables.click(); });
  EXPECT_EQ(where(), "2:2,1");
  EXPECT_EQ(step(UserCommand::FINDNEXT), "3:1,1");
  EXPECT_EQ(step(UserCommand::FINDNEXT), "1:1,1");
  ui_.expectMessageBox("complete: 3 found.", Answer::Ok);
  manager().DoCommand(UserCommand::FINDNEXT);
  EXPECT_EQ(ui_.verify(), "");

  // Selected cells only, the selection made from its bottom-right corner.
  auto items = open();
  gridOf(*items).Select(2, 2, 1, 1);
  find("", keys::F3, 0, [](frmFind& d) {
    EXPECT_EQ(d.chkSelectedCells.Value(), 1);
    EXPECT_FALSE(d.chkAllOpenTables.Enabled());
    EXPECT_EQ(d.cboFindString.Text(), "k");  // the history entry of the search text
  });
  EXPECT_EQ(where(), "1:1,1");
  ui_.expectMessageBox("complete: 1 found.", Answer::Ok);
  manager().DoCommand(UserCommand::FINDNEXT);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(FindTest, HistoryKeysAndTheCloseBox) {
  addItems({"", "Alpha", "beta"});
  auto v = open();
  gridOf(*v).Select(1, 1, 1, 1);  // an empty cell: the box shows the history entry of the search text
  find("alpha");
  find("ALPHA");
  find("beta");
  auto& box = dialog().cboFindString;
  ASSERT_EQ(box.ListCount(), 2);
  EXPECT_EQ(box.List(0), "beta");
  EXPECT_EQ(box.List(1), "alpha");
  // Escape and the close box start no search and keep the history and the text.
  gridOf(*v).Select(1, 1, 1, 1);
  const std::string before = where();
  find("zzz", keys::Escape);
  EXPECT_EQ(where(), before);
  find("", 0);
  EXPECT_EQ(dialog().ExitKey, 1);
  EXPECT_EQ(where(), before);
  EXPECT_EQ(box.ListCount(), 2);
  EXPECT_TRUE(dialog().Loaded());
  EXPECT_FALSE(dialog().Visible());
  // Shift+F3 searches backward.
  gridOf(*v).Select(3, 2, 3, 2);
  find("", keys::F3, shift::Shift, [](frmFind& d) { d.cboFindString.SetText("beta"); });
  EXPECT_EQ(where(), "1:3,1");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(FindTest, SearchesThatEndEarly) {
  addItems({"a", "b", "c"});
  auto v = open();
  // A cursor below the last row: the cycle still ends, after every cell once.
  v->GetRowData(3)->OnUserEdit(UserItemType::DeleteRow);
  v->HideRow(3);
  ASSERT_EQ(v->LastRow(), 2);
  gridOf(*v).Select(3, 1, 3, 1);
  find("q", keys::F3, 0, nullptr, "\"q\" not found.");
  EXPECT_EQ(ui_.verify(), "");
  // A view closed while the search lets window messages run ends the search
  // without its message; the next FINDNEXT starts afresh.
  addSet("S", {"x"});
  open(kItemSets, "S");
  v->Display();
  gridOf(*v).Select(1, 1, 1, 1);
  auto closed = std::make_shared<bool>(false);
  // The search above let messages run once per cell, four times: the fifth is this search's first step.
  ui_.onYield(5, [this, closed] {
    *closed = true;
    int32_t result = 0;
    viewOf(kItemSets, "S")->BaseView()->Form->Shutdown(result, true);
  });
  find("nothing");
  EXPECT_TRUE(*closed);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_FALSE(dialog().Searching());
  ui_.expectMessageBox("\"nothing\" not found.", Answer::Ok);
  manager().DoCommand(UserCommand::FINDNEXT);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor::testing
