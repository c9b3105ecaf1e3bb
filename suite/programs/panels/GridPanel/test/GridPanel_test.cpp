// The X-Y panel over the real servers on the panels' fixture sets: categories, the preset
// cycle of takes and swaps (switches captured on the request group), the tiles' status
// labels and paging.
#include "suite/programs/panels/GridPanel/SPGridForm.h"

#include <gtest/gtest.h>

#include "suite/programs/panels/testing/PanelProgramFixture.h"

namespace suite::testing {
namespace {

using panels::SPGridForm;
namespace colour = panels::colour;

class GridPanel : public PanelProgramFixture<SPGridForm> {
 protected:
  SPGridForm& up() { return PanelProgramFixture::up("0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n", SPGridForm::kPage); }
};

TEST_F(GridPanel, TheFirstDestinationIsSelectedAndEmptyCategoriesGetNoButton) {
  auto& w = up();
  EXPECT_EQ(w.SrcCatBtn[0]->Caption(), N("CAMS"));
  EXPECT_EQ(w.SrcCatBtn[1]->Caption(), N("VTRS")) << "TEST has no entries";
  EXPECT_EQ(w.SrcCatBtn[2]->Caption(), N("MORE"));
  EXPECT_FALSE(w.SrcCatBtn[3]->Visible());
  EXPECT_EQ(w.DstCatBtn[0]->ForeColor(), colour::Yellow);
  EXPECT_EQ(w.DstLabel.Caption(), N("PGM"));
  EXPECT_EQ(w.DstLabel.Tag(), "0");
  EXPECT_EQ(w.selectedDst, 0);
  EXPECT_TRUE(w.SSSplitter1[1]->Visible());
  EXPECT_FALSE(w.SSSplitter1[2]->Visible());
  EXPECT_FALSE(w.SrcBtn[0]->Visible()) << "no source category chosen";
  // The tile of MON1 follows its source on its first level.
  status(1, 0, 2, 1);
  EXPECT_EQ(w.lblButton[1]->Caption(), N("VTR1"));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(GridPanel, ATakeMakesTheReplacedSourceThePresetSoASecondTakeSwapsBack) {
  auto& w = up();
  status(0, 0, 1, 1);  // PGM carries CAM2 on VIDEO and AUDIOL; AUDIOR reported nothing
  status(0, 1, 1, 1);
  w.SrcCatBtn[2]->click();  // MORE: its one entry at once
  EXPECT_EQ(w.SrcPresetLabel.Caption(), N("GFX"));
  EXPECT_EQ(w.SrcBtn[0]->ForeColor(), colour::Yellow);
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {7, 7, 7}, {0, 1, 2}}));
  EXPECT_TRUE(w.takeDone);
  EXPECT_EQ(w.SrcPresetLabel.Caption(), N("CAM2"));
  EXPECT_EQ(w.SrcPresetLabel.Tag(), "1");
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {1, 1}, {0, 1}})) << "the level without a reported source is left out";

  // After a take another destination starts without a preset.
  w.DstBtn[1]->click();
  EXPECT_EQ(w.SrcPresetLabel.Caption(), "");
  w.TakeBtn.click();
  w.SrcCatBtn[0]->click();
  w.SrcBtn[3]->click();  // CAM4 (6) on MON1
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{1, {6, 6, 6}, {0, 1, 2}})) << "the take without a preset sent nothing";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(GridPanel, AnotherSourceCategoryKeepsThePresetTextButTakeSendsNothing) {
  auto& w = up();
  w.SrcCatBtn[0]->click();
  w.SrcBtn[2]->click();  // CAM3
  w.SrcCatBtn[1]->click();
  EXPECT_EQ(w.SrcPresetLabel.Caption(), N("CAM3"));
  EXPECT_EQ(w.selectedSrc, -1);
  w.TakeBtn.click();
  EXPECT_TRUE(w.takeDone);
  // Another destination category: no destination is selected, so Take sends nothing either.
  w.SrcBtn[0]->click();  // VTR1
  w.DstCatBtn[1]->click();
  EXPECT_EQ(w.selectedDst, -1);
  EXPECT_EQ(w.DstLabel.Caption(), N("PGM"));
  w.TakeBtn.click();
  EXPECT_TRUE(w.takeDone);
  // A destination chosen while a source is selected gets it on its own level set.
  w.SrcCatBtn[0]->click();
  w.SrcBtn[2]->click();  // CAM3
  w.DstBtn[1]->click();  // MON3, level set VONLY
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{3, {5}, {0}})) << "the takes before sent nothing";
  EXPECT_EQ(ui_.verify(), "");
}

using GridPanelPages = PanelPagesFixture<SPGridForm>;

TEST_F(GridPanelPages, FifteenCategoriesAtMostAndPagesOfTwelve) {
  auto& w = upOnPages(SPGridForm::kPage);
  EXPECT_EQ(w.SrcCatBtn[5]->Caption(), N("ONE"));
  EXPECT_EQ(w.SrcCatBtn[6]->Caption(), N("C01")) << "EMPTY has no button";
  EXPECT_EQ(w.SrcCatBtn[14]->Caption(), N("C09")) << "the 16th category with entries is not offered";
  w.SrcCatBtn[0]->click();  // 12 entries
  EXPECT_TRUE(w.SrcBtn[11]->Visible());
  for (auto* b : {&w.srcTopBtn, &w.SrcUpBtn, &w.SrcDownBtn, &w.srcBottomBtn}) EXPECT_FALSE(b->Visible()) << b->Name();
  w.SrcCatBtn[1]->click();  // 13 entries
  EXPECT_TRUE(w.SrcDownBtn.Visible());
  w.SrcDownBtn.click();
  EXPECT_EQ(w.firstSrc, 1);
  EXPECT_EQ(w.SrcBtn[0]->Caption(), N("IN13"));
  EXPECT_EQ(w.SrcBtn[11]->Caption(), N("IN24"));
  EXPECT_FALSE(w.SrcDownBtn.Visible());
  EXPECT_TRUE(w.SrcUpBtn.Visible());
  w.SrcUpBtn.click();
  EXPECT_EQ(w.firstSrc, 0);
  w.SrcCatBtn[5]->click();  // ONE: its entry is the preset at once
  EXPECT_EQ(w.SrcPresetLabel.Caption(), N("IN30"));
  w.DstDownBtn.click();  // D24: the last page of 12
  EXPECT_EQ(w.firstDst, 12);
  w.dstBottomBtn.click();
  EXPECT_EQ(w.firstDst, 12);
  w.DstCatBtn[1]->click();  // a one-entry destination category selects it at once
  EXPECT_EQ(w.DstLabel.Caption(), N("OUT24"));
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{24, {30}, {0}}));
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
