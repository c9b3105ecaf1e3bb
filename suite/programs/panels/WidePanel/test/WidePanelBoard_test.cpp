// WidePanel on STUDIO's routing board (tests/suite/StudioBoardFixture.h), with STUDIO's
// soft-panel sets (SOFTIN, SOFTOUT, SOFTLVL) chosen in the panel chooser, and TX1 open to
// every panel.
#include <gtest/gtest.h>

#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/programs/panels/WidePanel/WidePanelStart.h"
#include "tests/suite/StudioBoardFixture.h"

namespace suite::testing {
namespace {

using Words16 = std::vector<std::int16_t>;

std::string N(const std::string& name) {
  return name + std::string(8 - name.size(), ' ');
}

class WidePanelBoard : public StudioBoardFixture {
 protected:
  void SetUp() override { bootStudioBoard({.openOutputs = {"TX1"}}); }
  void TearDown() override {
    program_.reset();
    StudioBoardFixture::TearDown();
  }
  std::unique_ptr<panels::WidePanelProgram> program_;
  int ended_ = 0;
};

TEST_F(WidePanelBoard, ATakeSwitchesTheBoardOnEveryLevelAndALockShowsLocked) {
  // The chooser offers STUDIO's soft-panel sets; the choice is kept in SETS.DAT.
  chooseSoftPanelSets();
  ASSERT_FALSE(HasFatalFailure());

  program_ = std::make_unique<panels::WidePanelProgram>(folder_, launcher_, [this] { ++ended_; });
  ASSERT_TRUE(program_->Start());
  auto& w = program_->panel;
  // TRANSMIT: TX 1 (physical output 3 on every level). The category buttons carry the names
  // of the set's category sets, each opening its own entries.
  w.ChangeDstBtn.click();
  EXPECT_EQ(w.catBtn[0]->Caption(), N("MONITORS"));
  EXPECT_EQ(w.catBtn[1]->Caption(), N("TRANSMIT"));
  w.catBtn[1]->click();
  w.deviceBtn[0]->click();
  EXPECT_EQ(w.DstLabel.Caption(), N("TX 1"));
  // CAMERAS: CAMERA 4 (physical input 7) on all levels, then Take.
  w.ChangeSrcBtn.click();
  EXPECT_EQ(w.catBtn[0]->Caption(), N("CAMERAS"));
  EXPECT_EQ(w.catBtn[1]->Caption(), N("MACHINES"));
  EXPECT_EQ(w.catBtn[2]->Caption(), N("TEST"));
  w.catBtn[0]->click();
  w.deviceBtn[3]->click();
  EXPECT_EQ(w.SrcLabel.Caption(), N("CAMERA 4"));
  w.takeBtn.click();
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(runUntilOutside([&] { return crosspoint(level, 3) == 7; })) << shell("matrixShow 1,3,1");
  }
  // The status comes back through the router status server.
  EXPECT_TRUE(runUntil([&] { return w.CurrentSrcLabel.Caption() == N("CAMERA 4"); })) << w.CurrentSrcLabel.Caption();

  // Another panel (5) locks TX1 on level 0; the panel's next Take is refused there: "LOCKED",
  // then after four seconds the status again.
  platform::registry::SettingsStore store;
  const char* key = "SOFTWARE\\Tarnwood\\Corvane\\MatrixControlServer";
  store.setNumber(platform::registry::Hive::LocalMachine, key, "Panel", 5);
  controls::MatrixControlCtl other;
  other.Security(1, Words16{1}, Words16{0}, Words16{2});
  auto& status = program_->core.router()->RouterStatus;
  EXPECT_TRUE(runUntil([&] { return (status.StatusFlags(2, 0) & 0x0002) != 0; }));
  store.setNumber(platform::registry::Hive::LocalMachine, key, "Panel", 0);
  // CAMERA 1 on all levels: the board refuses level 0 and switches the other two.
  w.ChangeSrcBtn.click();
  w.catBtn[0]->click();
  w.deviceBtn[0]->click();
  w.takeBtn.click();
  EXPECT_TRUE(runUntil([&] { return w.CurrentSrcLabel.Caption() == "LOCKED"; })) << w.CurrentSrcLabel.Caption();
  // The response window is a timer of the windows' loop, whose clock the test moves: just
  // short of four seconds the word stays, at four the status is back.
  ui_.loop().advance(panels::ConfigMgr::kResponseMs - 1);
  EXPECT_EQ(w.CurrentSrcLabel.Caption(), "LOCKED");
  ui_.loop().advance(1);
  // The source again, with the lock's letter.
  EXPECT_EQ(w.CurrentSrcLabel.Caption(), N("CAMERA 4") + " L");
  EXPECT_EQ(crosspoint(1, 3), 7);
  EXPECT_TRUE(runUntilOutside([&] { return crosspoint(2, 3) == 1 && crosspoint(3, 3) == 1; }));
  other.Security(1, Words16{5}, Words16{0}, Words16{2});
  program_->panel.Unload();
}

}  // namespace
}  // namespace suite::testing
