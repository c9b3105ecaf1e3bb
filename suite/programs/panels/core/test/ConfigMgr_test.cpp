// The panel core over the real configuration, router control and router status servers on the
// panels' fixture set: the flattened sets, destination selection, the switch lists it sends
// (captured on the request group), the status label, the refusals' four seconds, the display
// slots and the position operations.
#include "suite/programs/panels/core/ConfigMgr.h"

#include <gtest/gtest.h>

#include "platform/registry/SettingsStore.h"
#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {
namespace {

using formats::legacy::SwitchEntry;
using panels::ConfigMgr;
using panels::RouterForm;
using V = std::vector<std::int16_t>;

// A name as the set controls answer it: eight characters, blank-filled.
std::string BlankFilled(const std::string& name) {
  return name + std::string(8 - name.size(), ' ');
}

TEST(PanelCore, TheLockTextIsTheFirstSetBitsLetter) {
  const struct {
    std::int16_t flags;
    const char* text;
  } cases[] = {{0x0006, " L"}, {0x0000, ""},   {0x0080, ""}, {0x0004, " P"}, {0x0008, " C"},
               {0x0300, " R"}, {0x0200, " M"}, {0x0001, ""}, {-1, " L"}};
  for (const auto& c : cases) EXPECT_EQ(RouterForm::GetLockProtectStatus(c.flags), c.text) << c.flags;
}

TEST(PanelCore, LevelSetNamesCompareTrimmedAndCaseBlind) {
  EXPECT_EQ(panels::NormalisedSetName("  Vonly "), "vonly");
  EXPECT_EQ(panels::NormalisedSetName("VONLY"), panels::NormalisedSetName(" vOnLy"));
  EXPECT_EQ(panels::NormalisedSetName("   "), "");
  const char* words[] = {"", "", "", "", "", "", "", "LOCKED", "EXCLUDED", "PASSWORD", "PROTECTED"};
  for (std::int16_t code = 0; code <= 10; ++code) EXPECT_EQ(ConfigMgr::ResponseWord(code), words[code]);
  EXPECT_EQ(ConfigMgr::ResponseWord(19), "PROTECTED");
  EXPECT_EQ(ConfigMgr::ResponseWord(25), "PATHS FULL");
  EXPECT_EQ(ConfigMgr::ResponseWord(1), "");
}

class PanelCoreOnTheRouter : public PanelFixture {};

TEST_F(PanelCoreOnTheRouter, TheSetsAreFlattenedWithCategoryStartsAndPositionMaps) {
  auto& core = loadCore();
  // SRCS: CAMS (4), TEST (empty), VTRS (VTR1, VTR2, CAM1 again), MORE (GFX).
  EXPECT_EQ(core.InputCount, 8);
  // 20 category slots; those the set does not use are empty.
  EXPECT_EQ(core.InputCategoryStart, (V{0, -1, 4, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(core.InputNumbers, (V{0, 1, 5, 6, 2, 3, 0, 7}));
  EXPECT_EQ(core.InputPosition[0], 0) << "a number twice: the first position wins";
  EXPECT_EQ(core.InputPosition[4], -1);
  EXPECT_EQ(core.OutputCategoryStart.size(), 20u);
  EXPECT_EQ((V{core.OutputCategoryStart[0], core.OutputCategoryStart[1], core.OutputCategoryStart[2]}), (V{0, 2, -1}));
  EXPECT_EQ(core.OutputNumbers, (V{0, 1, 2, 3, 4}));
  EXPECT_EQ(core.OutputCategoryNumber, (V{0, 0, 1, 1, 1}));
  EXPECT_EQ(core.OutputEntryIndex, (V{0, 1, 0, 1, 2}));
  // A blank name switches with record 0; two outputs naming VONLY share one record.
  EXPECT_EQ(core.OutputLevelSetIndex, (V{0, 0, 0, 1, 1}));
  ASSERT_EQ(core.LevelSetCount, 2);
  EXPECT_EQ(core.LevelSets[0].Name, "stereo");
  EXPECT_EQ(core.LevelSets[0].Levels, (V{0, 1, 2}));
  EXPECT_EQ(core.LevelSets[1].Name, "vonly");
  EXPECT_EQ(core.LevelSets[1].Levels, (V{0}));
  EXPECT_EQ(core.SwitcherLevelCount, 3);
  EXPECT_EQ(core.SelectedOutput, -1);
  EXPECT_EQ(core.StatusLabelLevel, 0);

  const struct {
    bool input;
    std::int16_t number;
    std::string name;
  } names[] = {{true, 0, BlankFilled("CAM1")}, {true, 7, BlankFilled("GFX")},  {true, -1, ""},  {true, 4, ""},
               {true, 300, ""},      {false, 4, BlankFilled("PVW")}, {false, -1, ""}, {false, 15, ""}};
  for (const auto& n : names) EXPECT_EQ(core.GetLogicalName(n.input, n.number), n.name) << n.number;
  EXPECT_EQ(core.GetCategoryCount(true), 20);
  EXPECT_EQ(core.GetCategorySize(true, -1), 0);
  EXPECT_EQ(core.GetCategorySize(true, 1), 0);
  EXPECT_EQ(core.GetCategorySize(true, 2), 3);
  EXPECT_EQ(core.GetCategorySize(true, 4), 0);
  EXPECT_EQ(core.GetCategorySize(true, 20), 0);
  EXPECT_EQ(core.GetCategoryName(false, 1), BlankFilled("MONS"));
  EXPECT_EQ(core.GetEntryName(true, 2, 0), BlankFilled("VTR1"));
  EXPECT_EQ(core.GetEntryNumber(false, 1, 2), 4);

  // Positions run across categories; the empty category takes none.
  EXPECT_EQ(core.GetEntryCount(true), 8);
  EXPECT_EQ(core.GetEntryNameAt(true, 4), BlankFilled("VTR1"));
  EXPECT_EQ(core.GetEntryNumberAt(false, 2), 2);
  EXPECT_EQ(core.GetOutputFirstLevel(0), 0) << "an output without a level set: the panel's first level";
  EXPECT_EQ(core.GetOutputFirstLevel(4), 0);
}

TEST_F(PanelCoreOnTheRouter, TakesSendTheDestinationsPresetLevelsInLevelOrder) {
  auto& core = loadCore();
  countEvents();
  platform::ui::Label label(*form_, "status");
  status(1, 0, 5, 1);  // MON1 shows CAM3 on VIDEO
  core.SelectDestination(0, 1, label);
  EXPECT_EQ(core.SelectedOutput, 1);
  EXPECT_EQ(core.ActiveLevelSet, &form_->LevelSet);
  EXPECT_FALSE(core.LevelSetChanged);
  EXPECT_EQ(core.CurrentSource, (V{5, -1, -1}));
  EXPECT_EQ(label.Caption(), BlankFilled("CAM3"));
  EXPECT_EQ(label.Tag(), "5");

  // Nothing preset: nothing sent, the current sources become the pending ones.
  core.TakeLevels();
  EXPECT_EQ(core.PendingSource, (V{5, -1, -1}));
  core.ClearPendingSources();
  core.TakeLevelsWithModes();
  EXPECT_EQ(core.PendingSource, (V{5, -1, -1}));
  EXPECT_EQ(core.CurrentSource, (V{-1, -1, -1}));
  EXPECT_EQ(core.CurrentMode, (V{1, 1, 1}));

  // Levels 0 and 2 of 3: two entries in level order (the first request on the group).
  core.SelectDestination(0, 1, label);
  core.PendingSource = {2, -1, 3};
  core.TakeLevels();
  Request r = nextRequest();
  ASSERT_EQ(r.switches.size(), 2u);
  EXPECT_EQ(r.switches[0].level, 0);
  EXPECT_EQ(r.switches[0].input, 2);
  EXPECT_EQ(r.switches[0].output, 1);
  EXPECT_EQ(r.switches[1].level, 2);
  EXPECT_EQ(r.switches[1].input, 3);
  EXPECT_EQ(core.PendingSource, (V{5, -1, -1}));

  // With modes: one request, the modes per entry.
  core.SelectDestination(0, 1, label);
  core.PresetSourceAll(2, 1);  // VTR2 on every level
  EXPECT_EQ(core.PendingSource, (V{3, 3, 3}));
  core.PendingMode = {1, 6, 5};
  core.TakeLevelsWithModes();
  r = nextRequest();
  ASSERT_EQ(r.switches.size(), 3u);
  EXPECT_EQ((std::vector<int>{r.switches[0].mode, r.switches[1].mode, r.switches[2].mode}),
            (std::vector<int>{1, 6, 5}));
  EXPECT_EQ(core.CurrentSource, (V{3, 3, 3}));
  EXPECT_EQ(core.PendingSource, (V{5, -1, -1}));
  EXPECT_FALSE(switchPending());
}

// A soft panel's takes go out for the panel of the set whose sets it uses (SOFT2: SRCS, DSTS,
// VONLY, panel 1), so that the event log tells them from a take through the PC's router
// control, which goes out for the router control server's "Panel" setting (5 here).
TEST_F(PanelCoreOnTheRouter, ATakeGoesOutForThePanelWhoseSetsThePanelUses) {
  platform::registry::SettingsStore store;
  store.setNumber(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\MatrixControlServer", "Panel",
                  5);
  auto& core = loadCore("VONLY");
  EXPECT_EQ(core.OwnPanel(), 1);
  platform::ui::Label label(*form_, "status");
  core.SelectDestination(0, 1, label);
  core.PresetSourceAll(2, 1);
  core.TakeLevels();
  Request r = nextRequest();
  ASSERT_FALSE(r.switches.empty());
  for (const auto& s : r.switches) EXPECT_EQ(s.panel, 1);
  controls::MatrixControlCtl pc;
  pc.Take(1, V{0}, V{2}, V{1});
  r = nextRequest();
  ASSERT_EQ(r.switches.size(), 1u);
  EXPECT_EQ(r.switches[0].panel, 5);
}

TEST_F(PanelCoreOnTheRouter, ADestinationOfAnotherLevelSetSwitchesTheActiveSetAndPositionsRunOn) {
  auto& core = loadCore();
  platform::ui::Label label(*form_, "status");
  // An index beyond its category inside the set: the later entry (MAIN has 2: index 3 is MON3).
  core.SelectDestination(0, 3, label);
  EXPECT_EQ(core.SelectedOutput, 3);
  EXPECT_EQ(core.ActiveLevelSet, &form_->OutputLevelSet);
  EXPECT_TRUE(core.LevelSetChanged);
  EXPECT_EQ(core.LevelCount, 1);
  EXPECT_EQ(core.LevelIndexOf(0), 0);
  EXPECT_EQ(core.LevelIndexOf(1), -1);
  EXPECT_EQ(core.GetOutputFirstLevel(3), 0);
  core.SelectDestinationAt(4, label);  // PVW: the same set again
  EXPECT_EQ(core.SelectedOutput, 4);
  EXPECT_FALSE(core.LevelSetChanged);
  core.SelectDestinationAt(0, label);
  EXPECT_EQ(core.ActiveLevelSet, &form_->LevelSet);
  EXPECT_TRUE(core.LevelSetChanged);
  EXPECT_EQ(core.LevelCount, 3);
  core.PresetSourceAll(0, 2);
  core.ClearPendingSources();
  EXPECT_EQ(core.PendingSource, (V{-1, -1, -1}));

  // Outside the set: the message, and the selection stays.
  ui_.expectMessageBox("Can't find any outputs in the first 16 categories of your output set.",
                       platform::ui::Answer::Ok);
  core.SelectDestination(1, 3, label);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(core.SelectedOutput, 0);
  EXPECT_EQ(ended_, 0);
}

TEST_F(PanelCoreOnTheRouter, TheStatusLabelFollowsTheDestinationAndARefusalStaysFourSeconds) {
  auto& core = loadCore();
  countEvents();
  platform::ui::Label label(*form_, "status");
  core.SelectDestination(0, 0, label);  // PGM
  status(0, 0, 1, 0x0003);
  EXPECT_EQ(label.Caption(), BlankFilled("CAM2") + " L");
  EXPECT_EQ(label.Tag(), "1");
  EXPECT_EQ(core.CurrentSource[0], 1);
  status(0, 2, 6, 0x0001);  // another level of the set: its current source only
  EXPECT_EQ(core.CurrentSource[2], 6);
  EXPECT_EQ(label.Caption(), BlankFilled("CAM2") + " L");
  status(0, 0, 7, 0x0081);
  EXPECT_EQ(label.Caption(), "--------");
  EXPECT_EQ(label.Tag(), "7");
  status(1, 0, 2, 0x0001);  // another output
  EXPECT_EQ(label.Caption(), "--------");

  // A refusal: the word for four seconds; a second response meanwhile changes nothing.
  response(0, 0, 19);
  EXPECT_EQ(label.Caption(), "PROTECTED");
  EXPECT_TRUE(core.ResponseShown);
  response(0, 0, 7);
  EXPECT_EQ(label.Caption(), "PROTECTED");
  status(0, 0, 5, 0x0001);  // the status waits too
  EXPECT_EQ(label.Caption(), "PROTECTED");
  ui_.loop().advance(3999);
  EXPECT_EQ(label.Caption(), "PROTECTED");
  ui_.loop().advance(1);
  EXPECT_FALSE(core.ResponseShown);
  EXPECT_EQ(label.Caption(), BlankFilled("CAM3"));
  EXPECT_FALSE(core.router()->MsgTimer.Enabled());

  // A code without a word (2; the status server passes no 0, 1, 4 or 18 on) shows nothing
  // but arms the timer, after which the label is refreshed.
  response(0, 0, 2);
  EXPECT_FALSE(core.ResponseShown);
  EXPECT_TRUE(core.router()->MsgTimer.Enabled());
  label.SetCaption("scribbled");
  ui_.loop().advance(4000);
  EXPECT_EQ(label.Caption(), BlankFilled("CAM3"));
  // A response for another output, or for a level outside the destination's set, changes nothing.
  response(1, 0, 7);
  EXPECT_EQ(label.Caption(), BlankFilled("CAM3"));
  core.SelectDestination(1, 2, label);  // PVW: the video level only
  const std::string shown = label.Caption();
  response(4, 1, 7);
  EXPECT_EQ(label.Caption(), shown);
  EXPECT_FALSE(core.ResponseShown);
  response(4, 0, 25);
  EXPECT_EQ(label.Caption(), "PATHS FULL");
}

TEST_F(PanelCoreOnTheRouter, TheLowerOfTwoSlotsOnOneOutputFollowsItsStatus) {
  auto& core = loadCore();
  countEvents();
  platform::ui::Label a(*form_, "a"), b(*form_, "b"), c(*form_, "c");
  core.SetDisplaySlot(2, 0, &a, 0);  // before RedimDisplayArray: nothing
  core.RedimDisplayArray(3);
  core.SetDisplaySlot(2, 0, &a, 0);
  core.SetDisplaySlot(2, 0, &b, 1);
  core.SetDisplaySlot(2, 1, nullptr, 2);  // never given a label: skipped by the refreshes
  b.SetCaption("untouched");
  status(2, 0, 6, 0x0005);
  EXPECT_EQ(a.Caption(), BlankFilled("CAM4") + " P");
  EXPECT_EQ(b.Caption(), "untouched");
  status(2, 0, 6, 0x0081);
  EXPECT_EQ(a.Caption(), "--------");
  core.RefreshDisplaySlots();
  EXPECT_EQ(b.Caption(), "--------");
  core.SetDisplaySlot(-1, -1, &c, 2);
  c.SetCaption("x");
  core.RefreshDisplaySlot(2);
  EXPECT_EQ(c.Caption(), "");
}

TEST_F(PanelCoreOnTheRouter, UnloadingTheRouterWindowStopsTheNotificationsOnce) {
  auto& core = loadCore();
  ASSERT_NE(core.router()->statusCookie, -1);
  core.UnloadRouter();
  EXPECT_EQ(core.router()->statusCookie, -1);
  // A window whose StartNotifyAll never answered holds no cookie and calls nothing.
  RouterForm never(core);
  never.Unload();
  EXPECT_EQ(never.statusCookie, -1);
}

}  // namespace
}  // namespace suite::testing
