// The full-function panel through its start over the real servers on the panels' fixture set:
// the hand-over to the launcher, the window's first destination, source choice level by level,
// takes (captured on the request group), audio modes, presets, memories and the backdrop's
// end at a set change.
#include "suite/programs/panels/WidePanel/WidePanelStart.h"

#include <gtest/gtest.h>

#include <fstream>

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {
namespace {

using panels::PCLEVELForm;
using panels::WidePanelProgram;
namespace colour = panels::colour;

std::string N(const std::string& name) {
  return name + std::string(8 - name.size(), ' ');
}
std::vector<int> Inputs(const Request& r) {
  std::vector<int> v;
  for (const auto& s : r.switches) v.push_back(s.input);
  return v;
}
std::vector<int> Levels(const Request& r) {
  std::vector<int> v;
  for (const auto& s : r.switches) v.push_back(s.level);
  return v;
}

class WidePanel : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    launcher_ = root_ / "bin";
    std::filesystem::create_directories(launcher_);
    std::ofstream(launcher_ / "KeyPanel") << "#!/bin/sh\npwd > \"$0.started\"\n";
    std::filesystem::permissions(launcher_ / "KeyPanel", std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    program_.reset();
    PanelFixture::TearDown();
  }
  WidePanelProgram& start(bool withSets = true) {
    if (withSets)
      writeSets("0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n");
    program_ = std::make_unique<WidePanelProgram>(folder_, launcher_, [this] { ++ended_; });
    return *program_;
  }
  PCLEVELForm& up() {
    auto& p = start();
    // The first activation is the window coming up (step 11 shows it once more).
    p.panel.on.Activate.connect([&] {
      if (++activations_ == 1)
        pleaseWaitShown_ = p.pleaseWaitForm.Visible();
    });
    EXPECT_TRUE(p.Start());
    auto& rs = p.core.router()->RouterStatus;
    rs.on.RouterStatusChanged.connect([this](auto...) { ++events_; });
    rs.on.SwitchResponse.connect([this](auto...) { ++responses_; });
    return p.panel;
  }
  // A source entry: its category button, then its entry button, in Source mode.
  void source(PCLEVELForm& w, int category, int entry) {
    w.ChangeSrcBtn.click();
    w.catBtn[category]->click();
    w.deviceBtn[entry]->click();
  }
  std::filesystem::path launcher_;
  std::unique_ptr<WidePanelProgram> program_;
  bool pleaseWaitShown_ = false;
  int activations_ = 0;
};

TEST_F(WidePanel, WithoutAChoiceTheLauncherStartsFromTheProgramFolderAndThePanelEnds) {
  auto& p = start(false);
  EXPECT_FALSE(p.Start());
  EXPECT_FALSE(p.panel.Visible());
  EXPECT_FALSE(p.backgnd.Loaded());
  EXPECT_EQ(p.core.router(), nullptr);
  // The stand-in records its start in the working folder the panel gave it.
  const auto started = launcher_ / "KeyPanel.started";
  ASSERT_TRUE(runUntilOutside([&] { return std::filesystem::exists(started) && !readFile(started).empty(); }));
  EXPECT_EQ(readFile(started), std::filesystem::current_path().string() + "\n");
}

TEST_F(WidePanel, TheWindowComesUpBehindThePleaseWaitNoticeOnTheFirstDestination) {
  auto& w = up();
  EXPECT_TRUE(pleaseWaitShown_);
  EXPECT_FALSE(program_->pleaseWaitForm.Visible());
  EXPECT_TRUE(w.Visible());
  EXPECT_FALSE(program_->configMgrForm.Visible());
  EXPECT_EQ(w.selectMode, PCLEVELForm::SelectMode::Destination);
  EXPECT_EQ(w.ChangeDstBtn.ForeColor(), colour::Yellow);
  EXPECT_EQ(w.DstLabel.Caption(), N("PGM"));
  EXPECT_EQ(w.DstLabel.Tag(), "0");
  EXPECT_EQ(w.CatFrame.Caption(), "Destination Categories");
  EXPECT_EQ(w.catBtn[1]->Caption(), N("MONS"));
  EXPECT_FALSE(w.catBtn[2]->Visible());
  EXPECT_TRUE(w.levelsFrame.Visible());
  EXPECT_EQ(w.levelsFrame.Caption(), "Levels (3 Total)");
  EXPECT_EQ(w.levelBtn[1]->Caption(), N("AUDL").substr(0, 4));
  EXPECT_FALSE(w.SSSplitterLevel[3]->Visible());
  EXPECT_FALSE(w.memBtn.Enabled());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(WidePanel, BackClosesEveryWindowAndStartsTheLauncher) {
  auto& w = up();
  w.backBtn.click();
  EXPECT_EQ(program_->core.router()->statusCookie, -1);
  EXPECT_FALSE(program_->configMgrForm.Loaded());
  EXPECT_FALSE(w.Loaded());
  EXPECT_FALSE(program_->backgnd.Loaded());
  const auto started = launcher_ / "KeyPanel.started";
  ASSERT_TRUE(runUntilOutside([&] { return std::filesystem::exists(started) && !readFile(started).empty(); }));
  EXPECT_EQ(ui_.verify(), "");
}

// Destination carrying A, choice B on all levels: Take sends B; the choice is then A, and a
// second Take sends A back.
TEST_F(WidePanel, ATakeSwapsTheChoiceWithTheDestinationsSources) {
  auto& w = up();
  for (std::uint16_t level = 0; level < 3; ++level) status(0, level, 1, 1);  // PGM: CAM2
  source(w, 0, 2);                                                           // CAMS: CAM3
  EXPECT_EQ(w.levelSrc, (std::vector<std::int16_t>{5, 5, 5, -1}));
  EXPECT_EQ(w.SrcLabel.Caption(), N("CAM3"));
  EXPECT_EQ(w.SrcLabel.ForeColor(), colour::Green);
  EXPECT_EQ(w.DeviceFrame.Caption(), "Source Entries: Change All Levels");
  w.takeBtn.click();
  Request r = nextRequest();
  EXPECT_EQ(Inputs(r), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(Levels(r), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(r.switches[0].output, 0);
  EXPECT_EQ(w.SrcLabel.Caption(), N("CAM2"));
  EXPECT_TRUE(w.takeDone);
  w.takeBtn.click();
  EXPECT_EQ(Inputs(nextRequest()), (std::vector<int>{1, 1, 1}));
}

TEST_F(WidePanel, PickedLevelsTakeTheNextSourceAlone) {
  auto& w = up();
  for (std::uint16_t level = 0; level < 3; ++level) status(0, level, 1, 1);
  w.ChangeSrcBtn.click();
  w.levelBtn[0]->click();
  w.levelBtn[2]->click();
  EXPECT_EQ(w.DeviceFrame.Caption(), "Source Entries: Change Selected Levels");
  w.catBtn[1]->click();  // VTRS (the empty TEST category has no button)
  w.deviceBtn[0]->click();
  EXPECT_EQ(w.levelSrc, (std::vector<std::int16_t>{2, -1, 2, -1}));
  EXPECT_TRUE(w.AllLevelsKept());
  EXPECT_EQ(w.DeviceFrame.Caption(), "Source Entries: Change All Levels");
  // The highlighted entry is red: the levels hold different sources, level 0 one of them.
  EXPECT_EQ(w.deviceBtn[0]->ForeColor(), colour::Red);
  w.takeBtn.click();
  Request r = nextRequest();
  EXPECT_EQ(Levels(r), (std::vector<int>{0, 2}));
  EXPECT_EQ(Inputs(r), (std::vector<int>{2, 2}));
  EXPECT_EQ(w.levelSrc, (std::vector<std::int16_t>{1, 1, 1, -1}));
  w.takeBtn.click();
  EXPECT_EQ(Levels(nextRequest()), (std::vector<int>{0, 1, 2}));
  // A picked level clicked again gets its source back.
  w.levelBtn[1]->click();
  EXPECT_EQ(w.levelSrc[1], -1);
  w.levelBtn[1]->click();
  EXPECT_EQ(w.levelSrc[1], 1);
}

TEST_F(WidePanel, AnEmptyPresetLabelTakesNothingAndAnAudioTakeSendsTheModes) {
  auto& w = up();
  w.ChangeSrcBtn.click();
  w.takeBtn.click();
  EXPECT_EQ(w.DeviceFrame.Caption(), "Source Entries: Change All Levels");
  source(w, 0, 1);  // CAM2
  w.audioModeBtn.click();
  EXPECT_TRUE(w.audioModeOn);
  EXPECT_EQ(w.audioModeState, 1);
  EXPECT_EQ(w.audioModeBtn.ForeColor(), colour::Red);
  EXPECT_EQ(w.levelLabel[0]->Caption(), "");  // the video level takes no mode
  EXPECT_EQ(w.levelLabel[1]->Caption(), "NORMAL");
  w.catBtn[0]->click();  // inert in audio mode
  w.levelBtn[1]->click();
  EXPECT_EQ(w.levelLabel[1]->Caption(), "MIX");
  w.levelBtn[2]->click();
  w.levelBtn[2]->click();
  EXPECT_EQ(w.levelLabel[2]->Caption(), "REVERSE");
  w.takeBtn.click();
  Request r = nextRequest();
  std::vector<int> modes;
  for (const auto& s : r.switches) modes.push_back(s.mode);
  EXPECT_EQ(modes, (std::vector<int>{1, 6, 5}));
  EXPECT_EQ(Inputs(r), (std::vector<int>{1, 1, 1}));
  EXPECT_FALSE(w.audioModeOn);
  // Clear All in audio mode: audio mode ends, no level holds a choice.
  source(w, 0, 0);
  w.audioModeBtn.click();
  w.clearAllBtn.click();
  EXPECT_FALSE(w.audioModeOn);
  EXPECT_EQ(w.levelSrc, (std::vector<std::int16_t>{-1, -1, -1, -1}));
  EXPECT_EQ(w.SrcLabel.Caption(), "");
}

TEST_F(WidePanel, PresetsKeepTheirColoursArmingAndDirectTakes) {
  auto& w = up();
  source(w, 0, 3);  // CAM4 on all levels
  w.presetsBtn.click();
  EXPECT_TRUE(w.presetsFrame.Visible());
  EXPECT_EQ(w.presetBtn[0]->ForeColor(), colour::Yellow) << "an empty preset under a named level set";
  w.loadBtn.click();
  EXPECT_EQ(w.loadBtn.ForeColor(), colour::Yellow);
  w.unloadBtn.click();  // arms Unload, disarms Load
  EXPECT_EQ(w.presetAction, PCLEVELForm::PresetAction::Unload);
  w.unloadBtn.click();
  EXPECT_EQ(w.presetAction, PCLEVELForm::PresetAction::None);
  w.loadBtn.click();
  w.presetBtn[0]->click();
  EXPECT_EQ(w.presetBtn[0]->Caption(), N("CAM4"));
  EXPECT_EQ(w.presetBtn[0]->ForeColor(), colour::Black);
  EXPECT_EQ(w.presetAction, PCLEVELForm::PresetAction::None);
  // One level of another source: red.
  w.levelBtn[1]->click();
  w.catBtn[1]->click();
  w.deviceBtn[1]->click();  // VTRS: VTR2 on AUDL only
  w.loadBtn.click();
  w.presetBtn[1]->click();
  EXPECT_EQ(w.presetBtn[1]->ForeColor(), colour::Red);
  // A direct take sends what the preset holds; an empty one nothing (a beep).
  w.presetBtn[1]->click();
  Request r = nextRequest();
  EXPECT_EQ(Inputs(r), (std::vector<int>{6, 3, 6}));
  w.presetBtn[5]->click();
  EXPECT_EQ(ui_.beeps(), 1);
  // Another level set: the presets loaded under the old one turn yellow, and still take.
  w.ChangeDstBtn.click();
  w.catBtn[1]->click();
  w.deviceBtn[2]->click();  // PVW (VONLY)
  EXPECT_EQ(w.numLevels, 1);
  EXPECT_EQ(w.presetBtn[0]->ForeColor(), colour::Yellow);
  w.presetBtn[0]->click();
  r = nextRequest();
  EXPECT_EQ(Levels(r), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(r.switches[0].output, 4);
}

TEST_F(WidePanel, MemoriesStoreRecallAndRefuseAFileOfAnotherSet) {
  auto& w = up();
  source(w, 0, 0);  // CAM1
  w.presetsBtn.click();
  w.loadBtn.click();
  w.presetBtn[3]->click();
  // A file written for two levels in memory 2; memory 4 cannot be written.
  panels::Presets two;
  for (auto& p : two) p.sources = {-1, -1};
  two[0] = {"CAM2", "stereo", {1, 1}};
  std::ofstream(folder_ / "FullMem2.DAT", std::ios::binary) << panels::WriteMemoryFile("Old", two);
  std::filesystem::create_directories(folder_ / "FullMem4.DAT.new");

  w.memBtn.click();
  EXPECT_TRUE(w.MemFrame.Visible());
  EXPECT_FALSE(w.presetsModeOn);
  EXPECT_FALSE(w.levelsFrame.Visible());
  EXPECT_EQ(w.selectedMemory, 1);
  EXPECT_EQ(w.NumBtn[0]->ForeColor(), colour::Yellow);
  EXPECT_EQ(w.NumText[0]->Text(), "<Not Assigned>");
  EXPECT_EQ(w.NumText[1]->Text(), "Old (other set)");
  EXPECT_FALSE(w.recallBtn.Visible());

  w.NumBtn[2]->click();
  w.NumText[2]->SetText("<Not Assigned>");
  w.storeBtn.click();
  EXPECT_EQ(w.NumText[2]->Text(), "Memory 3");
  EXPECT_EQ(w.storeBtn.ForeColor(), colour::Red);
  const std::string stored = readFile(folder_ / "FullMem3.DAT");
  EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 73);
  EXPECT_EQ(stored.rfind("Memory 3\r\n 1 \r\n\r\n\r\n-1\t\r\n", 0), 0u);

  // The refused memory is never recalled.
  w.NumText[1]->focus();
  EXPECT_EQ(w.selectedMemory, 2);
  ui_.expectMessageBox("cannot be recalled", platform::ui::Answer::Ok);
  w.recallBtn.click();
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(w.presets[0].name, "");

  // A failed store is shown, and the memory stays unassigned.
  w.NumBtn[3]->click();
  ui_.expectMessageBox("FullMem4.DAT", platform::ui::Answer::Ok);
  w.storeBtn.click();
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(w.NumText[3]->Text(), "<Not Assigned>");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "FullMem4.DAT"));

  // Recall replaces all twelve presets, closes the memory panel and opens the presets.
  w.UnloadPreset(3);
  w.presets[7].name = "scratch";
  w.NumBtn[2]->click();
  w.recallBtn.click();
  EXPECT_EQ(w.presets[3].name, N("CAM1"));
  EXPECT_EQ(w.presets[7].name, "");
  EXPECT_FALSE(w.MemFrame.Visible());
  EXPECT_TRUE(w.levelsFrame.Visible());
  EXPECT_TRUE(w.presetsFrame.Visible());
  // Clear: the file goes, the memory is unassigned again.
  w.memBtn.click();
  w.NumBtn[2]->click();
  w.clearBtn.click();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "FullMem3.DAT"));
  EXPECT_EQ(w.NumText[2]->Text(), "<Not Assigned>");
  EXPECT_FALSE(w.recallBtn.Visible());
}

TEST_F(WidePanel, TheBackdropEndsTheProgramWhenTheSetStartsToChange) {
  compileFixture(root_ / "Comp" / "PANELS.cfg");
  auto& p = start();
  ASSERT_TRUE(p.Start());
  p.backgnd.clickByUser();
  EXPECT_EQ(ended_, 0);
  commanddeckctl::CommandDeckCtl requester;
  requester.SetClientTimeout(600);
  requester.SelectSet("PANELS");
  ASSERT_TRUE(runUntil([&] { return ended_ > 0; }));
  EXPECT_FALSE(p.backgnd.Loaded());
}

// A panel started while a set change waits for a client: its backdrop ends the program as it
// loads, before any window of the panel is made.
TEST_F(WidePanel, TheBackdropStartedDuringASetChangeEndsTheProgramAsItLoads) {
  compileFixture(root_ / "Comp" / "PANELS.cfg");
  // A client that holds the change: it hears the start and never says it is ready.
  commanddeckctl::CommandDeckCtl holder;
  int started = 0;
  holder.on.ConfigChangeStarted.connect([&] { ++started; });
  const auto cookie = holder.StartNotify("holder");
  commanddeckctl::CommandDeckCtl requester;
  requester.SetClientTimeout(600);
  requester.SelectSet("PANELS");
  ASSERT_TRUE(runUntil([&] { return started > 0; }));
  ASSERT_TRUE(requester.IsSetChanging());

  panels::Backgnd backgnd([this] { ++ended_; });
  backgnd.Show();
  EXPECT_EQ(ended_, 1);
  holder.ReadyForConfigChange(cookie);
}

}  // namespace
}  // namespace suite::testing
