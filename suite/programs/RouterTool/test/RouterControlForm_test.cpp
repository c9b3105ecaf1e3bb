#include "suite/programs/RouterTool/RouterControlForm.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/RouterTool/test/TableComponents.h"

namespace suite::routertool {
namespace {

using testing::TableComponents;

using platform::ui::Answer;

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

// STUDIO's soft-panel sets: CAM4 (input 6) to TX1 (output 2) on VIDEO and AUDIOL is the
// request a routing board got for it.
TEST_F(RouterToolTest, ATakeIsTheRequestTheBoardGot) {
  TableComponents cmp;
  cmp.sets = {{"SOFTOUT", {{{{"TX1", 2}}}}},
              {"SOFTIN", {{{{"CAM4", 6}}}}},
              {"SOFTLVL", {{{{"VIDEO", 0}, {"AUDIOL", 1}, {"AUDIOR", 2}}}}}};
  cmp.names[0] = {"SOFTOUT"};
  cmp.names[1] = {"SOFTIN"};
  cmp.names[2] = {"SOFTLVL"};
  RouterControlForm form(cmp);
  form.Show();
  form.OutputList.clickItem(0);
  form.InputList.clickItem(0);
  form.LevelList.clickItem(0);
  form.LevelList.clickItem(1, 2);  // with Ctrl
  ASSERT_TRUE(form.TakeButton.Enabled());
  form.TakeButton.click();
  ASSERT_EQ(cmp.sent.size(), 1u);
  EXPECT_EQ(routerutils::testing::RequestBody(cmp.sent[0]),
            routerutils::testing::RequestBody(routerutils::testing::CapturedRequest("routertool-take")));
  EXPECT_EQ(ui_.verify(), "");
}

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
