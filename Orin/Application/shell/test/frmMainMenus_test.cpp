#include <gtest/gtest.h>

#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "Orin/Application/shell/frmMain.h"
#include "platform/ui/Keys.h"

namespace orin::editor {
namespace {

using platform::ui::Answer;

class MenuStateTest : public testing::ShellFixture {
 protected:
  // "E" Edit enabled, "C" Context visible and enabled, "T" toolbar button; one letter per item.
  std::string edit() {
    std::string s;
    for (int i = 0; i < 19; ++i)
      s += main_->mnuEditCmd(i).isSeparator() ? '-' : main_->mnuEditCmd(i).Enabled() ? 'E' : '.';
    return s;
  }
  std::string context() {
    std::string s;
    for (int i = 0; i < 17; ++i) {
      auto& m = main_->mnuContextCmd(i);
      s += !m.Visible() ? '.' : m.isSeparator() ? '-' : m.Enabled() ? 'C' : 'c';
    }
    return s;
  }
  std::string toolbar() {
    std::string s;
    for (const char* key : {"Print", "Cut", "Copy", "Paste"}) s += main_->tbToolBar.ButtonEnabled(key) ? 'T' : '.';
    return s;
  }
};

TEST_F(MenuStateTest, LoadingDisablesEveryEditCommandAndLeavesPrintOffAndTheWindowItemsOn) {
  frmMain& main = load();
  EXPECT_EQ(edit(), "..-...-...-....-...");
  // The separator rule was off while the menus were set up: 4, 8 and 12 keep their design state.
  EXPECT_EQ(context(), "....-...-...-....");
  EXPECT_EQ(toolbar(), "....");
  EXPECT_FALSE(main.mnuFilePrint().Enabled());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(main.mnuWindowCmd(i).Enabled());
  EXPECT_EQ(main.CorvaneMenuTables()[24], 22);
  EXPECT_EQ(main.CorvaneMenuTables()[9], 0);
  EXPECT_EQ(main.VantorMenuTables()[10], 35);
}

TEST_F(MenuStateTest, ReportsMoveTheEditAndContextItemsTheToolbarAndTheSeparators) {
  struct Report {
    int32_t cmd;
    bool on;
    const char* name;
  };
  struct Case {
    const char* what;
    std::vector<Report> reports;
    const char* edit;
    const char* context;
    const char* toolbar;
  };
  const Case cases[] = {
      {"edit separators change nothing",
       {{15, true, ""}, {19, true, ""}, {23, true, ""}, {28, true, ""}},
       "..-...-...-....-...",
       "....-...-...-....",
       "...."},
      {"CUT on", {{16, true, ""}}, "..-E..-...-....-...", ".....C...........", ".T.."},
      {"CUT on, then off", {{16, true, ""}, {16, false, ""}}, "..-...-...-....-...", ".................", "...."},
      {"CTX_CUT on leaves the toolbar", {{37, true, ""}}, "..-E..-...-....-...", ".....C...........", "...."},
      {"PRINT on", {{5, true, ""}}, "..-...-...-....-...", "....-...-...-....", "T..."},
      {"file commands change nothing",
       {{-1, true, ""}, {2, true, ""}, {3, true, ""}, {12, true, ""}},
       "..-...-...-....-...",
       "....-...-...-....",
       "...."},
      {"49 and 55 to 58 change nothing",
       {{49, true, ""}, {55, true, ""}, {56, true, ""}, {57, true, ""}, {58, true, ""}},
       "..-...-...-....-...",
       "....-...-...-....",
       "...."},
      {"the sort items alone: no separator",
       {{32, true, ""}, {33, true, ""}},
       "..-...-...-....-...",
       "CC...............",
       "...."},
      {"sort and fill items: one separator",
       {{32, true, ""}, {33, true, ""}, {24, true, ""}, {25, true, ""}},
       "..-...-...-EE..-...",
       "CC..........-CC..",
       "...."},
      {"undo, find",
       {{13, true, ""}, {29, true, ""}, {30, true, ""}},
       "E.-...-...-....-EE.",
       "....-...-...-....",
       "...."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frmMain& main = load();
    for (const auto& r : c.reports) main.OnCommandStatusChange(static_cast<UserCommand>(r.cmd), r.on, r.name);
    EXPECT_EQ(edit(), c.edit);
    EXPECT_EQ(context(), c.context);
    EXPECT_EQ(toolbar(), c.toolbar);
  }
}

TEST_F(MenuStateTest, DeleteIsRenamedInBothMenusAndTheWindowItemsFollowTheirReports) {
  frmMain& main = load();
  main.OnCommandStatusChange(UserCommand::DELETE, true, "&Delete Row(s)");
  EXPECT_EQ(main.mnuEditCmd(7).Caption(), "&Delete Row(s)");
  EXPECT_EQ(main.mnuContextCmd(9).Caption(), "&Delete Row(s)");
  main.OnCommandStatusChange(UserCommand::WINDOW_CASCADE, false);
  main.OnCommandStatusChange(UserCommand::WINDOW_CLOSE_ALL, false);
  main.OnCommandStatusChange(UserCommand::WINDOW_ARRANGE_ICONS, false);
  EXPECT_FALSE(main.mnuWindowCmd(0).Enabled());
  EXPECT_TRUE(main.mnuWindowCmd(1).Enabled());
  EXPECT_FALSE(main.mnuWindowCmd(3).Enabled());
  EXPECT_TRUE(main.mnuWindowCmd(4).Enabled());
}

TEST_F(MenuStateTest, ToolbarCopyIsEditCopyAndGoesToTheTableManager) {
  startTrace();
  onOwnThread([&] {
    frmMain& main = load();
    main.OnCommandStatusChange(UserCommand::COPY, true);
    main.tbToolBar.clickButton("Copy");
    EXPECT_EQ(main.TableManager().LastCommand(), static_cast<UserCommand>(0));  // no view: not carried out
    main_.reset();
  });
  const auto trace = messages();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Menu EditCmd=COPY"), trace.end());
  EXPECT_NE(std::find(trace.begin(), trace.end(), "Executing COPY"), trace.end());
}

TEST_F(MenuStateTest, CompileAndVgaGenFollowWhetherTheOpenSetIsOnDiskWhenToolsOpens) {
  frmMain& main = load();
  main.mnuTools().click();
  EXPECT_FALSE(main.mnuToolsCompile().Enabled());
  EXPECT_FALSE(main.mnuToolsRuzAda().Enabled());
  // F5 runs the opening rule first: Compile stays off and does nothing.
  main.mnuToolsCompile().SetEnabled(true);
  int compiles = 0;
  main.mnuToolsCompile().on.Click.connect([&] { ++compiles; });
  main.pressKey(116, 0);
  EXPECT_EQ(compiles, 0);
  EXPECT_FALSE(main.mnuToolsCompile().Enabled());

  ui_.expectForm("frmProgress", [](auto&) {});
  main.mnuFileSave_Click();  // no recent sets: saved under its automatic name
  main.mnuTools().click();
  EXPECT_TRUE(main.mnuToolsCompile().Enabled());
  EXPECT_TRUE(main.mnuToolsRuzAda().Enabled());
  main.pressKey(116, 0);
  EXPECT_EQ(compiles, 1);
}

}  // namespace
}  // namespace orin::editor
