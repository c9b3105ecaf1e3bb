#include "suite/RouterTool/RouterControlForm.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/clientkit/AutomationError.h"

namespace suite::routertool {
namespace {

using platform::ui::Answer;

// Panel sets and a router held in tables in place of RouterTool's controls. Output set
// "MONS" has outputs 3 and 5 on two pages; input set "CAMS" inputs 0, 7 and 2; level set
// "ALL" levels 2, 0 and 1; "AV" levels 0 and 1.
class TableComponents final : public ToolComponents {
 public:
  struct Set {
    std::vector<std::vector<std::pair<std::string, std::int16_t>>> pages;
  };
  std::map<std::string, Set> sets{
      {"MONS", {{{{"MON3 ", 3}}, {{"MON5", 5}}}}},
      {"CAMS", {{{{"CAM0", 0}, {"CAM7", 7}, {"CAM2", 2}}}}},
      {"ALL", {{{{" VIDEO", 2}, {"AUD1", 0}, {"AUD2", 1}}}}},
      {"AV", {{{{"V", 0}, {"A", 1}}}}},
  };
  std::vector<std::string> names[3] = {{"MONS"}, {"CAMS"}, {"ALL", "AV", "GONE"}};
  std::map<std::pair<int, int>, std::pair<std::int16_t, std::int16_t>> status;  // (output, level) → input, flags
  std::vector<std::vector<std::int16_t>> takes;  // levels, inputs, outputs of each take, one after the other
  std::string loaded[3];

