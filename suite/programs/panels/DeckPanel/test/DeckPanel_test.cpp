// The full-function machine-control panel over the real machine-control simulator and
// configuration server: the machine list and the link protocol, the transport buttons, the
// time-code pad, the cue, the shuttle knob and its bars, the time-code poll, the status
// decoding, and the program's start and end.
#include "suite/programs/panels/DeckPanel/mcFullFunctionForm.h"

#include <gtest/gtest.h>

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/programs/panels/testing/DeckFixture.h"

namespace suite::testing {
namespace {

using panels::mcFullFunctionForm;
namespace tally = panels::tally;

constexpr std::int32_t kCue = 65536, kShuttle = 1 << 24;

class DeckPanel : public DeckFixture {
 protected:
  void TearDown() override {
    program_.reset();
    DeckFixture::TearDown();
  }
  mcFullFunctionForm& up() {
    program_ = program<mcFullFunctionForm>();
    EXPECT_TRUE(program_->Start());
    return program_->panel;
  }
  static int entryOf(mcFullFunctionForm& w, int machine) { return DeckFixture::entryOf(w.machineList, machine); }
  void link(mcFullFunctionForm& w, int machine) {
    w.machineList.pickItem(entryOf(w, machine));
    ASSERT_TRUE(runUntil([&] { return w.isLinked && w.linkedMachine == machine; }));
  }
  // A time-code status of the machine, as the control raises it.
  static void timeCode(mcFullFunctionForm& w, int h, int m, int s, int f) {
    w.MachineControl_Status(w.linkedMachine, static_cast<std::int16_t>(h), static_cast<std::int16_t>(m),
                            static_cast<std::int16_t>(s), static_cast<std::int16_t>(f), 3);
  }
  static void type(mcFullFunctionForm& w, const std::string& digits) {
    for (char d : digits) w.padBtn[static_cast<std::size_t>(d - '0')]->click();
  }
  std::unique_ptr<panels::DeckProgram<mcFullFunctionForm>> program_;
};

TEST_F(DeckPanel, ListsTheMachinesLinksOneAtATimeAndReleases) {
  installSet();
  auto& w = up();
  ASSERT_EQ(w.machineList.ListCount(), 6);
  // The names as the table holds them, 8 characters.
  const std::pair<const char*, int> entries[] = {{"", -1},        {"VTR1    ", 0}, {"VTR2    ", 1},
                                                 {"VTR3    ", 3}, {"VTR4    ", 4}, {"SERVER1 ", 5}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(w.machineList.List(i), entries[i].first);
    EXPECT_EQ(w.machineList.ItemData(i), entries[i].second);
  }
  EXPECT_EQ(w.machineList.ListIndex(), 0);
  EXPECT_EQ(w.Timer1.Interval(), 3000);

  link(w, 1);
  EXPECT_TRUE(linkedInSimulator(1));
  EXPECT_TRUE(w.commandBtn[2]->Enabled());
  EXPECT_TRUE(w.padBtn[0]->Enabled());
  // Another machine: the first is released (its status ends the wait), then the second linked.
  link(w, 3);
  EXPECT_EQ(w.machineList.ListIndex(), entryOf(w, 3)) << "the release's status left the list alone";
  EXPECT_FALSE(linkedInSimulator(1));
  EXPECT_TRUE(linkedInSimulator(3));
  EXPECT_TRUE(w.machineList.Enabled());
  // The machine already linked: nothing.
  w.machineList_Click();
  EXPECT_TRUE(w.isLinked);
  // The blank entry: released and reset.
  w.machineList.pickItem(0);
  EXPECT_FALSE(w.isLinked);
  EXPECT_EQ(w.linkedMachine, -1);
  EXPECT_FALSE(linkedInSimulator(3));
  EXPECT_FALSE(w.commandBtn[2]->Enabled());
  EXPECT_FALSE(w.padBtn[0]->Enabled());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DeckPanel, ARefusedLinkShowsTheMessageAndReturnsToTheBlankEntry) {
  installSet();
  auto& w = up();
  auto other = program<mcFullFunctionForm>();
  ASSERT_TRUE(other->Start());
  link(other->panel, 1);
  link(w, 0);

  // Linked by another panel: refused; this panel's own link was released first.
  ui_.expectMessageBox(mcFullFunctionForm::kCantLink, platform::ui::Answer::Ok);
  w.machineList.pickItem(entryOf(w, 1));
  EXPECT_EQ(w.machineList.ListIndex(), 0);
  EXPECT_FALSE(w.isLinked);
  EXPECT_TRUE(linkedInSimulator(1)) << "the other panel keeps its link";

  // The linkage master switched off: every link is refused.
  ASSERT_EQ(decksim({"linkage-master", "off"}), 0) << readFile(root_ / "decksim.log");
  ui_.expectMessageBox(mcFullFunctionForm::kCantLink, platform::ui::Answer::Ok);
  w.machineList.pickItem(entryOf(w, 4));
  EXPECT_EQ(w.machineList.ListIndex(), 0);
  EXPECT_FALSE(linkedInSimulator(4));
  EXPECT_EQ(ui_.verify(), "");
  const auto boxes = ui_.shownBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().title, "DeckPanel");
}

TEST_F(DeckPanel, AReleaseWhoseStatusNeverComesEndsAfterFiveSeconds) {
  installSet();
  auto& w = up();
  link(w, 4);
  ASSERT_EQ(decksim({"drop-release", "4"}), 0) << readFile(root_ / "decksim.log");
  bool disabledWhileWaiting = false;
  ui_.loop().setYieldHook([&](int) {
    disabledWhileWaiting = disabledWhileWaiting || !w.machineList.Enabled();
    ui_.loop().advance(100);
  });
  const auto before = ui_.loop().now();
  w.machineList.pickItem(0);
  EXPECT_GE(ui_.loop().now() - before, 5000);
  EXPECT_TRUE(disabledWhileWaiting);
  EXPECT_TRUE(w.machineList.Enabled());
  EXPECT_FALSE(w.isLinked);
  EXPECT_FALSE(w.commandBtn[1]->Enabled());
  EXPECT_FALSE(linkedInSimulator(4));
}

TEST_F(DeckPanel, TheTransportButtonsSendTheirCommands) {
  installSet();
  auto& w = up();
  link(w, 0);
  const auto before = commands().size();
  for (int i : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) w.commandBtn[static_cast<std::size_t>(i)]->click();
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{0, 12, 0},
                                                      {0, 3, 0},
                                                      {0, 2, 0},
                                                      {0, 10, 0},
                                                      {0, 9, 0},
                                                      {0, 4, 0},
                                                      {0, 5, 0},
                                                      {0, 8, 0},
                                                      {0, 10, 0},
                                                      {0, 11, 0}}))
      << "Rec In sends Record's 10; Mode sends nothing";
  // The tallies follow the machine's statuses, three for each command (four for a wind),
  // none for Mark: once all have come, Rec Out has left the machine playing.
  int statuses = 0;
  w.MachineControl.on.Status.connect([&](auto...) { ++statuses; });
  auto lit = [&](int i) { return w.commandBtn[static_cast<std::size_t>(i)]->ForeColor() == tally::Lit; };
  ASSERT_TRUE(runUntil([&] { return statuses == 29; }));
  EXPECT_TRUE(lit(2));
  EXPECT_FALSE(lit(3));
  EXPECT_FALSE(lit(0));
  w.commandBtn[5]->click();  // rewind: mode F, then the direction
  ASSERT_TRUE(runUntil([&] { return statuses == 33; }));
  EXPECT_TRUE(lit(5));
  EXPECT_FALSE(lit(2));
  w.commandBtn[3]->click();
  ASSERT_TRUE(runUntil([&] { return statuses == 36; }));
  EXPECT_TRUE(lit(3));
  EXPECT_TRUE(lit(2));
  EXPECT_FALSE(lit(5));
}

