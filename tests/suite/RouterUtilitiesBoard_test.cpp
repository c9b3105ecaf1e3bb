// The router utilities on STUDIO's routing board (tests/suite/StudioBoardFixture.h): RouterTool's
// take on two levels of STUDIO's soft-panel sets reaches the board's crosspoint and the status
// row; DirectControl's physical query of an output answers the input the board's crosspoint
// holds, and its Take sets that crosspoint; LockBreaker lists and releases the board's lock;
// RouterVault saves the board's state and restores it, lock and all.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "suite/clients/RouterUtilities/testing/CapturedRequests.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/programs/DirectControl/CCForm.h"
#include "suite/programs/DirectControl/DirectControlForm.h"
#include "suite/programs/LockBreaker/CCForm.h"
#include "suite/programs/LockBreaker/Form1.h"
#include "suite/programs/RouterTool/CCForm.h"
#include "suite/programs/RouterTool/RouterControlForm.h"
#include "suite/programs/RouterVault/ComponentForm.h"
#include "suite/programs/RouterVault/Form1.h"
#include "tests/suite/ControlNetwork.h"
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

  // A take of one logical input to one logical output on the levels given, through the router
  // control server.
  static void take(controls::MatrixControlCtl& control, const std::vector<std::int16_t>& levels, std::int16_t input,
                   std::int16_t output) {
    const std::vector<std::int16_t> inputs(levels.size(), input), outputs(levels.size(), output);
    control.Take(static_cast<std::int16_t>(levels.size()), levels, inputs, outputs);
  }
  // CAM4 (logical input 6, physical 7) taken to TX1 (logical output 2, physical 3) on STUDIO
  // VIDEO, and the board's crosspoint showing it.
  void takeCam4ToTx1(controls::MatrixControlCtl& control) {
    take(control, {0}, 6, 2);
    ASSERT_TRUE(runUntilOutside([&] { return crosspoint(1, 3) == 7; })) << shell("matrixShow 1,3,1");
  }
  // A security request of one entry (1 lock, 5 lock breaker) from the PC's panel.
  static void security(controls::MatrixControlCtl& control, std::int16_t code, std::int16_t level,
                       std::int16_t output) {
    const std::int16_t codes[] = {code}, levels[] = {level}, outputs[] = {output};
    control.Security(1, codes, levels, outputs);
  }
  // RouterVault's File Save to `path` through the save dialog; the file's text once the
  // window is idle again.
  std::string saveThroughTheDialog(routervault::Form1& form, const std::string& path) {
    ui_.expectFileDialog(platform::ui::FileDialog::Kind::Save, "Save Router Status", path);
    form.mnuFileSave.click();
    EXPECT_TRUE(runUntilOutside([&] {
      ui_.loop().advance(500);
      return form.Mode() == 0;
    }));
    return readFile(path);
  }
  // From here on the boards' request group is heard beside the board.
  void hearRequests() {
    requests_ = std::make_unique<Endpoint>("0.0.0.0", kPort, "225.0.0.32");
    ASSERT_TRUE(requests_->bound());
  }
  // The next take (kind '1') or security request (kind '6') on the group, as the board got it;
  // its body is the one captured in the test data `name` (with CORVANE_CAPTURE_REQUESTS naming
  // a folder, the request is written there as the new capture). The boards' answers share the
  // group, with the request's kind and flag 0x80: one to a request made before (a lock, say,
  // answered late on a busy machine) is no request of this one's.
  Request captured(char kind, const std::string& name, const std::string& comment) {
    for (;;) {
      const Bytes d = requests_->receive();
      const Request r = Read(d);
      if (!d.empty() && (r.header.kind != kind || r.header.flag != 0))
        continue;
      EXPECT_FALSE(d.empty()) << "no request of kind " << kind;
      if (const char* folder = std::getenv("CORVANE_CAPTURE_REQUESTS"))
        routerutils::testing::WriteCapture(std::filesystem::path(folder) / (name + ".hex"), comment, d);
      EXPECT_EQ(routerutils::testing::RequestBody(d),
                routerutils::testing::RequestBody(routerutils::testing::CapturedRequest(name)))
          << name;
      return r;
    }
  }
  std::unique_ptr<Endpoint> requests_;

  // Whether the board's status table holds the physical output locked (statusShow marks the
  // lock column of its row).
  bool lockedOnBoard(int physicalLevel, int output) {
    const std::string shown =
        shell("statusShow " + std::to_string(physicalLevel) + "," + std::to_string(output) + ",1");
    static const std::regex row(R"(\n\s*(\d+)\s+\d+\s+\d+\s+\d+\s+([0-9a-fA-F]{4})\|)");
    std::smatch m;
    for (auto it = shown.cbegin(); std::regex_search(it, shown.cend(), m, row); it = m.suffix().first)
      if (std::stoi(m[1]) == output)
        return (std::stoi(m[2], nullptr, 16) & 0x0002) != 0;
    return false;
  }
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
    hearRequests();
    form.TakeButton.click();
    captured('1', "routertool-take", "RouterTool takes CAM4 to TX1 on STUDIO VIDEO and AUDIOL");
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

