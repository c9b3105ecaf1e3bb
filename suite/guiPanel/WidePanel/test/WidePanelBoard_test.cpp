// WidePanel on STUDIO's routing board (tests/suite/StudioBoardFixture.h), with STUDIO's
// soft-panel sets (SOFTIN, SOFTOUT, SOFTLVL), which the panel chooser offers.
#include <gtest/gtest.h>

#include <fstream>

#include "suite/controls/MatrixControlCtl.h"
#include "suite/guiPanel/WidePanel/WidePanelStart.h"
#include "suite/guiPanel/core/ConfigMgrForm.h"
#include "tests/suite/StudioBoardFixture.h"

namespace suite::testing {
namespace {

namespace fs = std::filesystem;
using Words16 = std::vector<std::int16_t>;

std::string N(const std::string& name) {
  return name + std::string(8 - name.size(), ' ');
}

class WidePanelBoard : public StudioBoardFixture {
 protected:
  void SetUp() override {
    StudioBoardFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    folder_ = root_ / "panels";
    launcher_ = root_ / "bin";
    fs::create_directories(folder_);
    fs::create_directories(launcher_);
  }
  void TearDown() override {
    program_.reset();
    StudioBoardFixture::TearDown();
  }
  // The chooser's position of a set name in one of its lists.
  static int position(const platform::ui::ListBox& list, const std::string& name) {
    for (int i = 0; i < list.ListCount(); ++i)
      if (list.List(i) == name)
        return i;
    return -1;
  }

  fs::path folder_, launcher_;
  std::unique_ptr<panels::WidePanelProgram> program_;
  int ended_ = 0;
};

TEST_F(WidePanelBoard, ATakeSwitchesTheBoardOnEveryLevelAndALockShowsLocked) {
  // The chooser offers STUDIO's soft-panel sets; the choice is kept in SETS.DAT.
  int in = -1, out = -1, levels = -1;
  {
    panels::ConfigMgrForm chooser(folder_);
    chooser.Load();
    in = position(chooser.srcList, "SOFTIN");
    out = position(chooser.dstList, "SOFTOUT");
    levels = position(chooser.levelList, "SOFTLVL");
    chooser.Unload();
  }
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  ASSERT_GE(levels, 0);
  std::ofstream(folder_ / "SETS.DAT", std::ios::binary)
      << in << "," << out << "," << levels << "\r\n\"SOFTIN\",\"SOFTOUT\",\"SOFTLVL\"\r\n";

  program_ = std::make_unique<panels::WidePanelProgram>(folder_, launcher_, [this] { ++ended_; });
  ASSERT_TRUE(program_->Start());
  auto& w = program_->panel;
  // TRANSMIT: TX 1 (physical output 3 on every level).
  w.ChangeDstBtn.click();
  w.catBtn[1]->click();
  w.deviceBtn[0]->click();
  EXPECT_EQ(w.DstLabel.Caption(), N("TX 1"));
  // CAMERAS: CAMERA 4 (physical input 7) on all levels, then Take.
  w.ChangeSrcBtn.click();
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