TEST_F(DeckPanel, TheTimeCodePad) {
  installSet();
  auto& w = up();
  link(w, 0);
  timeCode(w, 0, 0, 5, 0);
  type(w, "012345");
  EXPECT_TRUE(w.enteringTimeCode);
  EXPECT_EQ(w.timeCodeLabel.ForeColor(), tally::Lit);
  EXPECT_EQ(w.timeCodeLabel.Caption(), "01:23:45:  ");
  // The tens of frames take no digit above 5.
  type(w, "6");
  EXPECT_EQ(ui_.beeps(), 1);
  EXPECT_EQ(w.timeCodeLabel.Caption(), "01:23:45:  ");
  type(w, "27");
  EXPECT_EQ(w.timeCodeLabel.Caption(), "01:23:45:27");
  EXPECT_EQ(w.entryCursor, 13);
  type(w, "9");
  EXPECT_EQ(ui_.beeps(), 2) << "a ninth digit";
  // A status time code while typing changes nothing.
  timeCode(w, 0, 0, 6, 0);
  EXPECT_EQ(w.timeCodeLabel.Caption(), "01:23:45:27");
  EXPECT_EQ(w.currentTimeCode, mcFullFunctionForm::Pack(0, 0, 5, 0));
  // Backspace steps over the colon.
  w.backspaceBtn.click();
  w.backspaceBtn.click();
  w.backspaceBtn.click();
  EXPECT_EQ(w.timeCodeLabel.Caption(), "01:23:4 :  ");
  EXPECT_EQ(w.entryCursor, 8);
  // Clear: the display as it was before typing.
  w.clearBtn.click();
  EXPECT_FALSE(w.enteringTimeCode);
  EXPECT_EQ(w.timeCodeLabel.Caption(), "00:00:05:00");
  EXPECT_EQ(w.timeCodeLabel.ForeColor(), tally::Display);
  // Go To without a complete entry beeps; Mode ends typing and sends nothing.
  type(w, "1");
  const auto before = commands().size();
  w.commandBtn[7]->click();
  EXPECT_EQ(ui_.beeps(), 3);
  w.backspaceBtn.click();  // no longer typing: nothing
  type(w, "1");
  w.commandBtn[11]->click();
  EXPECT_FALSE(w.enteringTimeCode);
  EXPECT_EQ(commandsAfter(before), std::vector<Sent>{});
  EXPECT_EQ(ui_.beeps(), 3);
}

