#include "Orin/Application/lifecycle/DocManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "Orin/Application/lifecycle/frmChooseSet.h"
#include "Orin/Application/lifecycle/frmProgress.h"
#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "platform/sys/FileSystem.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::ModalForm;

class SetManagerTest : public testing::ShellFixture {
 protected:
  // The chooser: the name typed for saving, or the entry chosen.
  void expectSaveName(const std::string& name) {
    ui_.expectForm("frmChooseSet", [name](ModalForm& f) {
      auto& c = dynamic_cast<frmChooseSet&>(f);
      c.txtSaveAs.SetText(name);
      c.cmdOk.click();
    });
  }
  void expectChoice(const std::string& name) {
    ui_.expectForm("frmChooseSet", [name](ModalForm& f) {
      auto& c = dynamic_cast<frmChooseSet&>(f);
      for (int i = 0; i < c.lbConfigs.ListCount(); ++i)
        if (c.lbConfigs.List(i) == name)
          c.lbConfigs.clickItem(i);
      c.cmdOk.click();
    });
  }
  // File, Open of a set; progress plays the user's part when the window stays open.
  void openSet(const std::string& name, std::function<void(ModalForm&)> progress = nullptr) {
    expectChoice(name);
    if (progress)
      ui_.expectForm("frmProgress", std::move(progress));
    main_->mnuFileOpen_Click();
  }
  std::vector<std::string> recent() {
    std::vector<std::string> names;
    for (int16_t i = docs().Count(); i >= 1; --i) names.push_back(docs().Name(i));
    return names;
  }
  // The recent items of the File menu as shown, top to bottom.
  std::vector<std::string> menuItems() {
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i)
      if (main_->mnuFileMRU(i).Visible())
        names.push_back(main_->mnuFileMRU(i).Caption());
    return names;
  }
  void brokenSet(const std::string& name) {
    const fs::path temp = root_.path() / "broken";
    const std::string command = "'" + (SourceDir() / "scripts/broken-set").string() + "' '" + temp.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    fs::rename(temp / "STUDIO", config() / name);
  }
};

