#include "Orin/Application/tableview/frmView.h"

#include <gtest/gtest.h>

#include "Orin/Application/fields/ListField.h"
#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/tableview/test/ViewFixture.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using platform::ui::Answer;
using platform::ui::WindowState;

// The window sized to its grid: the grid's width and height in twips after the
// window was opened (and, for the maximised case, first restored).
TEST_F(ViewTest, TheWindowIsSizedToItsGrid) {
  struct Case {
    std::string what;
    int nameChars, numberChars, rows;
    bool canInsert;
    int mainWidth, mainHeight;
    int gridWidth, gridHeight;
  };
  const Case cases[] = {
      {"fits", 33, 42, 19, true, 15120, 10800, 4930, 5760},
      {"few rows", 33, 42, 4, true, 15120, 10800, 4930, 3600},
      {"narrow columns", 20, 25, 19, true, 15120, 10800, 3600, 5760},
      {"heading only, no inserting", 33, 42, 0, false, 15120, 10800, 4930, 3600},
      {"narrow main window", 33, 42, 19, true, 4000, 10800, 3600, 5760 + 240},
      {"low main window", 33, 42, 19, true, 15120, 6000, 4930 + 240, 5040 - 495 - 375},
  };
  for (const auto& c : cases) {
    resetItems();
    std::vector<std::string> names(static_cast<std::size_t>(c.rows), "x");
    addItems(names);
    columns_[0].width = static_cast<int16_t>(c.nameChars);
    columns_[1].width = static_cast<int16_t>(c.numberChars);
    options_.initialRows = c.rows == 0 ? 0 : 1;
    options_.canInsertRows = c.canInsert;
    main_->SetClientSize(c.mainWidth, c.mainHeight);
    auto view = open();
    EXPECT_EQ(view->FlexGrid->Width(), c.gridWidth) << c.what;
    EXPECT_EQ(view->FlexGrid->Height(), c.gridHeight) << c.what;
  }
}

TEST_F(ViewTest, TheWindowKeepsItsMinimumAndSizesOnItsFirstRestore) {
  addItems({"a", "b"});
  columns_[0].width = 33;
  columns_[1].width = 42;
  // Created while the child windows are maximised: sized at the first restore.
  auto factoryHook = [](BaseView& view) { view.Form->SetWindowState(WindowState::Maximized); };
  auto registration = TableManager::Registration(kItems, [this, factoryHook]() -> TableViewPtr {
    auto v = std::make_shared<fixtures::FixtureView>(kItems, columns_, options_);
    v->onCreateFields = factoryHook;
    made_.push_back(v);
    return v;
  });
  auto view = open();
  const int maximisedWidth = view->FlexGrid->Width();
  view->Form->SetWindowState(WindowState::Normal);
  EXPECT_NE(view->FlexGrid->Width(), maximisedWidth);
  EXPECT_EQ(view->FlexGrid->Width(), 4930);
  EXPECT_EQ(view->FlexGrid->Height(), 3600);
  // Dragged narrower than a 3600-wide grid: springs back, the height kept.
  view->Form->resizeByUser(2000, view->Form->Height());
  EXPECT_EQ(view->Form->ScaleWidth(), 3600);
  EXPECT_EQ(view->FlexGrid->Height(), 3600);
  // Minimised: no layout; the grid keeps its place.
  int resized = 0;
  view->Form->events.Resize.connect([&] { ++resized; });
  view->Form->SetWindowState(WindowState::Minimized);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(view->FlexGrid->Width(), 3600);
}

