#include "suite/programs/VantorMonitorFollow/Pickers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"

namespace monitor_follow {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Outputs and inputs with the same names; level 1 carries only numbers 1, 3 and 5.
ConfigCache PickerCache() {
  ConfigCache cache;
  cache.SwitcherLevels = {{"VIDEO", "MAIN"}, {"AUDIO", "MAIN"}};
  const std::vector<std::string> names = {"VTR1", "vtr2", "MON1", "AVT", "__Gtie", "Vt3", "__gtie"};
  const std::vector<std::int16_t> all(names.size(), 0), some = {-1, 1, -1, 3, -1, 5, -1};
  cache.SwitcherOutputNames = cache.SwitcherInputNames = names;
  cache.OutputLevelMap = cache.InputLevelMap = {all, some};
  return cache;
}

std::vector<std::string> Items(const platform::ui::ListBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
  return items;
}

class PickersTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(ui_.verify(), ""); }
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  ConfigCache cache_ = PickerCache();
};

TEST(PickerEntries, NeverListGNamesAndKeepTheCaseBlindPrefixAndTheLevel) {
  const ConfigCache cache = PickerCache();
  const struct {
    std::int16_t level;
    const char* filter;
    std::vector<std::int16_t> numbers;
  } cases[] = {
      {-1, "", {0, 1, 2, 3, 5}},  // every name but the two "__G" ones
      {-1, "vt", {0, 1, 5}},      // VTR1, vtr2, Vt3; not AVT
      {-1, "__g", {}},           {1, "", {1, 3, 5}}, {1, "V", {1, 5}}, {7, "", {}},  // a level beyond the cache's
  };
  for (const auto& c : cases)
    EXPECT_EQ(PickerEntries(cache.SwitcherOutputNames, cache.OutputLevelMap, c.level, c.filter), c.numbers)
        << c.level << " " << c.filter;
}

TEST_F(PickersTest, TheNamePromptGivesTheTypedTextOnOkOnlyAndGrowsWithALongPrompt) {
  ui_.expectForm("GetNameForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<GetNameForm&>(f);
    EXPECT_EQ(form.Caption(), "New Monitor Bank");
    EXPECT_EQ(form.Text1.SelText(), "New Monitor Bank");
    form.Text1.SetText("");
    form.OKButton.click();
  });
  bool cancelled = true;
  EXPECT_EQ(ShowGetNameForm("New Monitor Bank", "Enter new monitor bank name:", "New Monitor Bank", cancelled), "");
  EXPECT_FALSE(cancelled);

  ui_.expectForm("GetNameForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<GetNameForm&>(f);
    form.Text1.SetText("typed");
    form.CancelButton.click();
  });
  EXPECT_EQ(ShowGetNameForm("Rename", "Enter the name:", "old", cancelled), "");
  EXPECT_TRUE(cancelled);

  GetNameForm shortPrompt, longPrompt;
  shortPrompt.Prepare("T", "Enter new monitor bank name:", "x");
  // Three words of 40 letters: one line each in the label's 45 characters.
  longPrompt.Prepare("T", std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c'), "x");
  EXPECT_EQ(longPrompt.Label1.Height(), 3 * shortPrompt.Label1.Height());
  EXPECT_EQ(longPrompt.Text1.Top() - shortPrompt.Text1.Top(), 2 * shortPrompt.Label1.Height());
  EXPECT_EQ(longPrompt.ScaleHeight() - shortPrompt.ScaleHeight(), 2 * shortPrompt.Label1.Height());
}

TEST_F(PickersTest, TheOutputPickerReturnsThePickedEntryOrTheValuePassedIn) {
  bool cancelled = false;
  // OK with nothing selected: the current value, never "none".
  ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<SelectRouterOutput&>(f);
    EXPECT_EQ(form.Caption(), "Select Output");
    EXPECT_EQ(form.List1.ListIndex(), -1);  // output 4 is a "__G" name: not listed
    form.OKButton.click();
  });
  EXPECT_EQ(SelectRouterOutputs(cache_, 4, cancelled, -1), 4);
  EXPECT_FALSE(cancelled);

  // A filter that leaves the current choice out keeps it; a click picks another.
  ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<SelectRouterOutput&>(f);
    EXPECT_EQ(form.List1.List(form.List1.ListIndex()), "MON1");
    form.Text1.typeText("vt");
    EXPECT_THAT(Items(form.List1), ElementsAre("VTR1", "vtr2", "Vt3"));
    EXPECT_EQ(form.List1.ListIndex(), -1);
    form.Text1.SetText("");
    EXPECT_EQ(form.List1.List(form.List1.ListIndex()), "MON1");  // selected again
    form.List1.clickItem(0);
    form.OKButton.click();
  });
  EXPECT_EQ(SelectRouterOutputs(cache_, 2, cancelled, -1), 0);

  // Cancel after a click: the value passed in, cancelled.
  ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<SelectRouterOutput&>(f);
    EXPECT_EQ(form.Caption(), "Select Input");
    EXPECT_THAT(Items(form.List1), ElementsAre("vtr2", "AVT", "Vt3"));  // on level 1 only
    form.List1.clickItem(1);
    form.CancelButton.click();
  });
  EXPECT_EQ(SelectRouterInputs(cache_, 1, cancelled, 1), 1);
  EXPECT_TRUE(cancelled);
}

