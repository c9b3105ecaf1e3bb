#include "suite/programs/LockBreaker/Form1.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/LockBreaker/test/TableComponents.h"

namespace suite::lockbreaker {
namespace {

using testing::TableComponents;

using platform::ui::Answer;

class LockBreakerTest : public ::testing::Test {
 protected:
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  std::vector<std::string> row(Form1& f, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < f.MSFlexGrid1.Cols(); ++c) cells.push_back(f.MSFlexGrid1.TextMatrix(r, c));
    return cells;
  }
};

TEST_F(LockBreakerTest, ALockAndAProtectOfOneOutputShareItsRow) {
  TableComponents cmp(3, 8);
  cmp.statuses[{4, 0}] = {1, 0x0003, 2, 0};
  cmp.statuses[{4, 2}] = {1, 0x0005, 6, 0};
  cmp.statuses[{6, 1}] = {1, 0x0007, 2, 0};
  cmp.statuses[{7, 1}] = {1, 0x0002, 2, 22};  // not a valid answer: left out
  Form1 form(cmp);
  form.Show();
  EXPECT_FALSE(form.LoadingError);
  ASSERT_EQ(form.MSFlexGrid1.Rows(), 3);
  EXPECT_EQ(row(form, 0), (std::vector<std::string>{"Output", "Panel", "LVL0", "LVL1", "LVL2"}));
  // Rows in the order their outputs were first seen locked (level by level, then output).
  EXPECT_EQ(row(form, 1), (std::vector<std::string>{"OUT4", "PANEL6", "Lock", "", "Protect"}));
  // Level 2's status of output 6 came last, with panel 0.
  EXPECT_EQ(row(form, 2), (std::vector<std::string>{"OUT6", "PANEL0", "", "Lock/Protect", ""}));
  EXPECT_EQ(cmp.calls, (std::vector<std::string>{"StartNotifyAll", "StartNotify CardWatch Display"}));
  form.Unload();
  EXPECT_EQ(cmp.calls.back(), "StopNotify 9");
  EXPECT_EQ(cmp.calls[2], "StopNotifyAll 77");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(LockBreakerTest, TheTableFollowsTheStatusEvents) {
  TableComponents cmp(3, 8);
  Form1 form(cmp);
  form.Show();
  EXPECT_EQ(form.MSFlexGrid1.Rows(), 1);
  cmp.change(2, 1, 0x0002, 4);
  cmp.change(5, 0, 0x0004, 4);
  cmp.change(2, 0, 0x0001, 3, 7);  // a refused request's answer changes nothing
  EXPECT_EQ(row(form, 1), (std::vector<std::string>{"OUT2", "PANEL4", "", "Lock", ""}));
  // The panel of the latest status, also when that status released a level.
  cmp.change(2, 0, 0x0001, 8);
  EXPECT_EQ(row(form, 1), (std::vector<std::string>{"OUT2", "PANEL8", "", "Lock", ""}));
  cmp.change(2, 1, 0x0001, 8);  // its last lock released: the row goes
  ASSERT_EQ(form.MSFlexGrid1.Rows(), 2);
  EXPECT_EQ(row(form, 1)[0], "OUT5");
  cmp.change(5, 0, 0x0001, 0);  // the last locked output released: only the header
  EXPECT_EQ(form.MSFlexGrid1.Rows(), 1);
  cmp.change(3, 2, 0x0001, 0);  // a status without lock adds nothing
  EXPECT_EQ(form.MSFlexGrid1.Rows(), 1);
  EXPECT_EQ(ui_.verify(), "");
}

// A lock of output 2 on level 0 (STUDIO's TX1 on VIDEO) released: the request is the one a
// routing board got for it.
TEST_F(LockBreakerTest, AReleasedCellIsTheRequestTheBoardGot) {
  TableComponents cmp(3, 15);
  cmp.statuses[{2, 0}] = {6, 0x0003, 0, 0};
  Form1 form(cmp);
  form.Show();
  ASSERT_EQ(form.MSFlexGrid1.Rows(), 2);
  form.MSFlexGrid1.Select(1, 2, 1, 2);
  form.LockBreaker.click();
  ASSERT_EQ(cmp.sent.size(), 1u);
  EXPECT_EQ(routerutils::testing::RequestBody(cmp.sent[0]),
            routerutils::testing::RequestBody(routerutils::testing::CapturedRequest("lockbreaker-release")));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(LockBreakerTest, TheSelectedAreaIsReleasedInRequestsOf20) {
  TableComponents cmp(3, 20);
  for (std::int16_t o = 0; o < 15; ++o)
    for (std::int16_t l = 0; l < 3; ++l) cmp.statuses[{o, l}] = {1, 0x0002, 1, 0};
  cmp.statuses[{15, 1}] = {1, 0x0004, 1, 0};
  Form1 form(cmp);
  form.Show();
  ASSERT_EQ(form.MSFlexGrid1.Rows(), 17);
  // 15 full rows and one with a single protect: 46 cells; the area of the first 15 rows has 45.
  form.MSFlexGrid1.Select(15, 4, 1, 0);
  form.LockBreaker.click();
  ASSERT_EQ(cmp.requests.size(), 3u);
  EXPECT_EQ(cmp.requests[0].size(), 20u);
  EXPECT_EQ(cmp.requests[1].size(), 20u);
  EXPECT_EQ(cmp.requests[2].size(), 5u);
  EXPECT_EQ(cmp.requests[0][0], (SecurityEntry{5, 0, 0}));
  EXPECT_EQ(cmp.requests[0][1], (SecurityEntry{5, 1, 0}));
  EXPECT_EQ(cmp.requests[2][4], (SecurityEntry{5, 2, 14}));
  // Empty cells send nothing; the output and panel columns are never released.
  cmp.requests.clear();
  form.MSFlexGrid1.Select(16, 2, 16, 4);
  form.LockBreaker.click();
  EXPECT_EQ(cmp.requests, (std::vector<std::vector<SecurityEntry>>{{{5, 1, 15}}}));
  cmp.requests.clear();
  form.MSFlexGrid1.Select(1, 0, 16, 1);
  form.LockBreaker.click();
  EXPECT_TRUE(cmp.requests.empty());
  EXPECT_EQ(form.MSFlexGrid1.Rows(), 17);  // the table waits for the router's events
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(LockBreakerTest, AFailedReleaseIsShownAndChangesNothing) {
  TableComponents cmp(3, 4);
  cmp.statuses[{1, 0}] = {1, 0x0002, 1, 0};
  cmp.failSecurity = true;
  Form1 form(cmp);
  form.Show();
  form.MSFlexGrid1.Select(1, 2, 1, 2);
  ui_.expectMessageBox("Unable to LockBreaker of selected area: Level 9 is outside 0 to 2.", Answer::Ok);
  form.LockBreaker.click();
  EXPECT_EQ(ui_.shownBoxes().at(0).title, kErrorTitle);
  EXPECT_EQ(form.MSFlexGrid1.Rows(), 2);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(LockBreakerTest, ASetChangeClosesTheWindowAfterTheEvent) {
  TableComponents cmp(1, 1);
  Form1 form(cmp);
  form.Show();
  cmp.on.ConfigChangeStarted();
  EXPECT_TRUE(form.Loaded());
  ui_.loop().processEvents();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(cmp.calls.back(), "StopNotify 9");
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::lockbreaker
