#include "Orin/Application/shell/frmMain.h"

#include <gtest/gtest.h>

#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "Orin/Application/shell/Release.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor {
namespace {

using platform::ui::Answer;
using platform::ui::WindowState;

class MainWindowTest : public testing::ShellFixture {};

TEST_F(MainWindowTest, AFirstRunTakesTheDefaultsStartsANewSetAndWritesTheCleanExitFlagOnlyAtTheEnd) {
  startTrace();
  // The object model's own trace filter belongs to the thread: the window lives on one of its own.
  onOwnThread([&] {
    frmMain& main = load();
    EXPECT_EQ(main.Left(), 1000);
    EXPECT_EQ(main.Top(), 1000);
    EXPECT_EQ(main.Width(), frmMain::kDefaultWidth);
    EXPECT_EQ(main.Height(), frmMain::kDefaultHeight);
    EXPECT_EQ(main.WindowStateToRestore(), 0);
    EXPECT_EQ(main.SaveReminderDelay(), 15);
    EXPECT_TRUE(main.SaveReminderChecked());
    EXPECT_EQ(docs().CurrInfo()->Name, "CfgSet01");
    EXPECT_EQ(main.Caption(), "Corvane Configurator (" + ReleaseLabel() + ")     " + (config() / "CfgSet01").string());
    EXPECT_EQ(setting("FileList", "LastOpenedConfig"), "");
    EXPECT_EQ(setting("ExecutionFlags", "TerminatedSuccessfully"), "False");
    EXPECT_FALSE(main.mnuCorvaneCmd(24).Visible());
    EXPECT_FALSE(main.mnuCorvaneCmd(25).Visible());
    EXPECT_TRUE(main.mnuCorvaneCmd(26).Visible());
    ASSERT_TRUE(exit());
    EXPECT_EQ(setting("ExecutionFlags", "TerminatedSuccessfully"), "True");
    EXPECT_EQ(setting("FileList", "LoadLastConfig"), "True");
    EXPECT_EQ(setting("SaveReminder", "Delay"), "15");
    EXPECT_EQ(setting("Position", "MainWidth"), std::to_string(frmMain::kDefaultWidth));
    main_.reset();
  });
  EXPECT_EQ(ui_.verify(), "");
  const auto trace = messages();
  for (const char* text :
       {"READ Terminated Successfully=False", "READ Load Last Config=True", "SAVE Last Opened Config=\"\"",
        "New Configuration CfgSet01", "Menu FileExit", "SAVE Terminated Successfully=True"})
    EXPECT_NE(std::find(trace.begin(), trace.end(), text), trace.end()) << text;
}

TEST_F(MainWindowTest, TheLastSetIsReopenedOnlyAfterACleanExitAndWithLoadLastConfig) {
  addStudio();
  struct Case {
    const char* terminated;
    const char* loadLast;
    const char* expectedSet;
  };
  const Case cases[] = {
      {"True", "True", "STUDIO"},
      {"False", "True", "CfgSet01"},
      {"True", "False", "CfgSet01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.terminated) + " " + c.loadLast);
    setSetting("FileList", "1MRU", "STUDIO");
    setSetting("FileList", "LastOpenedConfig", "STUDIO");
    setSetting("FileList", "LoadLastConfig", c.loadLast);
    setSetting("ExecutionFlags", "TerminatedSuccessfully", c.terminated);
    load();
    EXPECT_EQ(docs().CurrInfo()->Name, c.expectedSet);
    if (std::string(c.expectedSet) != "STUDIO") {
      EXPECT_EQ(setting("FileList", "LastOpenedConfig"), "");
    }
    ASSERT_TRUE(exit());
    EXPECT_EQ(setting("FileList", "LoadLastConfig"), c.loadLast);
    EXPECT_EQ(setting("FileList", "LastOpenedConfig"), c.expectedSet);
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(MainWindowTest, ClosedMaximisedItStoresTheNormalBoundsAndMaximisesAtTheNextFirstResize) {
  frmMain& first = load();
  first.Move(2000, 1500, 9000, 7000);
  first.SetWindowState(WindowState::Maximized);
  ASSERT_TRUE(exit());
  EXPECT_EQ(setting("Settings", "MainState"), "2");
  EXPECT_EQ(setting("Position", "MainLeft"), "2000");
  EXPECT_EQ(setting("Position", "MainWidth"), "9000");
  frmMain& second = load();
  EXPECT_EQ(second.Width(), 9000);
  second.Move(second.Left(), second.Top(), 9100, 7000);  // the first resize
  EXPECT_EQ(second.GetWindowState(), WindowState::Maximized);
  second.SetWindowState(WindowState::Minimized);
  ASSERT_TRUE(exit());
  EXPECT_EQ(setting("Settings", "MainState"), "1");
  frmMain& third = load();
  EXPECT_EQ(third.WindowStateToRestore(), 0);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(MainWindowTest, MalformedSettingsTakeTheirDefaultsOrThePartsReading) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
  };
  const Case cases[] = {
      {"Settings", "MainState", "7"},           {"Position", "MainLeft", "abc"},      {"Position", "MainWidth", "-20"},
      {"SaveReminder", "Delay", "abc"},         {"SaveReminder", "Checked", "false"}, {"ShowDetails", "Compile", "yes"},
      {"FileList", "LastOpenedConfig", "../x"},
  };
  for (const auto& c : cases) setSetting(c.section, c.key, c.stored);
  setSetting("ExecutionFlags", "TerminatedSuccessfully", "True");
  frmMain& main = load();
  EXPECT_EQ(main.WindowStateToRestore(), 0);
  EXPECT_EQ(main.Left(), 1000);
  EXPECT_EQ(main.Width(), frmMain::kDefaultWidth);
  EXPECT_EQ(main.SaveReminderDelay(), 0);
  EXPECT_TRUE(main.SaveReminderChecked());
  EXPECT_FALSE(main.ShowCompileDetails);
  EXPECT_EQ(docs().CurrInfo()->Name, "CfgSet01");
  setSetting("SaveReminder", "Checked", "0");
  main_.reset();
  EXPECT_TRUE(load().SaveReminderChecked());
  EXPECT_EQ(ui_.verify(), "");
}

// The reminder on the loop's clock: a tick a second while a set is open.
TEST_F(MainWindowTest, TheSaveReminderCountsSecondsOfUnsavedWorkAndAsksAfterTheDelay) {
  setSetting("SaveReminder", "Delay", "1");
  frmMain& main = load();
  auto& loop = ui_.loop();
  auto& doc = *docs().CurrDoc();
  loop.advance(120000);  // clean: nothing counts
  EXPECT_EQ(main.SaveReminderTicks(), 0);

  doc.SetDirtyFlag();
  loop.advance(30000);
  EXPECT_EQ(main.SaveReminderTicks(), 30);
  doc.ClearDirtyFlag();  // a clean second starts the count again
  loop.advance(1000);
  EXPECT_EQ(main.SaveReminderTicks(), 0);

  // Checked off: the ticks still count, and no question comes.
  doc.SetDirtyFlag();
  main.SetSaveReminderChecked(false);
  loop.advance(60000);
  EXPECT_EQ(main.SaveReminderTicks(), 0);
  main.SetSaveReminderChecked(true);
  loop.advance(59000);
  EXPECT_EQ(main.SaveReminderTicks(), 59);

  // During a load or save the count is cleared without a question.
  main.SetLoadSaveInProgress(true);
  loop.advance(1000);
  EXPECT_EQ(main.SaveReminderTicks(), 0);
  main.SetLoadSaveInProgress(false);

  // The question; Yes saves the new set under its automatic name (no recent sets: nothing asked).
  ui_.expectMessageBox("You have not saved this configuration for some time.", Answer::Yes);
  ui_.expectForm("frmProgress", [](auto&) {});
  loop.advance(60000);
  EXPECT_TRUE(std::filesystem::is_directory(config() / "CfgSet01"));
  EXPECT_FALSE(docs().CurrDoc()->IsDirty());
  EXPECT_EQ(ui_.pending(), 1u);  // the save closed its own window

  main.SetSaveReminderDelay(0);  // off
  docs().CurrDoc()->SetDirtyFlag();
  loop.advance(600000);
  EXPECT_EQ(main.SaveReminderTicks(), 0);
  main.SetSaveReminderDelay(-5);
  EXPECT_EQ(main.SaveReminderDelay(), 0);
}

// The main window names the open set; a table window carries its table's caption alone, and
// so do the questions about its pending changes, in their text and their title.
TEST_F(MainWindowTest, TheMainWindowNamesTheSetAndATableWindowsQuestionsNameItsTable) {
  views::ViewCatalog::Install();
  addStudio();
  setSetting("FileList", "1MRU", "STUDIO");
  setSetting("FileList", "LastOpenedConfig", "STUDIO");
  setSetting("ExecutionFlags", "TerminatedSuccessfully", "True");
  frmMain& main = load();
  ASSERT_EQ(docs().CurrInfo()->Name, "STUDIO");
  EXPECT_TRUE(main.Caption().ends_with("/Config/STUDIO")) << main.Caption();
  struct Case {
    const char* what;
    const char* question;
  };
  const Case cases[] = {
      {"close", "Changes have been made to \"Password\".\r\nDo you want to apply these changes?"},
      {"save", "Changes have been made to \"Password\".\r\nDo you want to save changes?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    main.TableManager().Display(orin::model::TABLE_PASSWORD, "");
    ASSERT_FALSE(main.TableManager().TableViews().empty());
    auto engine = main.TableManager().TableViews().back().second->BaseView();
    ASSERT_TRUE(engine && engine->Form && engine->FlexGrid);
    EXPECT_EQ(engine->Form->Caption(), "Password");
    // A level typed into the first password's row leaves the window with pending changes.
    auto& grid = *engine->FlexGrid;
    grid.Select(1, 2, 1, 2);
    grid.typeKey('7');
    if (!engine->Form->pressKey(platform::ui::keys::Return, 0))
      grid.pressKey(platform::ui::keys::Return);
    ASSERT_EQ(grid.TextMatrix(1, 2), "7");
    ASSERT_TRUE(main.TableManager().IsDirty());
    const std::size_t before = ui_.shownBoxes().size();
    ui_.expectMessageBox(c.question, Answer::No);
    int32_t result = 0;
    if (std::string(c.what) == "save")
      main.TableManager().BeforeDocSave(result);
    else
      main.TableManager().OnShutdownApp(result);
    ASSERT_EQ(ui_.shownBoxes().size(), before + 1);
    EXPECT_EQ(ui_.shownBoxes().back().title, "Password");
    EXPECT_EQ(ui_.verify(), "");
  }
  // The window the save left open goes without its changes.
  ui_.expectMessageBox("Do you want to apply these changes?", Answer::No);
  int32_t result = 0;
  main.TableManager().OnShutdownApp(result);
  EXPECT_TRUE(main.TableManager().TableViews().empty());
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor
