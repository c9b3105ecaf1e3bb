// The salvo panel over the real servers on the panels' fixture sets: normal takes, salvos,
// the salvo list's buttons, paging, and the salvo memories in SALVOMEM.DAT.
#include "suite/programs/panels/TwinPanel/SPTwinForm.h"

#include <gtest/gtest.h>

#include "suite/programs/panels/testing/PanelProgramFixture.h"

namespace suite::testing {
namespace {

using panels::SPTwinForm;
namespace colour = panels::colour;

class TwinPanel : public PanelProgramFixture<SPTwinForm> {
 protected:
  // A source, then destinations, by button.
  void pair(SPTwinForm& w, int source, std::initializer_list<int> destinations) {
    w.srcBtn[source]->click();
    for (int d : destinations) w.dstBtn[d]->click();
  }
  std::vector<std::string> listed(const SPTwinForm& w) {
    std::vector<std::string> v;
    for (int i = 0; i < w.list.ListCount(); ++i) v.push_back(w.list.List(i));
    return v;
  }
  std::string memoryFile() { return readFile(folder_ / "SALVOMEM.DAT"); }
  // A second panel of the same working folder: what it reads of the memories.
  std::unique_ptr<panels::PanelProgram<SPTwinForm>> reopened() {
    auto p = std::make_unique<panels::PanelProgram<SPTwinForm>>(folder_, launcher_, [] {});
    p->panel.Load();
    return p;
  }
};

TEST_F(TwinPanel, ANormalTakeSendsTheSourceToEachChosenDestinationOnItsOwnLevelSet) {
  auto& w = up();
  EXPECT_TRUE(w.dstSelected[0]) << "the first destination starts chosen";
  EXPECT_EQ(w.dstBtn[0]->ForeColor(), colour::Yellow);
  EXPECT_EQ(w.dstBtn[0]->Caption(), N("PGM"));
  EXPECT_FALSE(w.srcBtn[8]->Visible());
  for (auto* b : {&w.srcTopBtn, &w.SrcUpBtn, &w.SrcDownBtn, &w.srcBottomBtn, &w.DstDownBtn})
    EXPECT_FALSE(b->Visible()) << b->Name();
  pair(w, 2, {3});  // CAM3 (input 5) to PGM and MON3 (VONLY)
  EXPECT_EQ(w.srcBtn[2]->ForeColor(), colour::Yellow);
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {5, 5, 5}, {0, 1, 2}}));
  EXPECT_EQ(next(), (Switch{3, {5}, {0}}));
  EXPECT_EQ(w.selectedSrc, -1);
  EXPECT_EQ(w.dstSelected, std::vector<bool>(5, false));
  EXPECT_EQ(w.srcBtn[2]->ForeColor(), colour::Black);

  // A source but no destination: the source is cleared and nothing is sent.
  w.srcBtn[1]->click();
  w.TakeBtn.click();
  EXPECT_EQ(w.selectedSrc, -1);
  pair(w, 0, {1});
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{1, {0, 0, 0}, {0, 1, 2}})) << "the take before sent nothing";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TwinPanel, ASalvoIsTakenWholeInListOrderAndStaysForTheNextTake) {
  auto& w = up();
  w.salvoBtn.click();
  EXPECT_EQ(w.salvoBtn.ForeColor(), colour::Red);
  EXPECT_TRUE(w.salvoFrame.Visible());
  EXPECT_EQ(w.dstBtn[0]->ForeColor(), colour::Black) << "salvo mode shows the salvo's destinations";
  w.TakeBtn.click();  // an empty salvo sends nothing
  w.dstBtn[2]->click();  // no source: nothing
  EXPECT_EQ(w.list.ListCount(), 0);
  pair(w, 1, {4, 1});  // CAM2 to PVW, MON1
  pair(w, 7, {2});     // GFX to MON2
  EXPECT_EQ(listed(w), (std::vector<std::string>{"CAM2->PVW", "CAM2->MON1", "GFX->MON2"}));
  EXPECT_EQ(w.dstBtn[4]->ForeColor(), colour::Yellow);
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{4, {1}, {0}})) << "the empty salvo's Take sent nothing";
  EXPECT_EQ(next(), (Switch{1, {1, 1, 1}, {0, 1, 2}}));
  EXPECT_EQ(next(), (Switch{2, {7, 7, 7}, {0, 1, 2}}));
  EXPECT_EQ(w.list.ListCount(), 3);

  // A second click on a destination with an entry removes it, whichever entry is highlighted.
  w.listDownBtn.click();
  EXPECT_EQ(w.list.ListIndex(), 0);
  w.dstBtn[1]->click();
  EXPECT_EQ(listed(w), (std::vector<std::string>{"CAM2->PVW", "GFX->MON2"}));
  EXPECT_FALSE(w.dstInSalvo[1]);

  // Normal mode shows its own choice and keeps the salvo; salvo mode shows it again.
  w.salvoBtn.click();
  EXPECT_FALSE(w.salvoFrame.Visible());
  EXPECT_EQ(w.dstBtn[0]->ForeColor(), colour::Yellow);
  EXPECT_EQ(w.dstBtn[4]->ForeColor(), colour::Black);
  w.salvoBtn.click();
  EXPECT_EQ(w.list.ListCount(), 2);
  EXPECT_EQ(w.dstBtn[4]->ForeColor(), colour::Yellow);
  EXPECT_EQ(w.dstBtn[0]->ForeColor(), colour::Black);
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{4, {1}, {0}}));
  EXPECT_EQ(next(), (Switch{2, {7, 7, 7}, {0, 1, 2}}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TwinPanel, TheListButtonsMoveTheHighlightAndDeleteTheHighlightedEntry) {
  auto& w = up();
  w.salvoBtn.click();
  w.listUpBtn.click();
  EXPECT_EQ(w.list.ListIndex(), -1) << "an empty list highlights nothing";
  pair(w, 0, {1, 2});
  w.listUpBtn.click();
  EXPECT_EQ(w.list.ListIndex(), 1) << "up with nothing highlighted: the last";
  w.listDownBtn.click();
  EXPECT_EQ(w.list.ListIndex(), 1) << "not beyond the last";
  w.listUpBtn.click();
  w.listUpBtn.click();
  EXPECT_EQ(w.list.ListIndex(), 0);
  w.clearListBtn.click();
  EXPECT_EQ(w.list.ListIndex(), -1);
  EXPECT_EQ(w.list.ListCount(), 2);
  w.listUpBtn.click();
  w.deleteBtn.click();  // the last of two: the first is highlighted
  EXPECT_EQ(w.list.ListCount(), 1);
  EXPECT_EQ(w.list.ListIndex(), 0);
  EXPECT_FALSE(w.dstInSalvo[2]);
  EXPECT_EQ(w.dstBtn[2]->ForeColor(), colour::Black);
  w.deleteBtn.click();  // the only one: nothing highlighted
  EXPECT_EQ(w.list.ListCount(), 0);
  EXPECT_EQ(w.list.ListIndex(), -1);
  w.deleteBtn.click();
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TwinPanel, MemoriesStoreRecallAndReadBackFromTheirFile) {
  auto& w = up();
  ASSERT_FALSE(std::filesystem::exists(folder_ / "SALVOMEM.DAT"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w.NumText[i]->Text(), "<Not Assigned>") << "a missing file: unassigned";

  // An empty list into memory 1: its default name, no entries; the panel is then in salvo mode.
  w.MemBtn.click();
  EXPECT_TRUE(w.MemFrame.Visible());
  EXPECT_FALSE(w.salvoFrame.Visible()) << "the memory group takes its place";
  EXPECT_EQ(w.NumBtn[0]->ForeColor(), colour::Yellow);
  EXPECT_EQ(w.StoreRecallBtn.Caption(), "Store");
  w.StoreRecallBtn.click();
  EXPECT_FALSE(w.MemFrame.Visible());
  EXPECT_TRUE(w.salvoMode);
  EXPECT_TRUE(w.salvoFrame.Visible());
  EXPECT_EQ(w.NumText[0]->Text(), "Salvo  1");
  EXPECT_EQ(memoryFile(), "Salvo  1\r\n<Not Assigned>\r\n<Not Assigned>\r\n<Not Assigned>\r\n");

  // A salvo into memory 2 under a typed name ("*" first is refused by the box).
  pair(w, 1, {4, 1});
  w.MemBtn.click();
  w.NumBtn[1]->click();
  w.NumText[1]->SetText("*x");
  EXPECT_EQ(w.NumText[1]->Text(), "<Not Assigned>");
  w.NumText[1]->SetText(" \tNews");
  w.StoreRecallBtn.click();
  EXPECT_EQ(memoryFile(),
            "Salvo  1\r\n \tNews\r\n\t* 1 -> 4\r\n\t* 1 -> 1\r\n<Not Assigned>\r\n<Not Assigned>\r\n");

  // Recall of memory 1 (assigned: Recall) empties the list and every selection.
  w.salvoBtn.click();  // normal mode with a choice
  w.srcBtn[3]->click();
  w.MemBtn.click();
  EXPECT_EQ(w.StoreRecallBtn.Caption(), "Recall");
  EXPECT_EQ(w.ClearMemBtn.ForeColor(), colour::Yellow);
  w.StoreRecallBtn.click();
  EXPECT_EQ(w.list.ListCount(), 0);
  EXPECT_EQ(w.selectedSrc, -1);
  EXPECT_EQ(w.dstSelected, std::vector<bool>(5, false));
  EXPECT_TRUE(w.salvoMode);

  // Recall of memory 2 rebuilds the list from the set's names; Take sends it as stored.
  w.MemBtn.click();
  w.NumBtn[1]->click();
  w.StoreRecallBtn.click();
  EXPECT_EQ(w.list.ListCount(), 2);
  EXPECT_EQ(w.list.List(0), "CAM2->PVW");
  EXPECT_TRUE(w.dstInSalvo[4]);
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{4, {1}, {0}}));
  EXPECT_EQ(next(), (Switch{1, {1, 1, 1}, {0, 1, 2}}));

  // Clear makes memory 1 unassigned; its entries go with the next save (Back).
  w.MemBtn.click();
  w.NumBtn[1]->click();
  w.ClearMemBtn.click();
  EXPECT_EQ(w.NumText[1]->Text(), "<Not Assigned>");
  EXPECT_EQ(w.StoreRecallBtn.Caption(), "Store");
  EXPECT_NE(memoryFile().find("News"), std::string::npos) << "nothing written at once";
  w.backBtn.click();
  EXPECT_EQ(memoryFile(), "Salvo  1\r\n<Not Assigned>\r\n<Not Assigned>\r\n<Not Assigned>\r\n");
  EXPECT_TRUE(launcherStarted());
  EXPECT_FALSE(program_->backgnd.Loaded());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TwinPanel, AReloadDropsLeadingBlanksAndAFileThatCannotBeReadGivesEmptyMemories) {
  std::ofstream(folder_ / "SALVOMEM.DAT", std::ios::binary)
      << " \tNews\r\n\t* 7 -> 15\r\n\t* 1 -> 4\r\n\t* x -> 1\r\nOther\r\n";
  auto p = reopened();
  EXPECT_EQ(p->panel.NumText[0]->Text(), "News");
  EXPECT_EQ(p->panel.salvoMemories[0].entries, (std::vector<panels::SalvoMemoryEntry>{{7, 15}, {1, 4}}));
  EXPECT_EQ(p->panel.NumText[1]->Text(), "Other");
  EXPECT_EQ(p->panel.NumText[2]->Text(), "<Not Assigned>");
  p.reset();

  // An entry whose output the set lacks (15) is recalled and taken as stored: the router
  // control refuses it (no such output), and the refusal is passed over for the next entry.
  auto& w = up();
  w.MemBtn.click();
  w.StoreRecallBtn.click();
  ASSERT_EQ(w.list.ListCount(), 2);
  EXPECT_EQ(w.list.List(0), "GFX->");
  EXPECT_EQ(w.salvoList[0].input, 7);
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{4, {1}, {0}}));
  program_.reset();

  std::filesystem::remove(folder_ / "SALVOMEM.DAT");
  std::filesystem::create_directory(folder_ / "SALVOMEM.DAT");  // there, but no file to read
  auto q = reopened();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q->panel.NumText[i]->Text(), "") << i;
  // A store that cannot be written says so.
  ui_.expectMessageBox("Could not write the salvo memories", platform::ui::Answer::Ok);
  EXPECT_FALSE(q->panel.SaveSalvoMemories());
  EXPECT_EQ(ui_.verify(), "");
}

