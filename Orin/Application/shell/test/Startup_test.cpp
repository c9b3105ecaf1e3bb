#include "Orin/Application/shell/Startup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Orin/Application/lifecycle/test/ShellFixture.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;

class StartupTest : public testing::ShellFixture {
 protected:
  void setRoot(const std::string& root) {
    store_.setText(platform::registry::Hive::LocalMachine, modGlobal::kCorvanePathKey, "Root", root);
  }
};

TEST_F(StartupTest, AFailedInstallationCheckShowsItsMessageAndOpensNoWindow) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;
  };
  const std::string root = root_.path().string();
  const std::string layOut = "no installation at " + root + ": lay one out with scripts/orin-root " + root;
  const fs::path nowhere = root_.path() / "nowhere";
  const Case cases[] = {
      {"no Root", [this] { setRoot(""); }, layOut + "\r\nThe Corvane Path was not found in the registry."},
      {"a file for Root",
       [this] {
         std::ofstream(root_.path() / "file") << "x";
         setRoot((root_.path() / "file").string());
       },
       "no installation at " + root + "/file (named by the settings of " + root +
           "): lay one out with scripts/orin-root " + root + "\r\nThe Corvane Path in the registry is invalid (" +
           root + "/file)."},
      {"no folder where CORVANE_ROOT points", [&] { ::setenv("CORVANE_ROOT", nowhere.c_str(), 1); },
       "no installation at " + nowhere.string() + ": lay one out with scripts/orin-root " + nowhere.string() +
           "\r\nThe Corvane Path was not found in the registry."},
      {"no password file",
       [this] {
         ::setenv("CORVANE_ROOT", root_.path().c_str(), 1);
         setRoot(root_.path().string());
         fs::remove(config() / "COMMON" / "password");
       },
       "There are files missing in " + root_.path().string() + ".\r\nCorvane may need to be re-installed."},
      {"a folder named Password", [this] { fs::create_directory(config() / "COMMON" / "Password"); },
       "There are files missing in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    ui_.expectMessageBox(c.message, Answer::Ok);
    Startup startup;
    EXPECT_EQ(startup.Main(), nullptr);
    EXPECT_TRUE(startup.InstallationFailed());
    EXPECT_EQ(ui_.loop().now(), 0);  // no splash was held
    EXPECT_EQ(ui_.verify(), "");
    EXPECT_EQ(ui_.shownBoxes().back().icon, platform::ui::MessageIcon::Critical);
  }
}

TEST_F(StartupTest, ACleanStartHoldsTheSplashTwoSecondsThenShowsTheMainWindowWithANewSet) {
  Startup startup;
  frmMain* main = startup.Main();
  ASSERT_NE(main, nullptr);
  EXPECT_GE(ui_.loop().now(), 2000);
  EXPECT_TRUE(main->Loaded());
  EXPECT_TRUE(main->Visible());
  EXPECT_EQ(MainForm(), main);
  EXPECT_TRUE(Startup::StartsWith(main->Caption(), Startup::kInstancePrefix));
  EXPECT_EQ(main->m_oDocMan().CurrInfo()->Name, "CfgSet01");
  EXPECT_EQ(ui_.verify(), "");
}

// The rule per published window, with the questions answered.
TEST_F(StartupTest, TheWindowRuleWarnsForTheOtherEditorAndAsksForARunningInstance) {
  Startup startup;
  auto window = [](const std::string& caption) {
    return platform::com::ProgramWindow{1, "x", {caption, platform::com::PublishedState::Normal}};
  };
  EXPECT_TRUE(startup.EnumWindowsProc(window("Corvane Configurator")));
  EXPECT_TRUE(startup.EnumWindowsProc(window("corvane configurator (1)     x")));
  EXPECT_TRUE(startup.EnumWindowsProc(window("Tarnwood Configuration Editor - STUDIO")));
  ui_.expectMessageBox("The Tarnwood Configuration Editor is currently running.", Answer::Ok);
  EXPECT_TRUE(startup.EnumWindowsProc(window("Tarnwood Configuration Editor")));
  EXPECT_EQ(ui_.shownBoxes().back().title, "Tarnwood Configuration Editor & Corvane Configurator Are Both Running");
  ui_.expectMessageBox("Switch to the Corvane Configurator that is already running?", Answer::No);
  ui_.expectMessageBox("Run another instance of the Corvane Configurator?\r\n", Answer::Yes);
  EXPECT_FALSE(startup.EnumWindowsProc(window("Corvane Configurator (0.1)     /x/Config/A")));
  EXPECT_EQ(ui_.shownBoxes().back().defaultButton, 1);  // No is the default of the second question
  EXPECT_EQ(Startup::GetWindowCaption(nullptr), "");
  const auto long_ = window(std::string(300, 'c'));
  EXPECT_EQ(Startup::GetWindowCaption(&long_).size(), 255u);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor
