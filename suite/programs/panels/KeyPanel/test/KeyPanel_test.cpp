// The launcher over the real servers on the panels' fixture set, with a folder of panel
// programs of the test's own (stand-ins that record their start): the buttons the folder
// gives, the enable state from SETS.DAT, Configure behind the password, starting a panel,
// and Quit.
#include "suite/programs/panels/KeyPanel/MainForm.h"

#include <gtest/gtest.h>

#include <fstream>

#include "suite/programs/panels/KeyPanel/PasswordFile.h"
#include "suite/programs/panels/KeyPanel/PasswordForm.h"
#include "suite/programs/panels/core/Launcher.h"
#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {
namespace {

using panels::MainForm;
using panels::PasswordForm;
using platform::ui::Answer;

constexpr const char* kConfigure = "You must configure the panels before any panels become available.";
constexpr const char* kSets = "0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n";

class KeyPanel : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    programs_ = root_ / "bin";
    std::filesystem::create_directories(programs_);
    // The active set's marker, as a selection of the set leaves it.
    std::ofstream(root_ / "active" / "ACTSET") << "C:\\Corvane\\Comp\\PANELS.cfg\r\n";
  }
  void TearDown() override {
    launcher_.reset();
    PanelFixture::TearDown();
  }
  // A stand-in panel program: it records its process id and working folder.
  void program(const std::string& name) {
    std::ofstream(programs_ / name) << "#!/bin/sh\necho \"$$ $(pwd)\" > \"$0.started\"\n";
    std::filesystem::permissions(programs_ / name, std::filesystem::perms::owner_all);
  }
  MainForm& start() {
    launcher_ = std::make_unique<MainForm>(folder_, programs_, [this] { ++ended_; });
    EXPECT_TRUE(launcher_->Start());
    return *launcher_;
  }
  std::vector<std::string> buttons() {
    std::vector<std::string> v;
    for (int n = 1; n <= MainForm::kButtons; ++n)
      if (launcher_->SSCommand1[n]->Visible())
        v.push_back(launcher_->SSCommand1[n]->Caption());
    return v;
  }
  bool enabled() { return launcher_->SSCommand1[1]->Enabled(); }
  // Configure with the password form answered by act.
  void configure(std::function<void(PasswordForm&)> act) {
    ui_.expectForm("PasswordForm", [act](platform::ui::ModalForm& f) { act(dynamic_cast<PasswordForm&>(f)); });
    launcher_->configBtn.click();
  }
  static std::function<void(PasswordForm&)> entering(const std::string& password) {
    return [password](PasswordForm& f) {
      f.txtPassword.typeText(password);
      f.btnOK.click();
    };
  }

  std::filesystem::path programs_;
  std::unique_ptr<MainForm> launcher_;
};

TEST_F(KeyPanel, WithoutProgramsOrAChoiceConfigureSetsThePasswordAndQuitEnds) {
  ui_.expectMessageBox(kConfigure, Answer::Ok);
  auto& w = start();
  EXPECT_EQ(w.Caption(), "Tarnwood KeyPanel Suite");
  EXPECT_TRUE(w.FirstTime);
  EXPECT_TRUE(buttons().empty());
  EXPECT_TRUE(w.backgnd.Visible());
  configure([](PasswordForm& f) {
    EXPECT_EQ(f.mode(), PasswordForm::Mode::NewPassword);
    f.txtPassword.typeText("Studio1");
    f.txtConfirmPassword.typeText("Studio1");
    f.btnChangePassword.click();
  });
  EXPECT_TRUE(w.passwordAccepted);
  EXPECT_FALSE(w.FirstTime);
  EXPECT_TRUE(w.configMgrForm.Visible()) << "the set chooser opens";
  EXPECT_TRUE(panels::IsPasswordHash(panels::StoredPassword(readFile(folder_ / panels::kPasswordFile))));
  w.configMgrForm.Hide();

  w.quitBtn.click();
  EXPECT_TRUE(w.areYouSureDialog.Visible());
  EXPECT_EQ(w.areYouSureDialog.Caption(), "Quit KeyPanel Suite");
  w.areYouSureDialog.noBtn.click();
  EXPECT_FALSE(w.areYouSureDialog.Visible());
  EXPECT_TRUE(w.Loaded());
  w.quitBtn.click();
  w.areYouSureDialog.yesBtn.click();
  EXPECT_FALSE(w.Loaded());
  EXPECT_FALSE(w.backgnd.Loaded());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(KeyPanel, TheButtonsFollowTheSortedNamesAndLetterCaseCounts) {
  for (const char* name : {"TwinPanel", "destpanel", "DestPanel", "Notes", "GridPanel.exe"}) program(name);
  writeSets(kSets);
  auto& w = start();
  EXPECT_FALSE(w.FirstTime);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Source / Destination", "Salvo"}));
  EXPECT_TRUE(enabled());
  EXPECT_EQ(w.commands[1], (programs_ / "DestPanel").string());
  EXPECT_EQ(ui_.verify(), "");
}

// As the build lays the programs out, each in a folder of its own name: the launcher finds the
// panels beside its folder, and a panel finds the launcher the same way; a program in the
// launcher's own folder (an installation's layout) comes first.
TEST_F(KeyPanel, InTheBuildsLayoutEachProgramInItsOwnFolderIsFoundBeside) {
  const auto build = root_ / "build-panels";
  for (const char* name : {"KeyPanel", "TwinPanel", "DestPanel"}) {
    std::filesystem::create_directories(build / name);
    std::ofstream(build / name / name) << "#!/bin/sh\n";
    std::filesystem::permissions(build / name / name, std::filesystem::perms::owner_all);
  }
  programs_ = build / "KeyPanel";
  writeSets(kSets);
  auto& w = start();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Source / Destination", "Salvo"}));
  EXPECT_EQ(w.commands[1], (build / "DestPanel" / "DestPanel").string());
  EXPECT_EQ(panels::PanelProgramPath(build / "WidePanel", "KeyPanel"), build / "KeyPanel" / "KeyPanel");
  // Together in one folder (an installation), the folder's own copy is the one.
  std::ofstream(programs_ / "DestPanel") << "#!/bin/sh\n";
  EXPECT_EQ(panels::PanelProgramPath(programs_, "DestPanel"), programs_ / "DestPanel");
  EXPECT_EQ(panels::PanelProgramPath(programs_, "GridPanel"), programs_ / "GridPanel") << "neither: named as before";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(KeyPanel, AStaleChoiceDisablesTheButtonsUntilTheRightPasswordIsGiven) {
  program("TwinPanel");
  writeSets("0,0,0\r\n\"GONE\",\"DSTS\",\"STEREO\"\r\n");
  std::string error;
  ASSERT_TRUE(panels::WritePasswordFile(folder_ / panels::kPasswordFile, "pw", &error)) << error;
  ui_.expectMessageBox(kConfigure, Answer::Ok);
  auto& w = start();
  EXPECT_FALSE(enabled());
  configure([](PasswordForm& f) { f.btnCancel.click(); });
  EXPECT_FALSE(enabled());
  EXPECT_FALSE(w.configMgrForm.Visible());
  ui_.expectForm("PasswordForm", [](platform::ui::ModalForm& m) {
    auto& f = dynamic_cast<PasswordForm&>(m);
    f.txtPassword.typeText("PW");
    f.btnOK.click();
    f.btnCancel.click();
  });
  ui_.expectMessageBox("The password is incorrect.", Answer::Ok);
  w.configBtn.click();
  EXPECT_FALSE(enabled());
  configure(entering("pw"));
  EXPECT_TRUE(enabled()) << "at once, with the chooser still open";
  EXPECT_TRUE(w.configMgrForm.Visible());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(KeyPanel, APanelStartsByItsPathInTheWorkingFolderAndTheLauncherEnds) {
  program("DestPanel");
  program("TwinPanel");
  writeSets(kSets);
  auto& w = start();
  w.SSCommand1[2]->click();
  ASSERT_NE(w.lastStartedPid, 0);
  EXPECT_FALSE(w.Loaded());
  EXPECT_FALSE(w.backgnd.Loaded());
  const auto started = programs_ / "TwinPanel.started";
  ASSERT_TRUE(runUntilOutside([&] { return std::filesystem::exists(started) && readFile(started).ends_with("\n"); }));
  EXPECT_EQ(readFile(started), std::to_string(w.lastStartedPid) + " " + folder_.string() + "\n");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(KeyPanel, AProgramGoneOrNotRunnableIsReportedAndTheLauncherStays) {
  program("DestPanel");
  program("TwinPanel");
  writeSets(kSets);
  auto& w = start();
  std::filesystem::remove(programs_ / "DestPanel");
  std::filesystem::permissions(programs_ / "TwinPanel", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
  const std::string dest = (programs_ / "DestPanel").string(), twin = (programs_ / "TwinPanel").string();
  ui_.expectMessageBox("RetVal = 0", Answer::Ok);
  ui_.expectMessageBox("Could not find " + dest + ".", Answer::Ok);
  w.SSCommand1[1]->click();
  EXPECT_TRUE(w.Loaded());
  ui_.expectMessageBox("Could not run " + twin + ".", Answer::Ok);
  w.SSCommand1[2]->click();
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(w.lastStartedPid, 0);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