// TX1 (logical output 2, physical output 3), carrying CAM4 on STUDIO VIDEO, locked by the PC's
// panel (PANEL1): LockBreaker lists the lock with that panel, and releasing the cell unlocks it
// on the board. (The board reports the status of an output that carries no input with input
// 0xFFFF, which the router status server passes over as outside the set: a lock is seen on the
// PC once its output carries a source, as a facility's outputs do.)
TEST_F(RouterUtilitiesBoard, LockBreakerListsTheBoardsLockAndReleasesIt) {
  controls::MatrixControlCtl control;
  takeCam4ToTx1(control);
  if (HasFatalFailure())
    return;
  lockbreaker::CCForm components;
  lockbreaker::Form1 form(components);
  form.Show();
  ASSERT_FALSE(form.LoadingError);
  ASSERT_EQ(form.MSFlexGrid1.Rows(), 1) << "nothing locked before";
  security(control, 1, 0, 2);
  ASSERT_TRUE(runUntil([&] { return form.MSFlexGrid1.Rows() == 2; })) << shell("statusShow 1,3,1");
  EXPECT_EQ(form.MSFlexGrid1.TextMatrix(1, 0), "TX1");
  EXPECT_EQ(form.MSFlexGrid1.TextMatrix(1, 1), "PANEL1");
  EXPECT_EQ(form.MSFlexGrid1.TextMatrix(1, 2), "Lock");
  EXPECT_TRUE(lockedOnBoard(1, 3));
  hearRequests();
  form.MSFlexGrid1.Select(1, 2, 1, 2);
  form.LockBreaker.click();
  EXPECT_EQ(captured('6', "lockbreaker-release", "LockBreaker releases TX1 on STUDIO VIDEO").locks.size(), 1u);
  EXPECT_TRUE(runUntil([&] { return form.MSFlexGrid1.Rows() == 1; })) << shell("statusShow 1,3,1");
  EXPECT_FALSE(lockedOnBoard(1, 3));
  form.Unload();
  EXPECT_EQ(ui_.verify(), "");
}

