// The slaved machine-control panel over the real machine-control simulator and
// configuration server: frames linked one machine each, ganged transport in frame order, a
// machine already shown in a frame, refused links, status decoding and the release of
// every frame at unload.
#include "suite/programs/panels/DeckSelPanel/mcSlavedForm.h"

#include <gtest/gtest.h>

#include "suite/programs/panels/testing/DeckFixture.h"

namespace suite::testing {
namespace {

using panels::mcSlavedForm;
namespace tally = panels::tally;

class DeckSelPanel : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    installSet();
  }
  void TearDown() override {
    program_.reset();
    DeckFixture::TearDown();
  }
  mcSlavedForm& up() {
    program_ = program<mcSlavedForm>();
    EXPECT_TRUE(program_->Start());
    return program_->panel;
  }
  static int entryOf(mcSlavedForm& w, int f, int machine) {
    return DeckFixture::entryOf(w.frames[static_cast<std::size_t>(f)]->machineList, machine);
  }
  void link(mcSlavedForm& w, int f, int machine) {
    w.frames[static_cast<std::size_t>(f)]->machineList.pickItem(entryOf(w, f, machine));
    ASSERT_TRUE(runUntil([&] { return w.isLinked[static_cast<std::size_t>(f)]; }));
    ASSERT_EQ(w.linkedMachine[static_cast<std::size_t>(f)], machine);
  }
  mcSlavedForm::MachineFrame& frame(mcSlavedForm& w, int f) { return *w.frames[static_cast<std::size_t>(f)]; }
  std::unique_ptr<panels::DeckProgram<mcSlavedForm>> program_;
};

TEST_F(DeckSelPanel, SixFramesListTheMachinesAndLinkOneEach) {
  auto& w = up();
  ASSERT_EQ(w.frames.size(), 6u);
  for (int f = 0; f < 6; ++f) {
    auto& fr = frame(w, f);
    EXPECT_EQ(fr.machineList.ListCount(), 6);
    EXPECT_EQ(fr.machineList.ListIndex(), -1) << "no entry selected at start";
    EXPECT_FALSE(fr.playBtn.Enabled());
    EXPECT_EQ(fr.tcLabel.Caption(), "  :  :  :  ");
  }
  EXPECT_EQ(frame(w, 4).Frame1.Left(), 4080);
  EXPECT_EQ(frame(w, 4).Frame1.Top(), 5160);
  EXPECT_EQ(w.machineFrame, (std::vector<std::int16_t>(6, -1)));

  link(w, 1, 3);
  EXPECT_TRUE(frame(w, 1).playBtn.Enabled());
  EXPECT_EQ(w.machineFrame[3], 1);
  EXPECT_TRUE(linkedInSimulator(3));
  // The frame's gang ends with a new link.
  frame(w, 1).gangBtn.click();
  EXPECT_TRUE(w.Ganged(1));
  link(w, 1, 4);
  EXPECT_FALSE(w.Ganged(1));
  EXPECT_EQ(w.machineFrame[3], -1);
  EXPECT_FALSE(linkedInSimulator(3));

  // The machine another frame shows: a beep, the asking frame reset (its own machine
  // released), the other frame left alone.
  link(w, 4, 5);
  frame(w, 4).machineList.pickItem(entryOf(w, 4, 4));
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_EQ(frame(w, 4).machineList.ListIndex(), 0);
  EXPECT_FALSE(w.isLinked[4]);
  EXPECT_FALSE(linkedInSimulator(5));
  EXPECT_EQ(w.machineFrame[5], -1);
  EXPECT_TRUE(w.isLinked[1]);
  EXPECT_EQ(w.machineFrame[4], 1);
  // Its own machine again, in the same frame: a beep and the release.
  w.machineList_Click(1);
  EXPECT_EQ(ui_.beeps(), 2);
  EXPECT_FALSE(w.isLinked[1]);
  EXPECT_FALSE(linkedInSimulator(4));
  EXPECT_EQ(w.machineFrame, (std::vector<std::int16_t>(6, -1)));
}

TEST_F(DeckSelPanel, AGangedClickDrivesEveryGangedMachineInFrameOrder) {
  auto& w = up();
  link(w, 0, 1);
  link(w, 2, 0);
  link(w, 4, 3);
  link(w, 5, 4);
  for (int f : {0, 2, 4}) frame(w, f).gangBtn.click();
  auto before = commands().size();
  frame(w, 2).playBtn.click();
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{1, 2, 0}, {0, 2, 0}, {3, 2, 0}}));
  before = commands().size();
  frame(w, 5).playBtn.click();
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{4, 2, 0}})) << "an unganged frame drives its own machine";
  // Each button's command, ganged.
  before = commands().size();
  for (auto* b :
       {&frame(w, 0).stopBtn, &frame(w, 0).rewBtn, &frame(w, 0).ffBtn, &frame(w, 0).recordBtn, &frame(w, 0).readyBt})
    b->click();
  std::vector<Sent> expected;
  for (int command : {3, 4, 5, 10, 12})
    for (int machine : {1, 0, 3}) expected.emplace_back(machine, command, 0);
  EXPECT_EQ(commandsAfter(before), expected);
  // The last command, Ready, lights each ganged frame's Ready from its machine's status.
  ASSERT_TRUE(runUntil([&] {
    return frame(w, 0).readyBt.ForeColor() == tally::Lit && frame(w, 2).readyBt.ForeColor() == tally::Lit &&
           frame(w, 4).readyBt.ForeColor() == tally::Lit;
  }));
  EXPECT_EQ(frame(w, 5).readyBt.ForeColor(), tally::Unlit);
  // A gang click toggles.
  frame(w, 2).gangBtn.click();
  EXPECT_FALSE(w.Ganged(2));
}

TEST_F(DeckSelPanel, ARefusedLinkLeavesNoFrameEntry) {
  auto& w = up();
  ASSERT_EQ(decksim({"linkage-master", "off"}), 0) << readFile(root_ / "decksim.log");
  ui_.expectMessageBox(mcSlavedForm::kCantLink, platform::ui::Answer::Ok);
  frame(w, 3).machineList.pickItem(entryOf(w, 3, 1));
  EXPECT_EQ(frame(w, 3).machineList.ListIndex(), 0);
  EXPECT_EQ(w.machineFrame, (std::vector<std::int16_t>(6, -1)));
  EXPECT_EQ(ui_.verify(), "");
  ASSERT_EQ(ui_.shownBoxes().size(), 1u);
  EXPECT_EQ(ui_.shownBoxes()[0].title, "DeckSelPanel");
}

TEST_F(DeckSelPanel, StatusesFindTheirFrame) {
  auto& w = up();
  link(w, 3, 0);
  link(w, 5, 1);
  w.MachineControl_Status(0, 1, 2, 3, 4, 3);
  EXPECT_EQ(frame(w, 3).tcLabel.Caption(), "01:02:03:04");
  w.MachineControl_Status(0, 10, 0, 59, 29, 3);
  EXPECT_EQ(frame(w, 3).tcLabel.Caption(), "10:00:59:29");
  w.MachineControl_Status(0, 10, 0, 99, 29, 3);
  EXPECT_EQ(frame(w, 3).tcLabel.Caption(), "10:00:59:29") << "a field out of range is not shown";
  // Machines in no frame, or outside the table: nothing.
  for (std::int16_t m : {3, 6, -1, 1000}) w.MachineControl_Status(m, 0, 0, 0, 0, 0);
  EXPECT_TRUE(w.isLinked[3]);
  EXPECT_TRUE(w.isLinked[5]);

  // A mode letter F from one machine lets the next direction of another light its REW.
  w.MachineControl_Status(0, 'F', 0, 0, 0, 7);
  w.MachineControl_Status(1, 0, 0x80, 0, 0, 6);
  EXPECT_EQ(frame(w, 5).rewBtn.ForeColor(), tally::Lit);
  w.MachineControl_Status(1, 0, 0, 0, 0, 6);
  EXPECT_EQ(frame(w, 5).ffBtn.ForeColor(), tally::Lit);
  EXPECT_EQ(frame(w, 5).rewBtn.ForeColor(), tally::Unlit);
  w.MachineControl_Status(1, 'C', 0, 0, 0, 7);
  EXPECT_EQ(frame(w, 5).playBtn.ForeColor(), tally::Lit);
  EXPECT_EQ(frame(w, 5).ffBtn.ForeColor(), tally::Unlit);
  w.MachineControl_Status(1, 0, 1, 0, 0, 5);
  EXPECT_EQ(frame(w, 5).recordBtn.ForeColor(), tally::Lit);
  w.MachineControl_Status(1, 'O', 0, 0, 0, 7);
  EXPECT_EQ(frame(w, 5).playBtn.ForeColor(), tally::Unlit);
  EXPECT_EQ(frame(w, 5).recordBtn.ForeColor(), tally::Lit);
  w.MachineControl_Status(1, 'A', 0, 0, 0, 7);
  EXPECT_EQ(frame(w, 5).stopBtn.ForeColor(), tally::Lit);
  EXPECT_EQ(frame(w, 3).stopBtn.ForeColor(), tally::Unlit);

  // The release of a machine its frame still shows: the frame goes back to blank.
  w.MachineControl_Status(1, 0, 0, 0, 0, 0);
  EXPECT_FALSE(w.isLinked[5]);
  EXPECT_EQ(frame(w, 5).machineList.ListIndex(), 0);
  EXPECT_EQ(w.machineFrame[1], -1);
}

TEST_F(DeckSelPanel, ThePollShowsEachLinkedFramesTimeCode) {
  auto& w = up();
  link(w, 0, 0);
  link(w, 1, 1);
  ASSERT_EQ(decksim({"fail-timecode", "1"}), 0) << readFile(root_ / "decksim.log");
  ui_.loop().advance(3000);
  EXPECT_EQ(frame(w, 0).tcLabel.Caption(), "00:00:00:00");
  EXPECT_EQ(frame(w, 1).tcLabel.Caption(), "  :  :  :  ") << "a failed read skips the update";
  EXPECT_FALSE(w.pollBusy);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DeckSelPanel, UnloadReleasesEveryLinkedFrameInTurn) {
  auto& w = up();
  for (int f = 0; f < 4; ++f) link(w, f, f < 2 ? f : f + 1);
  ASSERT_EQ(decksim({"drop-release", "3"}), 0) << readFile(root_ / "decksim.log");
  int waited = 0;
  ui_.loop().setYieldHook([&](int) {
    ++waited;
    ui_.loop().advance(100);
  });
  w.Unload();
  for (int m : {0, 1, 3, 4}) EXPECT_FALSE(linkedInSimulator(m)) << m;
  EXPECT_GE(waited, 49) << "the frame whose release is never told waits its 5 seconds";
  EXPECT_EQ(w.machineFrame, (std::vector<std::int16_t>(6, -1)));
}

TEST_F(DeckSelPanel, ASetWithoutMachinesEndsTheProgram) {
  installSet("");
  ui_.expectMessageBox(mcSlavedForm::kNoMachines, platform::ui::Answer::Ok);
  program_ = program<mcSlavedForm>();
  EXPECT_FALSE(program_->Start());
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
