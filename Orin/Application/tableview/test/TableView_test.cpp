#include "Orin/Application/tableview/TableManager.h"

#include <gtest/gtest.h>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/tableview/test/ViewFixture.h"
#include "Orin/TableModel/core/tables/IWriter.h"

namespace orin::editor::testing {
namespace {

using platform::ui::Answer;
using platform::ui::WindowState;

TEST_F(ViewTest, DisplayOpensOneViewPerTableAndShowsItAgain) {
  addSet("North", {"a"});
  addSet("South", {"b", "c"});
  auto north = open(kItemSets, "North");
  ASSERT_TRUE(north);
  EXPECT_TRUE(main_->Enabled(UserCommand::PRINT));
  north->Form->SetWindowState(WindowState::Minimized);
  const auto shown = main_->statusLog.size();
  manager().Display(kItemSets, "north");  // keys ignore letter case
  EXPECT_EQ(manager().TableViews().size(), 1u);
  EXPECT_EQ(north->Form->GetWindowState(), WindowState::Normal);
  EXPECT_EQ(main_->ActiveForm(), north->Form.get());
  // ZeroToOneViews ran once: nothing more reported for the second Display but the Undo and Redo states.
  for (auto i = shown; i < main_->statusLog.size(); ++i)
    EXPECT_EQ(main_->statusLog[i].find("PRINT"), std::string::npos);

  auto south = open(kItemSets, "South");
  ASSERT_EQ(manager().TableViews().size(), 2u);
  EXPECT_EQ(manager().TableViews()[0].first, "40:North");
  EXPECT_EQ(manager().TableViews()[1].first, "40:South");
  EXPECT_EQ(south->LastRow(), 2);
  EXPECT_EQ(manager().ActiveViewIndex(), 2);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ViewTest, ATypeWithoutAViewIsNotImplemented) {
  struct Case {
    int32_t type;
    std::string message;
    std::string title;
    bool assertion;
  };
  const Case cases[] = {
      {orin::model::TABLE_SWITCHER, "TableManager.CreateTableView: TableView for \"Switcher: \" not yet implemented!!!",
       "Switcher:  -- NOT!", true},
      {kUnbuilt, "TableView for \"Password: \" not yet implemented!!!", "Password:  -- NOT!", false},
      {0, "TableView for \"None: \" not yet implemented!!!", "None:  -- NOT!", true},
      {59, "not yet implemented!!!", " -- NOT!", true},
      {-1, "not yet implemented!!!", " -- NOT!", true},
  };
  for (const auto& c : cases) {
    ui_.expectMessageBox(c.message, Answer::Ok);
    manager().Display(c.type, "");
    EXPECT_TRUE(manager().TableViews().empty());
  }
  EXPECT_EQ(ui_.verify(), "");
  const auto boxes = ui_.shownBoxes();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].title, "Switcher:  -- NOT!");
  EXPECT_EQ(boxes[1].title, "Password:  -- NOT!");
  int asserted = 0;
  for (const auto& m : traced()) asserted += m == "Assertion Failed: TableType not supported";
  EXPECT_EQ(asserted, 4);
}

TEST_F(ViewTest, AFreshViewIsCleanAndLaidOutFromItsFields) {
  addItems({"one", "two", "three"});
  auto view = open();
  ASSERT_TRUE(view);
  auto& form = *view->Form;
  EXPECT_FALSE(form.btnCmd[frmView::btnOK].Enabled());
  EXPECT_FALSE(form.btnCmd[frmView::btnApply].Enabled());
  EXPECT_EQ(form.btnCmd[frmView::btnCancel].Caption(), "Close");
  EXPECT_FALSE(view->IsTableDirty());
  EXPECT_FALSE(manager().IsDirty());
  EXPECT_EQ(form.Caption(), "NetworkDescription");
  EXPECT_TRUE(form.Visible());
  auto& g = *view->FlexGrid;
  EXPECT_EQ(g.Cols(), 3);
  EXPECT_EQ(g.ColWidth(0), 360);
  EXPECT_EQ(g.TextMatrix(0, 1), "Name");
  EXPECT_EQ(g.ColWidth(1), 12 * 60);
  EXPECT_EQ(dump(*view), "1|one|1|4\n2|two|2|4\n3|three|3|4\n");
  EXPECT_EQ(view->LastRow(), 3);
  EXPECT_EQ(view->LastNonEmptyRow(), 3);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_TRUE(g.Enabled());
  EXPECT_FALSE(modGlobal::g_bInOMUpdate);
  // The button row.
  const int lefts[] = {0, 855, 1710, 4617, 3762, 2736};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form.btnCmd[i].Left(), lefts[i]) << i;
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ViewTest, InitialRowsDecideTheEmptyRows) {
  struct Case {
    int32_t initialRows;
    int items;
    int32_t lastRow;
    int32_t lastNonEmpty;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 10, 10, 10}, {20, 3, 20, 3}, {1, 0, 1, 0}};
  for (const auto& c : cases) {
    bool cancel = false;
    manager().CloseAll(cancel);
    auto table = doc_->Table(kItems);
    for (const auto& row : table->Rows()) table->DeleteRow(row, orin::model::EVENTSOURCE_APPLICATION);
    std::vector<std::string> names;
    for (int i = 0; i < c.items; ++i) names.push_back("r" + std::to_string(i + 1));
    addItems(names);
    options_.initialRows = c.initialRows;
    auto view = open();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->LastRow(), c.lastRow) << c.initialRows << "/" << c.items;
    EXPECT_EQ(view->LastNonEmptyRow(), c.lastNonEmpty);
    if (c.lastRow == 0) {
      EXPECT_EQ(view->FlexGrid->Row(), 0);
    }
    if (c.items == 3) {
      EXPECT_EQ(view->FlexGrid->TextMatrix(3, 1), "r3");
    }
  }
}

TEST_F(ViewTest, CountersComeBackWhenEveryViewHasClosed) {
  const auto views = count("BaseView"), forms = count("frmView"), records = count("RowData");
  addItems({"a", "b"});
  addSet("North", {"x"});
  open();
  open(kItemSets, "North");
  EXPECT_EQ(count("BaseView"), views + 2);
  bool cancel = false;
  manager().CloseAll(cancel);
  EXPECT_FALSE(cancel);
  made_.clear();
  EXPECT_TRUE(manager().TableViews().empty());
  EXPECT_FALSE(main_->Enabled(UserCommand::PRINT));
  EXPECT_FALSE(main_->Enabled(UserCommand::UNDO));
  EXPECT_EQ(count("BaseView"), views);
  EXPECT_EQ(count("frmView"), forms);
  EXPECT_EQ(count("RowData"), records);
}

}  // namespace
}  // namespace orin::editor::testing