// CAM4 taken to TX1 on all three levels of STUDIO and VIDEO locked by PANEL1; RouterVault,
// started afterwards, holds the status of every level and saves all three. A status server
// started with RouterVault learns the board's status from the board's first sweep, which goes
// out level by level over several periods: at the end of RouterVault's first status pass the
// audio levels may still be unknown, and their status reaches the window as it arrives.
TEST_F(RouterUtilitiesBoard, RouterVaultStartedAfterAThreeLevelTakeSavesEveryLevel) {
  {
    controls::MatrixControlCtl control;
    take(control, {0, 1, 2}, 6, 2);
    ASSERT_TRUE(switched(3, 7)) << shell("matrixShow 1,3,1") << shell("matrixShow 2,3,1") << shell("matrixShow 3,3,1");
    security(control, 1, 0, 2);
    ASSERT_TRUE(runUntilOutside([&] { return lockedOnBoard(1, 3); })) << shell("statusShow 1,3,1");
  }
  routervault::ComponentForm components;
  routervault::Form1 form(components, "6.0.0", [] {});
  form.Show();
  EXPECT_TRUE(runUntilOutside([&] {
    ui_.loop().advance(500);
    return form.Mode() == 0 && form.Stored(2, 0).input == 6 && form.Stored(2, 1).input == 6 &&
           form.Stored(2, 2).input == 6;
  })) << form.Stored(2, 0).input
      << " " << form.Stored(2, 1).input << " " << form.Stored(2, 2).input;
  const std::string saved = saveThroughTheDialog(form, (root_ / "studio.rsv").string());
  for (const char* line : {"\r\n2,0,6,2,0\r\n", "\r\n2,1,6,0,0\r\n", "\r\n2,2,6,0,0\r\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
  form.Unload();
  EXPECT_EQ(ui_.verify(), "");
}

// RouterVault saves the board's state (TX1 carrying CAM4 on STUDIO VIDEO, locked by PANEL1);
// the lock is broken and CAM1 taken to TX1; Restore puts CAM4 back on TX1 with the saved lock.
TEST_F(RouterUtilitiesBoard, RouterVaultRestoresTheSavedStateWithItsLock) {
  controls::MatrixControlCtl control;
  takeCam4ToTx1(control);
  if (HasFatalFailure())
    return;
  security(control, 1, 0, 2);
  ASSERT_TRUE(runUntilOutside([&] { return lockedOnBoard(1, 3); })) << shell("statusShow 1,3,1");

  const std::string path = (root_ / "studio.rsv").string();
  {
    routervault::ComponentForm components;
    int quits = 0;
    routervault::Form1 form(components, "6.0.0", [&] { ++quits; });
    form.Show();
    // The all-status request ends once every shown status has been counted.
    ASSERT_TRUE(runUntilOutside([&] {
      ui_.loop().advance(500);
      return form.Mode() == 0 && form.Stored(2, 0).input == 6 && (form.Stored(2, 0).flags & 0x0002) != 0;
    }));
    const std::string saved = saveThroughTheDialog(form, path);
    EXPECT_NE(saved.find("\r\n2,0,6,2,0\r\n"), std::string::npos) << saved;  // TX1 VIDEO: CAM4, locked, PANEL1

    // A second state: the lock broken, CAM1 on TX1.
    security(control, 5, 0, 2);
    ASSERT_TRUE(runUntilOutside([&] { return !lockedOnBoard(1, 3); })) << shell("statusShow 1,3,1");
    take(control, {0}, 0, 2);
    ASSERT_TRUE(runUntilOutside([&] { return crosspoint(1, 3) == 1; })) << shell("matrixShow 1,3,1");
    ASSERT_TRUE(runUntilOutside([&] {
      ui_.loop().advance(500);
      return form.Stored(2, 0).input == 0 && form.Mode() == 0;
    }));

    hearRequests();
    ui_.expectFileDialog(platform::ui::FileDialog::Kind::Open, "Restore Router Status", path);
    form.mnuFileRestore.click();
    captured('1', "routervault-restore-switch", "RouterVault restores CAM4 on TX1, STUDIO VIDEO, for PANEL1");
    captured('6', "routervault-restore-lock", "RouterVault restores PANEL1's lock of TX1 on STUDIO VIDEO");
    EXPECT_TRUE(runUntilOutside([&] {
      ui_.loop().advance(100);
      return !form.Restoring();
    }));
    EXPECT_TRUE(runUntilOutside([&] { return crosspoint(1, 3) == 7; })) << shell("matrixShow 1,3,1");
    EXPECT_TRUE(runUntilOutside([&] { return lockedOnBoard(1, 3); })) << shell("statusShow 1,3,1");
    EXPECT_TRUE(runUntil([&] { return form.Stored(2, 0).input == 6 && (form.Stored(2, 0).flags & 0x0002) != 0; }));
    EXPECT_EQ(quits, 0);
    form.Unload();
  }
  EXPECT_EQ(ui_.verify(), "");
}

// DirectControl's Take: physical input 7 to physical output 3 on STUDIO VIDEO reaches the
// board's crosspoint; the input box is cleared, the output and level kept.
TEST_F(RouterUtilitiesBoard, DirectControlsTakeSetsTheBoardsCrosspoint) {
  directcontrol::CCForm components;
  directcontrol::DirectControlForm form(components);
  form.Show();
  ASSERT_GE(form.LevelList.ListCount(), 1);
  form.LevelList.clickItem(0);
  form.PhysicalOutput.SetText("3");
  form.PhysicalInput.SetText("7");
  hearRequests();
  form.TakeButton.click();
  captured('1', "directcontrol-take", "DirectControl takes physical input 7 to physical output 3 on STUDIO VIDEO");
  EXPECT_TRUE(runUntilOutside([&] { return crosspoint(1, 3) == 7; })) << shell("matrixShow 1,3,1");
  EXPECT_EQ(form.PhysicalInput.Text(), "");
  EXPECT_EQ(form.PhysicalOutput.Text(), "3");
  EXPECT_EQ(form.LevelList.ListIndex(), 0);
  form.Unload();
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
