// The router utilities on STUDIO's routing board (tests/suite/StudioBoardFixture.h): RouterTool's
// take on two levels of STUDIO's soft-panel sets reaches the board's crosspoint and the status
// row; DirectControl's physical query of an output answers the input the board's crosspoint holds.
#include <gtest/gtest.h>

#include "suite/DirectControl/CCForm.h"
#include "suite/DirectControl/DirectControlForm.h"
#include "suite/RouterTool/CCForm.h"
#include "suite/controls/MatrixControlCtl.h"
#include "suite/RouterTool/RouterControlForm.h"
#include "tests/suite/StudioBoardFixture.h"

namespace suite::testing {
namespace {

// The position of the first item holding `text`; -1 none.
template <typename List>
int Holding(const List& list, const std::string& text) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.List(i).find(text) != std::string::npos)
      return i;
  return -1;
}

class RouterUtilitiesBoard : public StudioBoardFixture {
 protected:
  void SetUp() override { bootStudioBoard({.openOutputs = {"TX1"}}); }
};

TEST_F(RouterUtilitiesBoard, RouterToolTakesOnTwoLevelsOfTheBoard) {
  {
    routertool::CCForm components;
    routertool::RouterControlForm form(components);
    form.Show();
    // The soft-panel sets, whichever list offers each.
    for (int i = 0; i < 3; ++i) {
      int at = -1;
      for (const char* name : {"SOFTIN", "SOFTOUT", "SOFTLVL"})
        if (at < 0)
          at = form.cboSet(i).FindExact(name);
      ASSERT_GE(at, 0) << i;
      form.cboSet(i).pickItem(at);
    }
    const int output = Holding(form.OutputList, "TX");
    const int input = Holding(form.InputList, "4");
    ASSERT_GE(output, 0);
    ASSERT_GE(input, 0);
    form.OutputList.clickItem(output);
    form.InputList.clickItem(input);
    form.LevelList.clickItem(0);
    form.LevelList.clickItem(1, 2);  // with Ctrl
    ASSERT_TRUE(form.TakeButton.Enabled());
    form.TakeButton.click();
    // VIDEO and AUDIOL carry CAM4 (AUDIOR follows VIDEO in STUDIO).
    EXPECT_TRUE(runUntilOutside([&] { return crosspoint(1, 3) == 7 && crosspoint(2, 3) == 7; }))
        << shell("matrixShow 1,3,1") << shell("matrixShow 2,3,1");
    // The status row: the output, then the source on the two levels taken.
    EXPECT_TRUE(runUntil([&] {
      return form.StatusGrid.TextMatrix(1, 1).find("4") != std::string::npos &&
             form.StatusGrid.TextMatrix(1, 2).find("4") != std::string::npos;
    })) << form.StatusGrid.TextMatrix(1, 1)
        << "|" << form.StatusGrid.TextMatrix(1, 2);
    form.Unload();
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RouterUtilitiesBoard, DirectControlsPhysicalQueryAnswersTheBoardsCrosspoint) {
  // CAM4 (physical input 7) to TX1 (physical output 3) on STUDIO VIDEO, through the router
  // control server.
  controls::MatrixControlCtl control;
  control.PhysicalTake(1, 0, 7, 3);
  ASSERT_TRUE(runUntilOutside([&] { return crosspoint(1, 3) == 7; })) << shell("matrixShow 1,3,1");
  {
    directcontrol::CCForm components;
    directcontrol::DirectControlForm form(components);
    form.Show();
    ASSERT_GE(form.LevelList.ListCount(), 1);
    form.LevelList.clickItem(0);
    form.PhysicalOutput.SetText("3");
    form.UpdateButton.click();
    EXPECT_TRUE(runUntil([&] { return form.PendingRequest() == -1; }));
    EXPECT_EQ(form.PhysicalInput.Text(), "7");
    EXPECT_EQ(form.PhysicalOutput.Text(), "3");
    form.Unload();
  }
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