TEST_F(SetManagerTest, AutomaticNamesSkipTakenFoldersAndRepeatUntilSaved) {
  struct Case {
    int taken;  // CfgSet01 … up to this number exist
    const char* first;
  };
  const Case cases[] = {{0, "CfgSet01"}, {3, "CfgSet04"}, {99, "CfgS0100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    for (int i = 1; i <= c.taken; ++i) addFolder(DocInfo::AutoName(i));
    load();
    EXPECT_EQ(docs().CurrInfo()->Name, c.first);
    EXPECT_TRUE(docs().CurrInfo()->IsAutoCreatedName);
    main_->mnuFileNew_Click();  // a second New before saving: the same name
    EXPECT_EQ(docs().CurrInfo()->Name, c.first);
    main_.reset();
  }
  EXPECT_TRUE(IsValidSetName("CfgS0100"));
  EXPECT_EQ(DocInfo::AutoName(10000), "");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, OpenSaveAsKeepsTheOldEntryAndTheNewNameBecomesTheNewest) {
  addStudio();
  load();
  openSet("STUDIO");
  EXPECT_EQ(docs().CurrInfo()->Name, "STUDIO");
  EXPECT_FALSE(docs().CurrDoc()->IsDirty());
  EXPECT_EQ(docs().CurrDoc()->Path(), (config() / "STUDIO").string());
  // Save of an opened set asks nothing; Save As always asks for a name.
  main_->mnuFileSave_Click();
  expectSaveName("DEMO1");
  main_->mnuFileSaveAs_Click();
  EXPECT_EQ(recent(), (std::vector<std::string>{"DEMO1", "STUDIO"}));
  EXPECT_EQ(menuItems(), (std::vector<std::string>{"DEMO1", "STUDIO"}));
  EXPECT_TRUE(main_->mnuFileMRU(0).Visible());
  EXPECT_TRUE(fs::is_regular_file(config() / "DEMO1" / "sw_descr"));
  EXPECT_EQ(docs().CurrDoc()->Path(), (config() / "DEMO1").string());
  ASSERT_TRUE(exit());
  EXPECT_EQ(setting("FileList", "1MRU"), "STUDIO");
  EXPECT_EQ(setting("FileList", "2MRU"), "DEMO1");
  EXPECT_EQ(setting("FileList", "LastOpenedConfig"), "DEMO1");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, ReplacingAnExistingSetAsksAndNoWritesNothing) {
  addStudio();
  addStudio("OTHER");
  fs::remove(config() / "OTHER" / "timestd");
  load();
  openSet("STUDIO");
  expectSaveName("OTHER");
  ui_.expectMessageBox("already exists.\r\nDo you want to replace it?", Answer::No);
  main_->mnuFileSaveAs_Click();
  EXPECT_EQ(docs().CurrInfo()->Name, "STUDIO");
  EXPECT_FALSE(fs::exists(config() / "OTHER" / "timestd"));
  expectSaveName("other");
  ui_.expectMessageBox("already exists.", Answer::Yes);
  main_->mnuFileSaveAs_Click();
  EXPECT_EQ(docs().CurrInfo()->Name, "other");
  // The folder of that name, whatever its letter case, is the one written.
  EXPECT_TRUE(fs::exists(config() / "OTHER" / "timestd"));
  EXPECT_FALSE(fs::exists(config() / "other"));
  EXPECT_EQ(docs().fullName(), (config() / "OTHER").string());
  EXPECT_EQ(recent(), (std::vector<std::string>{"other", "STUDIO"}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, SaveOfANewSetAsksForANameOnlyWhenTheRecentListHoldsEntries) {
  load();
  main_->mnuFileSave_Click();  // an empty list: saved under the automatic name, nothing asked
  EXPECT_TRUE(fs::is_directory(config() / "CfgSet01"));
  EXPECT_EQ(recent(), (std::vector<std::string>{"CfgSet01"}));
  main_->mnuFileNew_Click();
  EXPECT_EQ(docs().CurrInfo()->Name, "CfgSet02");
  ui_.expectForm("frmChooseSet", [](ModalForm& f) {
    auto& c = dynamic_cast<frmChooseSet&>(f);
    EXPECT_EQ(c.txtSaveAs.Text(), "CfgSet02");
    c.cmdOk.click();
  });
  main_->mnuFileSave_Click();
  EXPECT_EQ(recent(), (std::vector<std::string>{"CfgSet02", "CfgSet01"}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, AStoppedSaveAsRestoresTheNameAndKeepsTheDirtyFlagAndPath) {
  addStudio();
  load();
  openSet("STUDIO");
  docs().CurrDoc()->SetDirtyFlag();
  expectSaveName("DEMO2");
  bool pressed = false;
  ui_.loop().setYieldHook([&](int) {
    if (auto* running = frmProgress::Running(); running && !pressed) {
      pressed = true;
      running->btnCommand[1].click();  // Cancel Save
      EXPECT_EQ(running->lblTask.Caption(), "Aborting ...");
    }
  });
  ui_.expectForm("frmProgress", [](ModalForm& f) {
    auto& p = dynamic_cast<frmProgress&>(f);
    EXPECT_EQ(p.lblTask.Caption(), "Aborted.");
    p.btnCommand[0].click();
  });
  main_->mnuFileSaveAs_Click();
  EXPECT_EQ(docs().CurrInfo()->Name, "STUDIO");
  EXPECT_TRUE(docs().CurrDoc()->IsDirty());
  EXPECT_EQ(docs().CurrDoc()->Path(), (config() / "STUDIO").string());
  EXPECT_EQ(recent(), (std::vector<std::string>{"STUDIO"}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, FindingsLeaveTheOpenedSetDirtySoClosingAsks) {
  brokenSet("BROKEN");
  load();
  openSet("BROKEN", [](ModalForm& f) {
    auto& p = dynamic_cast<frmProgress&>(f);
    EXPECT_GT(p.m_nWarnings, 0);
    p.btnCommand[0].click();
  });
  EXPECT_EQ(docs().CurrInfo()->Name, "BROKEN");
  EXPECT_TRUE(docs().CurrDoc()->IsDirty());
  ui_.expectMessageBox("Do you want to save changes to BROKEN?", Answer::Cancel);
  EXPECT_FALSE(exit());
  EXPECT_EQ(setting("ExecutionFlags", "TerminatedSuccessfully"), "False");
  ui_.expectMessageBox("Do you want to save changes to BROKEN?", Answer::No);
  EXPECT_TRUE(exit());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, ASaveThatFailsOnExitKeepsTheProgramUp) {
  // A plain file where the new set's folder would go: the export cannot write it.
  { std::ofstream(config() / "CfgSet01") << "not a set"; }
  load();
  ASSERT_EQ(docs().CurrInfo()->Name, "CfgSet01");
  docs().CurrDoc()->SetDirtyFlag();
  ui_.expectMessageBox("Do you want to save changes to CfgSet01?", Answer::Yes);
  ui_.expectForm("frmProgress", [](ModalForm& f) { dynamic_cast<frmProgress&>(f).btnCommand[0].click(); });
  EXPECT_FALSE(exit());
  EXPECT_TRUE(main_->Loaded());
  EXPECT_TRUE(docs().CurrDoc()->IsDirty());
  EXPECT_EQ(setting("ExecutionFlags", "TerminatedSuccessfully"), "False");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, AMissingRecentSetWarnsAndStartsANewSetAndALastNameNotNewestStartsNewSilently) {
  addStudio();
  addStudio("B");
  setSetting("FileList", "1MRU", "STUDIO");
  setSetting("FileList", "2MRU", "B");
  setSetting("FileList", "LastOpenedConfig", "STUDIO");
  setSetting("ExecutionFlags", "TerminatedSuccessfully", "True");
  load();
  EXPECT_EQ(docs().CurrInfo()->Name, "CfgSet01");  // STUDIO is not the newest: nothing said
  fs::remove_all(config() / "B");
  ui_.expectMessageBox("Configuration Set \"" + (config() / "B").string() + "\" does not exist!", Answer::Ok);
  main_->mnuFileMRU_Click(5);  // the newest entry, B, first under the separator
  EXPECT_EQ(docs().CurrInfo()->Name, "CfgSet01");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, DeleteRemovesTheSetItsListsAndCompiledSetAndIsRefusedForTheOpenSet) {
  addStudio();
  addStudio("GONE");
  fs::create_directories(root_.path() / "Dnload/list/GONE");
  fs::create_directories(root_.path() / "Comp");
  { std::ofstream(root_.path() / "Comp/GONE.cfg") << "x"; }
  setSetting("FileList", "1MRU", "GONE");
  load();
  openSet("STUDIO");
  auto deleteSet = [&](const std::string& name, Answer answer) {
    ui_.expectForm("frmChooseSet", [name](ModalForm& f) {
      auto& c = dynamic_cast<frmChooseSet&>(f);
      EXPECT_EQ(c.Caption(), "Delete Configuration Set");
      c.cmdOk.SetEnabled(true);
      c.lbConfigs.SetListIndex(-1);
      c.cmdOk.click();  // nothing selected: OK does nothing
      for (int i = 0; i < c.lbConfigs.ListCount(); ++i)
        if (c.lbConfigs.List(i) == name)
          c.lbConfigs.clickItem(i);
      c.cmdOk.click();
    });
    ui_.expectMessageBox("Are you absolutely sure you want to delete set  \"" + name + "\"?", answer);
    main_->mnuFileDelete_Click();
  };
  deleteSet("GONE", Answer::Cancel);
  EXPECT_TRUE(fs::is_directory(config() / "GONE"));
  // A case variant of the open set's name names its folder: refused.
  ui_.expectMessageBox("Are you absolutely sure", Answer::Ok);
  ui_.expectMessageBox("You cannot delete a set that is currently open", Answer::Ok);
  docs().DocDelete("studio");
  EXPECT_TRUE(fs::is_directory(config() / "STUDIO"));
  // A folder that does not exist: nothing deleted, nothing said.
  ui_.expectMessageBox("Are you absolutely sure", Answer::Ok);
  docs().DocDelete("NOPE");
  deleteSet("GONE", Answer::Ok);
  EXPECT_FALSE(fs::exists(config() / "GONE"));
  EXPECT_FALSE(fs::exists(root_.path() / "Dnload/list/GONE"));
  EXPECT_FALSE(fs::exists(root_.path() / "Comp/GONE.cfg"));
  EXPECT_EQ(recent(), (std::vector<std::string>{"STUDIO"}));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(config())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"COMMON", "STUDIO", "Settings"}));  // nothing left aside
  EXPECT_EQ(ui_.verify(), "");
}

// The file system refuses the first rename.
class RefusingRename : public platform::sys::FileSystem {
 public:
  void rename(const fs::path& from, const fs::path&) override {
    throw fs::filesystem_error("rename", from, std::make_error_code(std::errc::permission_denied));
  }
};

TEST_F(SetManagerTest, AFailedFolderMoveReportsADeletionErrorAndKeepsEverything) {
  addStudio("GONE");
  load();
  openSet("GONE");
  main_->mnuFileNew_Click();
  RefusingRename refusing;
  platform::sys::FileSystemScope scope(refusing);
  ui_.expectMessageBox("Are you absolutely sure", Answer::Ok);
  ui_.expectMessageBox("Unable to delete the \"GONE\" set.  Make sure no files in the\r\nset are marked as Read-Only",
                       Answer::Ok);
  docs().DocDelete("GONE");
  EXPECT_TRUE(fs::is_regular_file(config() / "GONE" / "sw_descr"));
  EXPECT_EQ(recent(), (std::vector<std::string>{"GONE"}));
  EXPECT_EQ(ui_.shownBoxes().back().title, "Deletion Error");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, DeletingAnotherSetWhileANewSetIsOpenKeepsTheNewSetUnsaved) {
  addStudio("GONE");
  setSetting("FileList", "1MRU", "GONE");
  load();
  ui_.expectMessageBox("Are you absolutely sure", Answer::Ok);
  docs().DocDelete("GONE");
  EXPECT_EQ(docs().CurrInfo()->Name, "CfgSet01");
  EXPECT_EQ(docs().Count(), 0);
  // The list is empty now: Save saves under the automatic name.
  main_->mnuFileSave_Click();
  EXPECT_TRUE(fs::is_directory(config() / "CfgSet01"));
  EXPECT_TRUE(exit());  // a clean close asks nothing
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetManagerTest, TheRecentListKeepsSixNamesNewestFirstAndReadsBackItsOrder) {
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) addStudio(name);
  setSetting("FileList", "1MRU", "A");
  setSetting("FileList", "2MRU", "");
  setSetting("FileList", "3MRU", "B");
  setSetting("FileList", "4MRU", "C");
  setSetting("FileList", "5MRU", "../x");
  setSetting("FileList", "6MRU", "A/B");
  load();
  EXPECT_EQ(recent(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(menuItems(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(docs().Name(-1), "");
  EXPECT_EQ(docs().Name(7), "");
  EXPECT_EQ(docs().Name(0), "CfgSet01");
  openSet("C");  // already the newest: nothing moves
  EXPECT_EQ(recent(), (std::vector<std::string>{"C", "B", "A"}));
  for (const char* name : {"D", "E", "F", "A", "G"}) openSet(name);
  EXPECT_EQ(docs().Stack_FindMruByName("a"), 5);  // letter case ignored
  EXPECT_EQ(recent(), (std::vector<std::string>{"G", "A", "F", "E", "D", "C"}));
  EXPECT_EQ(menuItems(), recent());
  EXPECT_EQ(docs().CurrInfo()->Name, "G");
  ASSERT_TRUE(exit());
  const char* stored[] = {"C", "D", "E", "F", "A", "G"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(setting("FileList", std::to_string(i + 1) + "MRU"), stored[i]);
  fs::remove_all(config() / "E");  // deleted outside the editor
  load();
  EXPECT_EQ(recent(), (std::vector<std::string>{"G", "A", "F", "D", "C"}));
  ASSERT_TRUE(exit());
  EXPECT_EQ(setting("FileList", "6MRU"), "");
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace orin::editor