TEST_F(DeckPanel, TheCueStepsDownOnEachOvershootAndStopsAfterTheFourteenth) {
  installSet();
  auto& w = up();
  link(w, 0);
  timeCode(w, 0, 0, 10, 0);
  type(w, "00002000");
  auto before = commands().size();
  w.commandBtn[7]->click();
  EXPECT_TRUE(w.cueActive);
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{0, 6, 8191 * kCue}})) << "forward";
  // Not yet past the target: nothing.
  timeCode(w, 0, 0, 15, 0);
  // Each overshoot turns the machine and halves the speed.
  std::vector<Sent> expected;
  int speed = 8191, direction = 1;
  for (int overshoot = 1; overshoot <= 13; ++overshoot) {
    if (direction == 1)
      timeCode(w, 0, 0, 21, 0);
    else
      timeCode(w, 0, 0, 19, 0);
    direction = -direction;
    speed = speed == 8191 ? 4096 : speed / 2;
    expected.emplace_back(0, 6, direction * speed * kCue);
  }
  EXPECT_EQ(speed, 1);
  EXPECT_EQ(w.commandBtn[7]->ForeColor(), tally::Unlit);
  w.ClearTransportTallies();
  EXPECT_EQ(w.commandBtn[7]->ForeColor(), tally::Lit) << "Go To is lit while the cue runs";
  timeCode(w, 0, 0, direction == 1 ? 21 : 19, 0);
  expected.emplace_back(0, 3, 0);
  auto sent = commandsAfter(before + 1);
  EXPECT_EQ(sent, expected);
  EXPECT_FALSE(w.cueActive);
  w.ClearTransportTallies();
  EXPECT_EQ(w.commandBtn[7]->ForeColor(), tally::Unlit);

  // Backwards: from 00:00:20:00 to 00:00:10:00.
  timeCode(w, 0, 0, 20, 0);
  type(w, "00001000");
  before = commands().size();
  w.commandBtn[7]->click();
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{0, 6, -8191 * kCue}}));
  // Without a reported time code: forward.
  link(w, 1);
  type(w, "00001000");
  before = commands().size();
  w.commandBtn[7]->click();
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{1, 6, 8191 * kCue}}));
}

