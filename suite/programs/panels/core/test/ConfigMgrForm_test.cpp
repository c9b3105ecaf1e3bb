// The panel set chooser over the real configuration server: its lists from the panel devices
// table, SETS.DAT read back and checked against them, and Back's save.
#include "suite/programs/panels/core/ConfigMgrForm.h"

#include <gtest/gtest.h>

#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {
namespace {

using panels::ConfigMgrForm;

class PanelSetChooser : public PanelFixture {
 protected:
  ConfigMgrForm& load() {
    form_ = std::make_unique<ConfigMgrForm>(folder_);
    form_->Load();
    return *form_;
  }
  std::string sets() { return readFile(folder_ / "SETS.DAT"); }
};

TEST_F(PanelSetChooser, AStoredChoiceIsValidOnlyWhereItsIndexStillNamesItsSet) {
  struct Case {
    const char* text;  // nullptr: no file
    std::vector<int> numbers;
    std::vector<int> selected;  // the lists' selections
    const char* why;
  } cases[] = {
      {nullptr, {-1, -1, -1}, {-1, -1, -1}, "no file"},
      {"0,0,1\r\n\"SRCS\",\"DSTS\",\"VONLY\"\r\n", {0, 0, 1}, {0, 0, 1}, "valid"},
      {"0,0,2\r\n\"SRCS\",\"DSTS\",\"VONLY\"\r\n", {0, 0, -1}, {0, 0, 0}, "an index equal to the count"},
      {"0,-1,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n", {-1, -1, -1}, {-1, -1, -1}, "a stored -1"},
      {"0,0,0\r\n\"SRCS\",\"DSTS\",\"VONLY\"\r\n", {0, 0, -1}, {0, 0, 0}, "a name at another index"},
      {"-2,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n", {-1, 0, 0}, {0, 0, 0}, "a negative index"},
      {"0,0,0\r\n\"SRCS\",\"DSTS\"\r\n", {-1, -1, -1}, {-1, -1, -1}, "cut short"},
      {"0,0,x\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n", {-1, -1, -1}, {-1, -1, -1}, "not a number"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(folder_ / "SETS.DAT");
    if (c.text)
      writeSets(c.text);
    auto& form = load();
    EXPECT_EQ((std::vector<int>{form.inputSetNum, form.outputSetNum, form.levelSetNum}), c.numbers) << c.why;
    EXPECT_EQ((std::vector<int>{form.srcList.ListIndex(), form.dstList.ListIndex(), form.levelList.ListIndex()}),
              c.selected)
        << c.why;
    EXPECT_FALSE(form.needToCallSetup);
  }
  EXPECT_EQ(form_->levelList.ListCount(), 2);
  EXPECT_EQ(form_->levelList.List(1), "VONLY");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PanelSetChooser, BackSavesOnlyAChoiceTheListsWereClickedFor) {
  writeSets("0,0,0\r\n\"SRCS\",\"DSTS\",\"VONLY\"\r\n");  // stale level set
  auto& form = load();
  form.backBtn.click();
  EXPECT_EQ(sets(), "0,0,0\r\n\"SRCS\",\"DSTS\",\"VONLY\"\r\n");
  EXPECT_FALSE(form.mainConfiguration);
  EXPECT_FALSE(form.Visible());
  // Clicking the selected entry again writes the same values.
  form.levelList.clickItem(0);
  form.backBtn.click();
  EXPECT_EQ(sets(), "0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n");
  EXPECT_TRUE(form.mainConfiguration);
  EXPECT_EQ(form.levelSetStr, "STEREO");
  form.levelList.clickItem(1);
  form.backBtn.click();
  EXPECT_EQ(sets(), "0,0,1\r\n\"SRCS\",\"DSTS\",\"VONLY\"\r\n");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PanelSetChooser, BackWithoutASelectionInEachListStays) {
  auto& form = load();
  form.Show();
  ui_.expectMessageBox("You must select an input, output, and level set before proceeding", platform::ui::Answer::Ok);
  form.backBtn.click();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(ui_.verify(), "");
}

// A choice that cannot be written is shown as a failure and does not count as made.
TEST_F(PanelSetChooser, AFailedWriteIsShownAndLeavesTheChoiceUnmade) {
  std::filesystem::create_directories(folder_ / "SETS.DAT");
  auto& form = load();
  EXPECT_EQ(form.inputSetNum, -1);
  form.srcList.clickItem(0);
  form.dstList.clickItem(0);
  form.levelList.clickItem(0);
  ui_.expectMessageBox("SETS.DAT", platform::ui::Answer::Ok);
  form.backBtn.click();
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_FALSE(form.mainConfiguration);
  EXPECT_EQ(form.inputSetNum, -1);
}

}  // namespace
}  // namespace suite::testing