TEST_F(ViewTest, ButtonsAndTheCloseBox) {
  addItems({"a"});
  auto view = open();
  auto& form = *view->Form;
  // Extra buttons: hidden until activated; Extra1 gives 1, Extra2 gives 0.
  std::vector<int> extras;
  view->UserEdit->events.OnButton.connect([&](int16_t& n) { extras.push_back(n); });
  view->ActivateButton(4, "One");
  view->ActivateButton(3, "Two");
  form.btnCmd[frmView::btnExtra1].click();
  form.btnCmd[frmView::btnExtra2].click();
  EXPECT_EQ(extras, (std::vector<int>{1, 0}));
  EXPECT_EQ(form.btnCmd[frmView::btnExtra1].Caption(), "One");

  // OK while the commit is stopped: the window stays.
  ASSERT_TRUE(view->WritePermission());
  view->SetCellRC(1, 1, VALUE_TYPE_TEXT, Value("A"));
  view->GetRowData(1)->OnUserEdit(UserItemType::TextEdit);
  view->SetIsTableDirty(true);
  viewOf()->abortCommit = true;
  form.btnCmd[frmView::btnOK].click();
  EXPECT_EQ(manager().TableViews().size(), 1u);
  // The close box with pending changes: Cancel keeps the window, No closes it.
  ui_.expectMessageBox("Do you want to apply these changes?", Answer::Cancel);
  form.closedByUser();
  EXPECT_EQ(manager().TableViews().size(), 1u);
  EXPECT_EQ(form.m_nShutdownResult, 2);
  ui_.expectMessageBox("Do you want to apply these changes?", Answer::No);
  form.closedByUser();
  EXPECT_TRUE(manager().TableViews().empty());
  EXPECT_EQ(doc_->Table(kItems)->Item(Value(1))->GetValue(ITEM_NAME).Text(), "a");

  // Yes commits, then closes.
  view = open();
  ASSERT_TRUE(view->WritePermission());
  view->SetCellRC(1, 1, VALUE_TYPE_TEXT, Value("A"));
  view->GetRowData(1)->OnUserEdit(UserItemType::TextEdit);
  view->SetIsTableDirty(true);
  ui_.expectMessageBox("Do you want to apply these changes?", Answer::Yes);
  view->Form->closedByUser();
  EXPECT_TRUE(manager().TableViews().empty());
  EXPECT_EQ(doc_->Table(kItems)->Item(Value(1))->GetValue(ITEM_NAME).Text(), "A");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ViewTest, AWindowWithoutSubscribersAnswersNothing) {
  auto form = frmView::Create();
  EXPECT_FALSE(form->CanDoCommand(UserCommand::APPLY));
  EXPECT_FALSE(form->Command(UserCommand::PRINT));
  int32_t Result = 0;
  form->BeforeDocSave(Result);
  EXPECT_EQ(Result, 0);
  int asserted = 0;
  for (const auto& m : traced()) asserted += m == "Assertion Failed: Result=0";
  EXPECT_EQ(asserted, 1);
}

TEST_F(ViewTest, ColumnsAndRowsAreFittedToTheirText) {
  columns_.push_back({"Kind", ITEM_PASSWORD,
                      [] {
                        auto list = std::make_shared<ListField>();
                        list->AddItem("A very long kind of thing", Value(1));
                        list->AddItem("Short", Value(2));
                        return list;
                      },
                      6});
  addItems({"a"});
  auto view = open();
  auto& g = *view->FlexGrid;
  const int cols = g.Cols();
  view->AutoSizeRows(1, cols - 1);
  EXPECT_EQ(g.Cols(), cols);
  ASSERT_FALSE(g.ColComboList(3).empty());
  g.AutoSize(3, 3);
  const int fitted = g.ColWidth(3);
  view->AutoSizeCols(3);
  EXPECT_EQ(g.ColWidth(3), fitted + 220);
  g.AutoSize(1, 1);
  const int name = g.ColWidth(1);
  view->AutoSizeCols(1);
  EXPECT_EQ(g.ColWidth(1), name) << "no list, no button";
}

TEST_F(ViewTest, TheManagerKeepsTheRecordOfTheDirtyView) {
  addSet("North", {"a"});
  addSet("South", {"b"});
  auto north = open(kItemSets, "North");
  auto south = open(kItemSets, "South");
  EXPECT_FALSE(manager().IsDirty());
  north->SetIsTableDirty(true);
  EXPECT_TRUE(manager().IsViewDirty(nullptr, kItemSets, "North"));
  EXPECT_EQ(manager().DirtyForm(), north->Form.get());
  south->SetIsTableDirty(true);
  EXPECT_TRUE(manager().IsViewDirty(nullptr, kItemSets, "South"));
  north->SetIsTableDirty(false);
  EXPECT_TRUE(manager().IsViewDirty(nullptr, kItemSets, "South")) << "another view's False changes nothing";
  EXPECT_FALSE(manager().IsViewDirty(nullptr, kItemSets, "North"));
  // Closing the recorded view clears the record.
  int32_t Result = 0;
  south->Form->Shutdown(Result, true);
  EXPECT_FALSE(manager().IsDirty());
  EXPECT_EQ(manager().DirtyForm(), nullptr);
  // Unknown views: traced, nothing else.
  manager().OnShutdownView(kItemSets, "Nowhere");
  manager().SetIsViewDirty(nullptr, kItemSets, "Nowhere", true);
  EXPECT_FALSE(manager().IsDirty());
  EXPECT_EQ(manager().TableViews().size(), 1u);
}