TEST_F(DeckPanel, TypingDuringACueHoldsTheLastSpeedUntilTypingEnds) {
  installSet();
  auto& w = up();
  link(w, 0);
  timeCode(w, 0, 0, 10, 0);
  type(w, "00002000");
  w.commandBtn[7]->click();
  const auto before = commands().size();
  type(w, "1");
  timeCode(w, 0, 0, 21, 0);  // past the target, but typing: ignored
  EXPECT_EQ(commandsAfter(before), std::vector<Sent>{});
  EXPECT_TRUE(w.cueActive);
  w.clearBtn.click();
  timeCode(w, 0, 0, 21, 0);
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{0, 6, -4096 * kCue}}));
  // A command button ends the cue.
  w.commandBtn[1]->click();
  EXPECT_FALSE(w.cueActive);
}

TEST_F(DeckPanel, TheShuttleKnobAndItsBars) {
  installSet();
  auto& w = up();
  link(w, 0);
  auto before = commands().size();
  w.shuttleKnob.takeFocus();
  w.shuttleKnob.dragTo(50);
  EXPECT_EQ(w.shuttlePosLED.Level(), 5);
  EXPECT_EQ(w.shuttleNegLED.Level(), 0);
  w.shuttleKnob.dragTo(-50);
  EXPECT_EQ(w.shuttleNegLED.Level(), 5);
  EXPECT_EQ(w.shuttlePosLED.Level(), 0);
  w.shuttleKnob.dragTo(0);
  // The poll sends the knob's value again only when it changed.
  ui_.loop().advance(3000);
  EXPECT_EQ(commandsAfter(before), (std::vector<Sent>{{0, 6, 50 * kShuttle}, {0, 6, -50 * kShuttle}, {0, 3, 0}}));

  // A bar clicked while the knob has focus does nothing.
  w.shuttleKnob.wheelStep(3);
  w.shuttleNegLED.clickStep(4);
  EXPECT_EQ(w.shuttleKnob.Value(), 30);
  // Losing the focus puts the knob to rest; then the fourth reverse step sets it to -40.
  w.shuttleKnob.loseFocus();
  EXPECT_EQ(w.shuttleKnob.Value(), 0);
  EXPECT_EQ(w.shuttlePosLED.Level(), 0);
  w.shuttleNegLED.clickStep(4);
  EXPECT_EQ(w.shuttleKnob.Value(), -40);
  EXPECT_EQ(w.shuttlePosLED.Level(), 0);
  w.shuttlePosLED.clickStep(2);
  EXPECT_EQ(w.shuttleKnob.Value(), 20);
  EXPECT_EQ(w.shuttleNegLED.Level(), 0);
  w.LED1.clickStep(1);
  EXPECT_EQ(w.shuttleKnob.Value(), 0);
  EXPECT_EQ(w.shuttlePosLED.Level(), 0);
  // Knob changes end typing.
  type(w, "1");
  w.shuttleKnob.takeFocus();
  w.shuttleKnob.dragTo(10);
  EXPECT_FALSE(w.enteringTimeCode);
}