  std::int16_t SetCount(SetKind kind) override { return static_cast<std::int16_t>(names[int(kind)].size()); }
  std::string SetName(SetKind kind, std::int16_t index) override { return names[int(kind)].at(index); }
  void LoadSet(SetKind kind, const std::string& name) override {
    if (!sets.count(name))
      throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, "No set named " + name + ".");
    loaded[int(kind)] = name;
  }
  const Set& set(SetKind kind) { return sets.at(loaded[int(kind)]); }
  std::int16_t Pages(SetKind kind) override { return static_cast<std::int16_t>(set(kind).pages.size()); }
  std::int16_t PageEntries(SetKind kind, std::int16_t page) override {
    return static_cast<std::int16_t>(set(kind).pages.at(page).size());
  }
  std::string EntryName(SetKind kind, std::int16_t page, std::int16_t entry) override {
    return set(kind).pages.at(page).at(entry).first;
  }
  std::int16_t EntryNumber(SetKind kind, std::int16_t page, std::int16_t entry) override {
    return set(kind).pages.at(page).at(entry).second;
  }
  std::int16_t NumSwitcherInputs() override { return 10; }
  std::int32_t StartNotifyAll() override { return 3; }
  void StopNotifyAll(std::int32_t) override {}
  std::int16_t RoutedInput(std::int16_t output, std::int16_t level) override {
    auto it = status.find({output, level});
    return it == status.end() ? -1 : it->second.first;
  }
  std::int16_t StatusFlags(std::int16_t output, std::int16_t level) override {
    auto it = status.find({output, level});
    return it == status.end() ? 0 : it->second.second;
  }
  void Take(const std::vector<std::int16_t>& levels, const std::vector<std::int16_t>& inputs,
            const std::vector<std::int16_t>& outputs) override {
    takes.push_back(levels);
    takes.push_back(inputs);
    takes.push_back(outputs);
  }
  std::int32_t StartNotify(const std::string&) override { return 1; }
  void StopNotify(std::int32_t) override {}
  bool IsSetChanging() override { return false; }
};

class RouterToolTest : public ::testing::Test {
 protected:
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  std::vector<std::string> statusRow(RouterControlForm& f, int row = 1) {
    std::vector<std::string> cells;
    for (int c = 0; c < f.StatusGrid.Cols(); ++c) cells.push_back(f.StatusGrid.TextMatrix(row, c));
    return cells;
  }
};

TEST_F(RouterToolTest, WithoutLevelSetsNothingIsBuilt) {
  TableComponents cmp;
  cmp.names[2].clear();
  RouterControlForm form(cmp);
  form.Show();
  EXPECT_EQ(form.cboSet2.ListCount(), 0);
  EXPECT_EQ(form.cboSet0.ListCount(), 1);
  EXPECT_EQ(form.OutputList.ListCount(), 0);
  EXPECT_EQ(form.LevelList.ListCount(), 0);
  EXPECT_FALSE(form.TakeButton.Enabled());
  form.OutputList.clickItem(0);
  EXPECT_FALSE(form.TakeButton.Enabled());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterToolTest, AThreeLevelSetGivesFourColumnsAndTakesTheSelectedLevels) {
  TableComponents cmp;
  cmp.status[{3, 2}] = {7, 0x0001};
  cmp.status[{3, 0}] = {2, 0x0080};  // marked invalid
  cmp.status[{3, 1}] = {9, 0x0001};  // an input the chosen set lacks
  RouterControlForm form(cmp);
  form.Show();
  // A set the control cannot serve is not offered.
  EXPECT_EQ(form.cboSet2.ListCount(), 2);
  EXPECT_EQ(form.StatusGrid.Cols(), 4);
  EXPECT_EQ(statusRow(form, 0), (std::vector<std::string>{"Status", "VIDEO", "AUD1", "AUD2"}));
  EXPECT_EQ(form.OutputList.ListCount(), 2);
  EXPECT_EQ(form.OutputList.ListIndex(), 0);
  EXPECT_EQ(statusRow(form), (std::vector<std::string>{"MON3", "CAM7", "?", "?"}));
  EXPECT_FALSE(form.TakeButton.Enabled());
  form.InputList.clickItem(2);
  form.LevelList.clickItem(0);
  form.LevelList.clickItem(2, 2);  // with Ctrl
  EXPECT_TRUE(form.TakeButton.Enabled());
  form.TakeButton.click();
  EXPECT_EQ(cmp.takes, (std::vector<std::vector<std::int16_t>>{{2, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterToolTest, StatusEventsOfTheChosenOutputChangeItsRow) {
  TableComponents cmp;
  RouterControlForm form(cmp);
  form.Show();
  EXPECT_EQ(statusRow(form), (std::vector<std::string>{"MON3", "?", "?", "?"}));
  cmp.on.RouterStatusChanged(3, 0, 1, 0x0001);  // level 1: the third column
  EXPECT_EQ(statusRow(form), (std::vector<std::string>{"MON3", "?", "?", "CAM0"}));
  cmp.on.RouterStatusChanged(5, 2, 2, 0x0001);  // another output
  cmp.on.RouterStatusChanged(3, 2, 6, 0x0001);  // a level the set does not show
  EXPECT_EQ(statusRow(form), (std::vector<std::string>{"MON3", "?", "?", "CAM0"}));
  cmp.on.RouterStatusChanged(3, 0, 1, 0x0081);
  EXPECT_EQ(statusRow(form)[3], "?");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterToolTest, OnTheLastOutputBothAdvanceOptionsAdvanceOnlyTheInput) {
  TableComponents cmp;
  RouterControlForm form(cmp);
  form.Show();
  form.OutputList.clickItem(1);
  form.InputList.clickItem(0);
  form.LevelList.clickItem(0);
  // The right-click sequence shows the options.
  for (int step = 0; step < 4; ++step) form.MouseDownOn(step, 2);
  EXPECT_TRUE(form.chkAdvanceOutput.Visible());
  EXPECT_TRUE(form.TakeButton.Default());
  form.chkAdvanceOutput.SetValue(1);
  form.chkAdvanceInput.SetValue(1);
  form.TakeButton.click();
  EXPECT_EQ(form.OutputList.ListIndex(), 1);
  EXPECT_EQ(form.InputList.ListIndex(), 1);
  form.OutputList.clickItem(0);
  form.TakeButton.click();
  EXPECT_EQ(form.OutputList.ListIndex(), 1);
  EXPECT_EQ(form.InputList.ListIndex(), 2);
  form.TakeButton.click();  // the last input: it stays
  EXPECT_EQ(form.InputList.ListIndex(), 2);
  // A right-button press while they show hides and clears them.
  form.MouseDownOn(1, 2);
  EXPECT_FALSE(form.chkAdvanceOutput.Visible());
  EXPECT_EQ(form.chkAdvanceInput.Value(), 0);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterToolTest, ASetThatFailsToLoadIsReportedAndTheListsKeepWhatWasBuilt) {
  TableComponents cmp;
  RouterControlForm form(cmp);
  form.Show();
  cmp.sets.erase("AV");
  ui_.expectMessageBox("Couldn't load a set: <No set named AV.>.  Please select a different set.", Answer::Ok);
  form.cboSet2.pickItem(1);
  EXPECT_EQ(ui_.shownBoxes().at(0).title, kProgramName);
  EXPECT_EQ(form.StatusGrid.Cols(), 4);
  EXPECT_EQ(form.LevelList.ListCount(), 3);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::routertool