TEST_F(ViewTest, CloseAllStopsAtCancelAndAtAWindowThatWillNotClose) {
  addSet("A", {"a"});
  addSet("B", {"b"});
  addSet("C", {"c"});
  open(kItemSets, "A");
  auto b = open(kItemSets, "B");
  open(kItemSets, "C");
  b->SetIsTableDirty(true);
  ui_.expectMessageBox("Do you want to apply these changes?", Answer::Cancel);
  bool cancel = false;
  manager().CloseAll(cancel);
  EXPECT_TRUE(cancel);
  ASSERT_EQ(manager().TableViews().size(), 2u) << "C closed, B cancelled";
  b->SetIsTableDirty(false);
  // A window that neither closes nor answers Cancel ends the loop.
  auto bForm = b->Form;
  const int id = bForm->on.QueryUnload.connect([](bool& c, int) { c = true; });
  cancel = false;
  manager().CloseAll(cancel);
  EXPECT_TRUE(cancel);
  bForm->on.QueryUnload.disconnect(id);
  EXPECT_EQ(ui_.verify(), "");
  int asserted = 0;
  for (const auto& m : traced()) asserted += m.rfind("Assertion Failed: CloseAll:", 0) == 0;
  EXPECT_EQ(asserted, 1);
}

TEST_F(ViewTest, CommandsReachTheActiveWindow) {
  addItems({"a"});
  auto view = open();
  ui_.expectPrinterDialog(platform::ui::PrinterDialog{});
  manager().DoCommand(UserCommand::PRINT);
  ASSERT_EQ(ui_.printed().size(), 1u);
  EXPECT_EQ(ui_.printed()[0].title, "NetworkDescription");
  EXPECT_EQ(manager().LastCommand(), UserCommand::PRINT);
  manager().DoCommand(UserCommand::APPLY);  // nothing to apply: refused
  EXPECT_FALSE(view->IsTableDirty());
  manager().DoCommand(UserCommand::FINDNEXT);  // no search text: nothing found, nothing said
  EXPECT_EQ(manager().LastCommand(), UserCommand::FINDNEXT);
  EXPECT_EQ(ui_.verify(), "");
}

// The changes-pending dialog: its texts, its keys and its close box.
TEST_F(ViewTest, TheChangesPendingDialog) {
  auto& dialog = frmChangesPending::Instance();
  dialog.Initialize("Switcher Description", "Level Sets", nullptr);
  EXPECT_EQ(dialog.Caption(), "Changes pending in \"Switcher Description\"");
  EXPECT_EQ(dialog.lblTableName[0].Caption(), "\r\n\"Switcher Description\"\r\n\r\n(changes pending)");
  EXPECT_EQ(dialog.lblTableName[1].Caption(), "\r\n\"Level Sets\"\r\n\r\n(attempting changes)");
  EXPECT_EQ(dialog.lblMsg[0].Caption(),
            "You are allowed to have changes pending in only one table at the same time (including via a wizard).");
  EXPECT_EQ(dialog.Width(), 6480);
  EXPECT_EQ(dialog.Height(), 3510);
  struct Case {
    std::function<void(frmChangesPending&)> act;
    int16_t choice;
  };
  using platform::ui::keys::Escape;
  using platform::ui::keys::Return;
  const Case cases[] = {
      {[](frmChangesPending& d) { d.pressDialogKey(Return); }, 0},
      {[](frmChangesPending& d) { d.pressDialogKey(Escape); }, 2},
      {[](frmChangesPending& d) { d.pressKey('A', platform::ui::shift::Alt); }, 0},
      {[](frmChangesPending& d) { d.pressKey('U', platform::ui::shift::Alt); }, 1},
      {[](frmChangesPending& d) { d.pressKey('C', platform::ui::shift::Alt); }, 2},
      {[](frmChangesPending& d) { d.closedByUser(); }, 2},
  };
  for (const auto& c : cases) {
    dialog.Choice = c.choice == 0 ? 1 : 0;
    ui_.expectForm("frmChangesPending",
                   [&](platform::ui::ModalForm& f) { c.act(dynamic_cast<frmChangesPending&>(f)); });
    dialog.Show(true);
    EXPECT_EQ(dialog.Choice, c.choice);
    EXPECT_FALSE(dialog.Visible());
  }
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor::testing
