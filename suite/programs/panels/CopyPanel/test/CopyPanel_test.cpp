// The dubs panel over the real servers on the panels' fixture sets: one request per dub on
// its own level set, in output-set order; the preset display; hold and clear; paging.
#include "suite/programs/panels/CopyPanel/SPCopyForm.h"

#include <gtest/gtest.h>

#include "suite/programs/panels/testing/PanelProgramFixture.h"

namespace suite::testing {
namespace {

using panels::SPCopyForm;
namespace colour = panels::colour;

using CopyPanel = PanelProgramFixture<SPCopyForm>;

TEST_F(CopyPanel, OneTakeSendsTheSourceToEveryDubInOutputSetOrder) {
  auto& w = up();
  EXPECT_TRUE(w.dstInDubs[0]) << "the first destination starts as a dub";
  EXPECT_EQ(w.DstLabel.Caption(), N("PGM"));
  EXPECT_EQ(w.SrcCatBtn[1]->Caption(), N("VTRS")) << "TEST has no entries";
  EXPECT_FALSE(w.SrcBtn[0]->Visible());
  w.DestBtn[3]->click();  // MON3 (VONLY), then MON1
  w.DestBtn[1]->click();
  EXPECT_EQ(w.DstLabel.Caption(), N("MON1")) << "the last chosen dub is shown";
  EXPECT_EQ(w.DestBtn[3]->ForeColor(), colour::Yellow);
  w.SrcCatBtn[2]->click();  // MORE: GFX at once
  EXPECT_EQ(w.presetSrcLabel.Caption(), N("GFX"));
  EXPECT_EQ(w.presetSrcLabel.Tag(), "7");
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {7, 7, 7}, {0, 1, 2}}));
  EXPECT_EQ(next(), (Switch{1, {7, 7, 7}, {0, 1, 2}}));
  EXPECT_EQ(next(), (Switch{3, {7}, {0}}));
  EXPECT_EQ(w.presetSrcLabel.Caption(), "");
  EXPECT_EQ(w.presetSrcLabel.Tag(), "-1");
  w.TakeBtn.click();  // right after: nothing
  EXPECT_TRUE(w.dstInDubs[3]) << "the dubs stay chosen";

  // A source, then another category: the display keeps it, Take sends nothing and empties it.
  w.SrcCatBtn[0]->click();
  w.SrcBtn[1]->click();  // CAM2
  w.SrcCatBtn[1]->click();
  EXPECT_EQ(w.presetSrcLabel.Caption(), N("CAM2"));
  w.TakeBtn.click();
  EXPECT_EQ(w.presetSrcLabel.Caption(), "");
  w.SrcBtn[0]->click();  // VTR1 (2)
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {2, 2, 2}, {0, 1, 2}})) << "the takes before sent nothing";
  EXPECT_EQ(next(), (Switch{1, {2, 2, 2}, {0, 1, 2}}));
  EXPECT_EQ(next(), (Switch{3, {2}, {0}}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(CopyPanel, HoldFreezesTheDubsAndClearKeepsTheStatusBinding) {
  auto& w = up();
  w.DestBtn[0]->click();  // the only dub removed: still shown
  EXPECT_EQ(w.DubList.ListCount(), 0);
  EXPECT_EQ(w.DstLabel.Caption(), N("PGM"));
  EXPECT_EQ(w.DestBtn[0]->ForeColor(), colour::Black);
  w.SrcCatBtn[2]->click();
  w.TakeBtn.click();  // no dub: nothing, the display emptied
  EXPECT_EQ(w.presetSrcLabel.Caption(), "");

  w.DestBtn[1]->click();
  w.HoldBtn.click();
  EXPECT_EQ(w.HoldBtn.ForeColor(), colour::Red);
  EXPECT_EQ(w.DstLabel.Caption(), "DUB");
  w.DestBtn[2]->click();
  EXPECT_FALSE(w.dstInDubs[2]) << "held";
  w.ClearBtn.click();
  EXPECT_EQ(w.HoldBtn.ForeColor(), colour::White);
  EXPECT_FALSE(w.dstInDubs[1]);
  EXPECT_EQ(w.DstLabel.Caption(), "");
  EXPECT_EQ(w.CurrentSrcLabel.Caption(), "");
  status(1, 0, 3, 1);  // MON1, the last shown, now carries VTR2
  EXPECT_EQ(w.CurrentSrcLabel.Caption(), N("VTR2"));
  EXPECT_EQ(ui_.verify(), "");
}

using CopyPanelPages = PanelPagesFixture<SPCopyForm>;

TEST_F(CopyPanelPages, TwelveCategoriesAndPagesOfTwelveSourcesAndTwentyOneDestinations) {
  auto& w = upOnPages();
  EXPECT_EQ(w.SrcCatBtn[11]->Caption(), N("C06")) << "twelve of the sixteen with entries";
  w.SrcCatBtn[4]->click();  // P30
  EXPECT_TRUE(w.SrcDownBtn.Visible());
  w.SrcDownBtn.click();
  EXPECT_EQ(w.firstSrc, 12);
  EXPECT_EQ(w.SrcBtn[0]->Caption(), N("IN12"));
  w.SrcDownBtn.click();
  EXPECT_EQ(w.firstSrc, 18);
  EXPECT_EQ(w.SrcBtn[11]->Caption(), N("IN29"));
  EXPECT_FALSE(w.SrcDownBtn.Visible());
  w.srcTopBtn.click();
  w.srcBottomBtn.click();
  EXPECT_EQ(w.firstSrc, 18);
  w.SrcUpBtn.click();
  EXPECT_EQ(w.firstSrc, 6);

  // 25 destinations: page down to 21, lowered to the last page of 21 (4..24).
  EXPECT_TRUE(w.DstDownBtn.Visible());
  w.DstDownBtn.click();
  EXPECT_EQ(w.firstDst, 4);
  EXPECT_EQ(w.DestBtn[20]->Caption(), N("OUT24"));
  EXPECT_FALSE(w.DstDownBtn.Visible());
  w.DstUpBtn.click();
  EXPECT_EQ(w.firstDst, 0);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
