#include "Orin/Application/lifecycle/frmChooseSet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Orin/Application/lifecycle/test/ShellFixture.h"
#include "platform/ui/Keys.h"

namespace orin::editor {
namespace {

namespace fs = std::filesystem;
using platform::ui::Answer;

// A folder holding the three tables that make a set (their content is not read).
class SetChooserTest : public testing::ShellFixture {
 protected:
  void addSet(const std::string& name) {
    fs::create_directories(config() / name);
    for (const char* table : {"networkd", "sb_portp", "sw_descr"}) std::ofstream(config() / name / table) << "x";
  }
  // A chooser for one request while the set `open` is open.
  std::unique_ptr<frmChooseSet> chooser(RequestType type, const std::string& open = "CURRENT") {
    docs_.SetCurrInfo(docs_.CreateDocInfo(false));
    docs_.CurrInfo()->Name = open;
    auto c = std::make_unique<frmChooseSet>();
    c->Populate(type, docs_);
    c->Load();
    return c;
  }
  std::vector<std::string> entries(const frmChooseSet& c) {
    std::vector<std::string> names;
    for (int i = 0; i < c.lbConfigs.ListCount(); ++i) names.push_back(c.lbConfigs.List(i));
    return names;
  }
  DocManager docs_;
};

TEST_F(SetChooserTest, ListsOnlyFoldersHoldingTheThreeTablesInOrderIgnoringCase) {
  for (const char* name : {"abd", "ABC", "Zeta", "COMMON"}) addSet(name);
  addSet("NOSW");
  fs::remove(config() / "NOSW" / "sw_descr");
  std::ofstream(config() / "PLAIN") << "a file named like a set";
  fs::create_directory_symlink(config() / "Zeta", config() / "LINKED");
  auto c = chooser(RequestType::REQUEST_OPEN);
  EXPECT_EQ(entries(*c), (std::vector<std::string>{"ABC", "abd", "COMMON", "LINKED", "Zeta"}));
  EXPECT_EQ(c->Caption(), "Open Configuration Set");
  EXPECT_EQ(c->lblPath.Caption(), config().string());
  EXPECT_FALSE(c->txtSaveAs.Visible());
  EXPECT_FALSE(c->cmdOk.Enabled());
  c->lbConfigs.on.DblClick();  // nothing selected: nothing happens
  EXPECT_FALSE(c->OkPressed());
  c->lbConfigs.dblClickItem(1);
  EXPECT_TRUE(c->OkPressed());
  EXPECT_EQ(c->CfgSetName(), "abd");
}

TEST_F(SetChooserTest, CaptionsFollowTheRequest) {
  const std::pair<RequestType, const char*> cases[] = {{RequestType::REQUEST_OPEN, "Open Configuration Set"},
                                                       {RequestType::REQUEST_SAVE, "Save Configuration Set"},
                                                       {RequestType::REQUEST_ZIP, "Zip Configuration Set"},
                                                       {RequestType::REQUEST_DELETE, "Delete Configuration Set"},
                                                       {static_cast<RequestType>(9), "Choose Configuration Set"}};
  for (const auto& [type, caption] : cases) EXPECT_EQ(chooser(type)->Caption(), caption);
}

TEST_F(SetChooserTest, SavingTypingSelectsTheFirstMatchClickingCopiesTheNameAndKeysAreFiltered) {
  for (const char* name : {"abd", "ABC", "XYZ"}) addSet(name);
  auto c = chooser(RequestType::REQUEST_SAVE, "NEW1");
  EXPECT_EQ(c->txtSaveAs.Text(), "NEW1");
  EXPECT_TRUE(c->cmdOk.Enabled());
  c->txtSaveAs.SetText("");
  EXPECT_FALSE(c->cmdOk.Enabled());
  c->txtSaveAs.typeText("ab");
  EXPECT_EQ(c->lbConfigs.ListIndex(), 0);  // ABC, the first beginning with ab
  EXPECT_EQ(c->txtSaveAs.Text(), "ab");
  c->lbConfigs.clickItem(2);
  EXPECT_EQ(c->txtSaveAs.Text(), "XYZ");
  // Typed keys: a blank, a full stop, a backslash and an asterisk are dropped; backspace works.
  c->txtSaveAs.SetText("");
  for (char ch : std::string("A .\\*B")) c->txtSaveAs.typeText(std::string(1, ch));
  EXPECT_EQ(c->txtSaveAs.Text(), "AB");
  c->txtSaveAs.pressKey(platform::ui::keys::Back);
  EXPECT_EQ(c->txtSaveAs.Text(), "A");
  c->txtSaveAs.typeText("12345678");
  EXPECT_EQ(c->txtSaveAs.Text(), "A1234567");  // eight characters at most
  c->cmdOk.click();
  EXPECT_TRUE(c->OkPressed());
  EXPECT_EQ(c->CfgSetName(), "A1234567");
}

TEST_F(SetChooserTest, TheReservedNameAndANameThatIsNoPlainSetNameAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"common", "is reserved.  Please choose another."},
      {"Common", "is reserved."},
      {"COMMON", "is reserved."},
      {"A/B", "\"A/B\" is not a valid set name.  Use 1 to 8 characters"},  // pasted, not typed
      {"..", "is not a valid set name."},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    auto c = chooser(RequestType::REQUEST_SAVE);
    c->txtSaveAs.SetText(name);
    ui_.expectMessageBox(message, Answer::Ok);
    c->cmdOk.click();
    EXPECT_TRUE(c->Loaded());
    EXPECT_EQ(c->txtSaveAs.Text(), name);
    c->closedByUser();
    EXPECT_FALSE(c->OkPressed());
  }
  EXPECT_EQ(ui_.shownBoxes().front().title, "Error");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(SetChooserTest, ZippingPreselectsTheFirstSetBeginningWithTheOpenSetsName) {
  for (const char* name : {"ABCD", "XYZ"}) addSet(name);
  auto c = chooser(RequestType::REQUEST_ZIP, "abc");
  EXPECT_EQ(c->lbConfigs.ListIndex(), 0);
  EXPECT_TRUE(c->cmdOk.Enabled());
  auto none = chooser(RequestType::REQUEST_ZIP, "Q");
  EXPECT_EQ(none->lbConfigs.ListIndex(), -1);
  EXPECT_FALSE(none->cmdOk.Enabled());
}

TEST_F(SetChooserTest, AnUnreadableConfigurationFolderGivesAnEmptyListAndTheDialogStillWorks) {
  fs::remove_all(config());
  ui_.expectMessageBox("Path not found", Answer::Yes);  // the error convention reports it
  auto c = chooser(RequestType::REQUEST_OPEN);
  EXPECT_TRUE(entries(*c).empty());
  EXPECT_FALSE(c->cmdOk.Enabled());
  c->cmdCancel.click();
  EXPECT_FALSE(c->OkPressed());
}

}  // namespace
}  // namespace orin::editor