TEST_F(DeckPanel, ThePollShowsTheRunningTimeCodeAndSkipsAFailedRead) {
  installSet();
  auto& w = up();
  link(w, 0);
  int timeCodes = 0;
  w.MachineControl.on.Status.connect(
      [&](auto, auto, auto, auto, auto, auto, std::int16_t kind, auto, auto) { timeCodes += kind == 3 ? 1 : 0; });
  EXPECT_EQ(w.timeCodeLabel.Caption(), "");
  w.commandBtn[2]->click();  // play
  ui_.loop().advance(3000);
  const auto first = w.timeCodeLabel.Caption();
  ASSERT_EQ(first.size(), 11u);
  for (std::size_t i : {2u, 5u, 8u}) EXPECT_EQ(first[i], ':') << first;
  EXPECT_EQ(first.substr(0, 6), "00:00:") << first;
  EXPECT_NE(w.currentTimeCode, -1);
  // The time code the read told comes as a status as well.
  ASSERT_TRUE(runUntil([&] { return timeCodes == 1; }));

  ASSERT_EQ(decksim({"fail-timecode", "0"}), 0) << readFile(root_ / "decksim.log");
  w.timeCodeLabel.SetCaption("kept");
  ui_.loop().advance(3000);
  EXPECT_EQ(w.timeCodeLabel.Caption(), "kept");
  EXPECT_FALSE(w.pollBusy);
  EXPECT_EQ(ui_.verify(), "") << "no message";
  // While typing the poll does not run.
  ASSERT_EQ(decksim({"fail-timecode", "0", "off"}), 0);
  type(w, "1");
  ui_.loop().advance(3000);
  EXPECT_EQ(w.timeCodeLabel.Caption(), "1 :  :  :  ");
}

TEST_F(DeckPanel, StatusEventsAreDecodedForTheShownMachineOnly) {
  installSet();
  auto& w = up();
  link(w, 1);
  struct Case {
    std::int16_t v1, v2, v3, v4;
    const char* shown;
  };
  const Case codes[] = {{1, 2, 3, 4, "01:02:03:04"},  {10, 0, 59, 29, "10:00:59:29"}, {24, 0, 0, 0, "10:00:59:29"},
                        {0, 60, 0, 0, "10:00:59:29"}, {0, 0, 0, 30, "10:00:59:29"},   {-1, 0, 0, 0, "10:00:59:29"}};
  for (const auto& c : codes) {
    w.MachineControl_Status(1, c.v1, c.v2, c.v3, c.v4, 3);
    EXPECT_EQ(w.timeCodeLabel.Caption(), c.shown) << c.v1 << ":" << c.v2 << ":" << c.v3 << ":" << c.v4;
  }
  // Machines not shown, or outside the table: nothing.
  for (std::int16_t m : {0, 6, -1, 300}) {
    w.MachineControl_Status(m, 5, 5, 5, 5, 3);
    w.MachineControl_Status(m, 0, 0, 0, 0, 0);
  }
  EXPECT_EQ(w.timeCodeLabel.Caption(), "10:00:59:29");
  EXPECT_TRUE(w.isLinked);

  // Tallies and mode letters.
  auto lit = [&](int i) { return w.commandBtn[static_cast<std::size_t>(i)]->ForeColor() == tally::Lit; };
  w.MachineControl_Status(1, 0, 1, 0, 0, 4);
  EXPECT_TRUE(lit(0));
  w.MachineControl_Status(1, 0, 2, 0, 0, 4);
  EXPECT_FALSE(lit(0));
  w.MachineControl_Status(1, 0, 1, 0, 0, 5);
  EXPECT_TRUE(lit(3));
  w.MachineControl_Status(1, 'C', 0, 0, 0, 7);
  EXPECT_TRUE(lit(2));
  EXPECT_TRUE(lit(3)) << "Record keeps its tally";
  w.MachineControl_Status(1, 0, 0x80, 0, 0, 6);
  EXPECT_FALSE(lit(5)) << "a direction only while the mode is F";
  w.MachineControl_Status(1, 'F', 0, 0, 0, 7);
  EXPECT_TRUE(lit(2)) << "F changes nothing itself";
  w.MachineControl_Status(1, 0, 0x180, 0, 0, 6);
  EXPECT_TRUE(lit(5));
  EXPECT_FALSE(lit(2));
  w.MachineControl_Status(1, 0, 0x100, 0, 0, 6);
  EXPECT_TRUE(lit(6));
  EXPECT_FALSE(lit(5));
  w.MachineControl_Status(1, 'N', 0, 0, 0, 7);
  EXPECT_TRUE(lit(4));
  w.MachineControl_Status(1, 'N', 1, 0, 0, 7);
  EXPECT_TRUE(lit(1));
  EXPECT_FALSE(lit(4));
  w.MachineControl_Status(1, 'A', 0, 0, 0, 7);
  EXPECT_TRUE(lit(1));
  w.MachineControl_Status(1, 'X', 0, 0, 0, 7);
  EXPECT_FALSE(lit(1));
  EXPECT_TRUE(lit(3));

  // The release of the shown machine: the blank entry and the reset.
  w.MachineControl_Status(1, 0, 0, 0, 0, 0);
  EXPECT_FALSE(w.isLinked);
  EXPECT_EQ(w.machineList.ListIndex(), 0);
  EXPECT_FALSE(w.commandBtn[0]->Enabled());
  EXPECT_EQ(w.commandBtn[0]->ForeColor(), tally::Unlit);
}