TEST_F(PickersTest, AKeySourceOpensWithItsNameAndDisabledListsAndOkGivesNoLevel) {
  std::int16_t level = 1, index = kKey1, output = 2;
  std::string name = "Clock key";
  bool cancelled = true;
  ui_.expectForm("UserDefForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<UserDefForm&>(f);
    EXPECT_EQ(form.Caption(), "User-Defined Source Configuration");
    EXPECT_TRUE(form.KeyOption[0].Value());
    EXPECT_FALSE(form.SourceList.Enabled());
    EXPECT_FALSE(form.LevelList.Enabled());
    EXPECT_FALSE(form.Filter[0].Enabled());
    EXPECT_EQ(form.SourceList.ListCount(), 0);
    EXPECT_EQ(form.LevelList.ListCount(), 0);
    EXPECT_EQ(form.UDName.Text(), "Clock key");
    EXPECT_THAT(Items(form.OutputList), ElementsAre("VTR1", "vtr2", "MON1", "AVT", "Vt3"));
    form.OKButton.click();
  });
  ConfigureUserDefinedSource(cache_, level, index, output, cancelled, name);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(index, kKey1);
  EXPECT_EQ(level, -1);
  EXPECT_EQ(output, 2);
  EXPECT_EQ(name, "Clock key");
}

TEST_F(PickersTest, OtherEmptiesTheNameAPickedSourceNamesItAndALevelNarrowsBothLists) {
  std::int16_t level = -1, index = kKey2, output = -1;
  std::string name = "KEY 2";
  bool cancelled = true;
  ui_.expectForm("UserDefForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<UserDefForm&>(f);
    EXPECT_TRUE(form.KeyOption[1].Value());
    form.KeyOption[2].click();
    EXPECT_EQ(form.UDName.Text(), "");
    EXPECT_TRUE(form.SourceList.Enabled());
    EXPECT_THAT(Items(form.LevelList), ElementsAre("MAIN/VIDEO", "MAIN/AUDIO"));
    form.LevelList.clickItem(1);
    EXPECT_THAT(Items(form.SourceList), ElementsAre("vtr2", "AVT", "Vt3"));
    EXPECT_THAT(Items(form.OutputList), ElementsAre("vtr2", "AVT", "Vt3"));
    form.SourceList.clickItem(2);
    EXPECT_EQ(form.UDName.Text(), "Vt3");
    form.OutputList.clickItem(0);
    form.UDName.SetText("Studio 3");  // the user may edit the name afterwards
    form.OKButton.click();
  });
  ConfigureUserDefinedSource(cache_, level, index, output, cancelled, name);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(output, 1);
  EXPECT_EQ(name, "Studio 3");

  // Reopened: the edited name stays whatever the source; Cancel changes nothing.
  ui_.expectForm("UserDefForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<UserDefForm&>(f);
    EXPECT_TRUE(form.KeyOption[2].Value());
    EXPECT_EQ(form.UDName.Text(), "Studio 3");
    EXPECT_EQ(form.SourceList.List(form.SourceList.ListIndex()), "Vt3");
    form.KeyOption[0].click();
    EXPECT_EQ(form.UDName.Text(), "KEY 1");
    form.CancelButton.click();
  });
  ConfigureUserDefinedSource(cache_, level, index, output, cancelled, name);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(name, "Studio 3");
}

// Numbers from a file made under another set show nothing and are kept until replaced.
TEST_F(PickersTest, NumbersOutsideTheCacheSelectNothingAndAreKept) {
  std::int16_t level = 9, index = 300, output = -7;
  std::string name = "old";
  bool cancelled = true;
  ui_.expectForm("UserDefForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<UserDefForm&>(f);
    EXPECT_EQ(form.LevelList.ListIndex(), -1);
    EXPECT_EQ(form.SourceList.ListIndex(), -1);
    EXPECT_EQ(form.OutputList.ListIndex(), -1);
    form.OKButton.click();
  });
  ConfigureUserDefinedSource(cache_, level, index, output, cancelled, name);
  EXPECT_EQ(level, 9);
  EXPECT_EQ(index, 300);
  EXPECT_EQ(output, -7);
}

}  // namespace
}  // namespace monitor_follow