using TwinPanelPages = PanelPagesFixture<SPTwinForm>;

TEST_F(TwinPanelPages, TwentyFiveDestinationsPageByOneAndAScrolledAwaySourceIsStillUsed) {
  auto& w = upOnPages();
  ASSERT_EQ(w.core().OutputCount, 25);
  EXPECT_FALSE(w.dstTopBtn.Visible());
  EXPECT_TRUE(w.DstDownBtn.Visible());
  EXPECT_TRUE(w.dstBottomBtn.Visible());
  w.DstDownBtn.click();
  EXPECT_EQ(w.firstDst, 1);
  EXPECT_EQ(w.dstBtn[0]->Caption(), N("OUT01"));
  EXPECT_EQ(w.dstBtn[23]->Caption(), N("OUT24"));
  EXPECT_FALSE(w.DstDownBtn.Visible());
  EXPECT_TRUE(w.DstUpBtn.Visible());
  w.DstUpBtn.click();
  EXPECT_EQ(w.firstDst, 0);

  w.srcBtn[5]->click();  // input 5, then scrolled away
  w.SrcDownBtn.click();
  EXPECT_EQ(w.firstSrc, 24);
  EXPECT_EQ(w.srcBtn[5]->ForeColor(), colour::Black);
  w.srcBottomBtn.click();
  EXPECT_EQ(w.firstSrc, w.core().InputCount - 24);
  w.TakeBtn.click();
  EXPECT_EQ(next(), (Switch{0, {5}, {0}}));
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