// The sample set STUDIO compiled by the set compiler: its machine VTR1 linked and playing.
TEST_F(DeckPanel, DrivesTheMachineOfTheSampleSet) {
  installStudio();
  auto& w = up();
  ASSERT_GE(w.machineList.ListCount(), 2);
  EXPECT_EQ(w.machineList.List(1).substr(0, 4), "VTR1");
  link(w, static_cast<int>(w.machineList.ItemData(1)));
  w.commandBtn[2]->click();
  ASSERT_TRUE(runUntil([&] { return w.commandBtn[2]->ForeColor() == tally::Lit; }));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DeckPanel, ASetWithoutMachinesEndsTheProgram) {
  installSet("");
  ui_.expectMessageBox(mcFullFunctionForm::kNoMachines, platform::ui::Answer::Ok);
  program_ = program<mcFullFunctionForm>();
  EXPECT_FALSE(program_->Start());
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(DeckPanel, EntriesThatAreNoMachinesLeaveOnlyTheBlankEntry) {
  installSet("machine name=ROUTER board=0 port=3 device=99\nmachine name=MIXER board=0 port=4 device=98\n");
  auto& w = up();
  EXPECT_EQ(w.machineList.ListCount(), 1);
  EXPECT_EQ(w.machineList.ItemData(0), -1);
}

TEST_F(DeckPanel, BackStartsTheLauncher) {
  installSet();
  auto& w = up();
  link(w, 0);
  w.backBtn.click();
  ASSERT_TRUE(runUntilOutside([&] { return std::filesystem::exists(launcher_ / "KeyPanel.started"); }));
  EXPECT_FALSE(w.Loaded());
  EXPECT_FALSE(program_->backgnd.Loaded());
  EXPECT_FALSE(linkedInSimulator(0)) << "the unload released the machine";
}

TEST_F(DeckPanel, TheSetChangeEndsTheProgram) {
  installSet();
  auto& w = up();
  link(w, 0);
  EXPECT_EQ(ended_, 0);
  commanddeckctl::CommandDeckCtl requester;
  requester.SetClientTimeout(600);
  requester.SelectSet("DECKS");
  ASSERT_TRUE(runUntil([&] { return ended_ > 0; }));
  EXPECT_FALSE(program_->backgnd.Loaded());
}

TEST_F(DeckPanel, StartedWhileTheSetChangesItEndsLoadingTheBackdrop) {
  installSet();
  // A client that never answers keeps the change going.
  commanddeckctl::CommandDeckCtl holder;
  holder.StartNotify("holder");
  commanddeckctl::CommandDeckCtl requester;
  requester.SetClientTimeout(600);
  requester.SelectSet("DECKS");
  ASSERT_TRUE(runUntil([&] { return holder.IsSetChanging(); }));
  program_ = program<mcFullFunctionForm>();
  EXPECT_FALSE(program_->Start());
  EXPECT_EQ(ended_, 1);
  EXPECT_FALSE(program_->panel.Loaded());
}

}  // namespace
}  // namespace suite::testing
