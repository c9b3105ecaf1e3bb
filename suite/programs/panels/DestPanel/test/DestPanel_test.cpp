// The source/destination panel over the real servers on the panels' fixture sets: the start
// on the first destination, the preset, the take on all levels at once and its swap, paging.
#include "suite/programs/panels/DestPanel/SPDESTForm.h"

#include <gtest/gtest.h>

#include "suite/programs/panels/testing/PanelProgramFixture.h"

namespace suite::testing {
namespace {

using panels::SPDESTForm;
namespace colour = panels::colour;

using DestPanel = PanelProgramFixture<SPDESTForm>;

TEST_F(DestPanel, WithoutAChoiceTheLauncherStartsAndThePanelEnds) {
  program_ = std::make_unique<panels::PanelProgram<SPDESTForm>>(folder_, launcher_, [this] { ++ended_; });
  EXPECT_FALSE(program_->Start());
  EXPECT_FALSE(program_->panel.Visible());
  EXPECT_FALSE(program_->backgnd.Loaded());
  EXPECT_TRUE(launcherStarted());
  EXPECT_EQ(ui_.verify(), "");
}

// A run that only renders the panel (--screenshot, --dump) hands nothing over: without a choice
// it starts no launcher (here none could be started, and trying would put up a box).
TEST_F(DestPanel, ARunThatOnlyRendersStartsNoLauncherWithoutAChoice) {
  std::filesystem::remove(launcher_ / "KeyPanel");
  program_ = std::make_unique<panels::PanelProgram<SPDESTForm>>(folder_, launcher_, [this] { ++ended_; });
  EXPECT_FALSE(program_->Start(false));
  EXPECT_FALSE(program_->backgnd.Loaded());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DestPanel, ThePresetIsTakenOnAllLevelsAndTheReplacedSourceBecomesThePreset) {
  auto& w = up();
  EXPECT_EQ(w.mode, SPDESTForm::Mode::Destination);
  EXPECT_EQ(w.ChangeDstBtn.ForeColor(), colour::Yellow);
  EXPECT_EQ(w.CatFrame.Caption(), "Destination Categories");
  EXPECT_EQ(w.DstLabel.Caption(), N("PGM"));
  w.takeBtn.click();  // no preset: nothing
  status(0, 0, 1, 1);
  status(0, 1, 1, 1);
  status(0, 2, 1, 1);
  EXPECT_EQ(w.CurrentSrcLabel.Caption(), N("CAM2"));

  w.ChangeSrcBtn.click();
  EXPECT_EQ(w.catBtn[1]->Caption(), N("VTRS")) << "the empty category closes up";
  w.catBtn[2]->click();  // MORE: GFX at once
  EXPECT_EQ(w.SrcLabel.Caption(), N("GFX"));
  w.takeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {7, 7, 7}, {0, 1, 2}})) << "the take without a preset sent nothing";
  EXPECT_EQ(w.SrcLabel.Caption(), N("CAM2"));
  EXPECT_TRUE(w.takeDone);
  w.takeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {1, 1, 1}, {0, 1, 2}}));

  // After a take the destination mode empties the preset: a new destination presets nothing.
  w.ChangeDstBtn.click();
  EXPECT_EQ(w.SrcLabel.Caption(), "");
  w.catBtn[0]->click();
  w.deviceBtn[1]->click();  // MON1
  w.takeBtn.click();
  // Another destination while a preset shows (no take between) gets the same preset.
  w.ChangeSrcBtn.click();
  w.catBtn[0]->click();
  w.deviceBtn[3]->click();  // CAM4 (6)
  w.ChangeDstBtn.click();
  EXPECT_EQ(w.SrcLabel.Caption(), N("CAM4"));
  w.catBtn[1]->click();
  w.deviceBtn[1]->click();  // MON3, VONLY
  w.takeBtn.click();
  EXPECT_EQ(next(), (Switch{3, {6}, {0}})) << "the take without a preset sent nothing";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DestPanel, BackStartsTheLauncherAndClosesEveryWindow) {
  auto& w = up();
  w.backBtn.click();
  EXPECT_FALSE(w.Loaded());
  EXPECT_FALSE(program_->backgnd.Loaded());
  EXPECT_FALSE(program_->configMgrForm.Loaded());
  EXPECT_TRUE(launcherStarted());
  EXPECT_EQ(ui_.verify(), "");
}

using DestPanelPages = PanelPagesFixture<SPDESTForm>;

TEST_F(DestPanelPages, PagesOfTwentyFourAndTheLastPageAlwaysFull) {
  auto& w = upOnPages();
  w.ChangeSrcBtn.click();
  EXPECT_EQ(w.catBtn[6]->Caption(), N("C01")) << "EMPTY closes up";
  w.catBtn[2]->click();  // P24
  EXPECT_TRUE(w.deviceBtn[23]->Visible());
  EXPECT_FALSE(w.DownBtn.Visible());
  EXPECT_FALSE(w.bottomBtn.Visible());
  w.catBtn[3]->click();  // P25
  EXPECT_TRUE(w.DownBtn.Visible());
  w.bottomBtn.click();
  EXPECT_EQ(w.pageOffset, 1);
  EXPECT_EQ(w.deviceBtn[0]->Caption(), N("IN01"));
  EXPECT_EQ(w.deviceBtn[23]->Caption(), N("IN24"));
  w.catBtn[4]->click();  // P30: next page from 0 is 6
  w.DownBtn.click();
  EXPECT_EQ(w.pageOffset, 6);
  w.UpBtn.click();
  EXPECT_EQ(w.pageOffset, 0);
  w.catBtn[5]->click();  // ONE: its entry at once
  EXPECT_EQ(w.SrcLabel.Caption(), N("IN30"));
  w.takeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {30}, {0}}));
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
