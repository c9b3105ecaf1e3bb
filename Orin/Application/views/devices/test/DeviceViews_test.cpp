// The device views edited as a user edits them, on the object model's fixtures:
// machine control's lock rule, its device choice and its prerolls; the name and
// Sony checks of the machines; and what the plain views' descriptions give.
#include "Orin/Application/views/devices/DeviceViews.h"

#include <gtest/gtest.h>

#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"
#include "Orin/TableModel/tables/status/StatusTables.h"
#include "Orin/TableModel/tables/status/VGAStatusDisplayTable.h"
#include "platform/ui/Keys.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;
using orin::model::fixtures::AddRow;
using platform::ui::Answer;

class DeviceViewsTest : public ViewsTest {
 protected:
  static std::vector<std::string> listTexts(BaseView& view, int col) {
    std::vector<std::string> v;
    for (const auto& e : view.FlexGrid->listEntries(col)) v.push_back(e.text);
    return v;
  }
  // The machines fixture with an MI-6140/4 and a CP-7100 interface offered, and a
  // machine-control row whose device is a master-control channel.
  void loadMachineControl() {
    load("machines");
    auto panels = doc_->Table(TABLE_KPDDEVICES);
    AddRow(panels,
           {{KPDDEVICES_PROP_NAME, std::string("MI4")}, {KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_MI61404}}});
    AddRow(panels,
           {{KPDDEVICES_PROP_NAME, std::string("MC2")}, {KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_MC6100}}});
    auto channel = AddRow(doc_->Table(TABLE_MASTERCONTROLDESC), {{MASTERCONTROLDESC_PROP_NAME, std::string("CHAN1")}});
    AddRow(doc_->Table(TABLE_MACHINECONTROL), {{MACHINECONTROL_PROP_MCS, channel}});
  }
};

// --- Machine control ------------------------------------------------------------

TEST_F(DeviceViewsTest, MachineControlCellsLockByTheKindOfTheirDevice) {
  loadMachineControl();
  auto view = open(TABLE_MACHINECONTROL);
  ASSERT_TRUE(view);
  // Applied rows: a machine, a protocol-dependent device, a control-panel device
  // and a master-control channel (whose device is locked too once applied); the
  // object model gave the two new interfaces rows of their own.
  ASSERT_EQ(shown(*view, 1, 1), "VTR1");
  ASSERT_EQ(shown(*view, 3, 1), "MCDESK");
  ASSERT_EQ(shown(*view, 4, 1), "MC1");
  ASSERT_EQ(shown(*view, 7, 1), "CHAN1");
  // New rows at the end (no question): an MI-6140/4 and an interface of another kind.
  view->UserEdit->InsertRows(3, 8, true);
  ASSERT_TRUE(pick(*view, 8, 1, "MI4"));
  EXPECT_EQ(shown(*view, 8, 2), "MI4");
  EXPECT_EQ(shown(*view, 8, 3), "MI-6140/4");
  EXPECT_EQ(shown(*view, 8, 5), "In");
  EXPECT_EQ(shown(*view, 8, 7), "0");
  ASSERT_TRUE(pick(*view, 9, 1, "MC2"));
  EXPECT_EQ(shown(*view, 9, 2), "MC2");
  EXPECT_EQ(shown(*view, 9, 3), "MC-6100");
  EXPECT_EQ(shown(*view, 9, 7), "") << "the preroll keeps its value";
  struct Case {
    int row;
    const char* what;
    bool editable[7];  // Device Name, Mnemonic, Device Type, Delegation Group, In/Out, Associated Name, Preroll
  };
  const Case cases[] = {
      {1, "a machine", {false, false, false, true, false, true, true}},
      {3, "a protocol-dependent device", {false, false, false, true, false, true, false}},
      {4, "a control-panel device", {false, true, false, true, true, true, false}},
      {7, "a master-control channel", {false, false, false, true, false, true, false}},
      {8, "a new MI-6140/4 showing In", {true, true, false, true, false, true, true}},
      {9, "a new control-panel device", {true, true, false, true, true, true, false}},
      {10, "an empty row", {true, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int col = 1; col <= 7; ++col) EXPECT_EQ(editable(*view, c.row, col), c.editable[col - 1]) << "column " << col;
  }
  // The MI-6140's In/Out opens again once it no longer shows "In".
  view->SetCell(8, MACHINECONTROL_PROP_INOUT, VALUE_TYPE_TEXT, Value(std::string("Out")));
  EXPECT_TRUE(editable(*view, 8, 5));

  // Clearing a new row's device empties it in place, with no question.
  const int32_t last = view->LastRow();
  ASSERT_TRUE(pick(*view, 8, 1, " "));
  const Value device = view->Cell(8, MACHINECONTROL_PROP_DEVICEFIELD, VALUE_TYPE_OM);
  EXPECT_FALSE(device.IsRow() && device.Row());
  EXPECT_EQ(shown(*view, 8, 2), "");
  EXPECT_EQ(shown(*view, 8, 7), "");
  EXPECT_EQ(shown(*view, 9, 1), "MC2") << "the rows below keep their place";
  EXPECT_EQ(view->LastRow(), last);
  EXPECT_TRUE(ui_.shownBoxes().empty());
}

TEST_F(DeviceViewsTest, PrerollsReadAsSecondsAndFrames) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"", "00:00"},    {"5", "05:00"},  {"1:15", "01:15"}, {"0:45", "01:15"}, {"2:", "02:00"},
      {":10", "00:10"}, {"75", "59:00"}, {"-3", "00:00"},   {"abc", "00:00"},  {"9:99", "12:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(views::NormalisedPreroll(c.typed), c.shown) << '"' << c.typed << '"';
  // Through the grid: typed into a machine's preroll, shown normalised.
  loadMachineControl();
  auto view = open(TABLE_MACHINECONTROL);
  ASSERT_TRUE(view);
  edit(*view, 1, 7, "0:45");
  EXPECT_EQ(shown(*view, 1, 7), "01:15");
}

TEST_F(DeviceViewsTest, MachineControlHelpAndRowNumberWarnings) {
  loadMachineControl();
  auto view = open(TABLE_MACHINECONTROL);
  ASSERT_TRUE(view);
  const int before = traceCount("nPropertyId=0");
  EXPECT_EQ(help(*view, MACHINECONTROL_PROP_NAME), "");
  EXPECT_EQ(traceCount("nPropertyId=0"), before + 1);
  EXPECT_EQ(help(*view, MACHINECONTROL_PROP_PREROLL).substr(95, 40), "command. Machines (see Machines table), ");
  auto& engine = *view->UserEdit;
  engine.InsertRows(1, view->LastRow() + 1, true);  // at the end: no question
  ui_.expectMessageBox("Press Ok to continue with the Insert.", Answer::Cancel);
  engine.InsertRows(1, 2, true);
  EXPECT_EQ(shown(*view, 2, 1), "VTR2") << "Cancel leaves the grid";
  ui_.expectMessageBox("Press Ok to continue with the Insert.", Answer::Ok);
  engine.InsertRows(1, 2, true);
  view->FlexGrid->Select(1, 1, 1, view->LastColumn());
  engine.DeleteRows(0, 0, true);  // OK was remembered
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(ui_.shownBoxes().size(), 2u);
}

// --- Machines and protocol-dependent devices --------------------------------------

TEST_F(DeviceViewsTest, MachineNamesAndTheSonyPortAreChecked) {
  load("machines");
  auto view = open(TABLE_MACHINE);
  ASSERT_TRUE(view);
  EXPECT_EQ(listTexts(*view, 2), (std::vector<std::string>{"<None>", "Ampx Mch", "Sony Mch"}));
  // Names: blank and repeated refused, the same letters in another case and the
  // row's own name taken.
  const std::string own = shown(*view, 1, 1);
  ui_.expectMessageBox("The machine's name cannot be left blank.  Please enter a name for the machine.", Answer::Ok);
  edit(*view, 1, 1, " ");
  press(*view, platform::ui::keys::Escape);
  ui_.expectMessageBox("That name is already being used by another machine.  Each machine's name must be unique.",
                       Answer::Ok);
  edit(*view, 1, 1, shown(*view, 2, 1));
  press(*view, platform::ui::keys::Escape);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(shown(*view, 1, 1), own) << "refused texts are not taken";
  edit(*view, 1, 1, own);
  EXPECT_EQ(shown(*view, 1, 1), own);
  // Two Sony machines on one board and port pass cell by cell and fail at Apply,
  // the second one's Port selected.
  const int32_t row = view->LastRow() + 1;
  const std::string board = listTexts(*view, 3).at(1);
  auto& engine = *view->UserEdit;
  engine.InsertRows(1, row, true);  // at the end: no question
  edit(*view, row, 1, "VTR9");
  for (int32_t r : {1, row}) {
    engine.SetCell(r, MACHINES_PROP_DEVICETYPE, VALUE_TYPE_TEXT, Value(std::string("Sony Mch")));
    engine.SetCell(r, MACHINES_PROP_BOARD, VALUE_TYPE_TEXT, Value(board));
    engine.SetCell(r, MACHINES_PROP_PORT, VALUE_TYPE_TEXT, Value(std::string("5")));
  }
  ui_.expectMessageBox("Only one Sony Machine may be connected to the same board and port.", Answer::Ok);
  command(*view, UserCommand::APPLY);
  EXPECT_TRUE(view->IsTableDirty()) << "nothing written";
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_EQ(view->FlexGrid->Row(), row);
  EXPECT_EQ(view->FlexGrid->Col(), 4);
  // Port "0" passes.
  for (int32_t r : {1, row}) engine.SetCell(r, MACHINES_PROP_PORT, VALUE_TYPE_TEXT, Value(std::string("0")));
  EXPECT_TRUE(command(*view, UserCommand::APPLY));
  EXPECT_FALSE(view->IsTableDirty());
}

TEST_F(DeviceViewsTest, ProtocolDependentDeviceNamesAreChecked) {
  load("machines");
  auto view = open(TABLE_PROTODEPENDDEVICES);
  ASSERT_TRUE(view);
  EXPECT_EQ(listTexts(*view, 2),
            (std::vector<std::string>{"<None>", "ES Mch", "ES Pnl", "DXC1-CP", "DXC1-MI", "DXC2-CP"}));
  ui_.expectMessageBox("The device's name cannot be left blank.  Please enter a name for the device.", Answer::Ok);
  edit(*view, 1, 1, "   ");
  press(*view, platform::ui::keys::Escape);
  EXPECT_EQ(ui_.verify(), "");
  EXPECT_NE(shown(*view, 1, 1), "");
}

// --- The plain views ---------------------------------------------------------------

TEST_F(DeviceViewsTest, ThePlainViewsDescriptionsOnTheirFixtures) {
  load("status");
  {
    auto view = open(TABLE_STATUSDISPLAYHEADER);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->MaximumRows(), 10);
    edit(*view, 2, 1, std::string(60, 'H'));
    EXPECT_EQ(shown(*view, 2, 1), std::string(59, 'H')) << "the 60th character is refused";
    edit(*view, 1, 1, "  CENTRE  ");
    ASSERT_TRUE(command(*view, UserCommand::APPLY));
    EXPECT_EQ(ToText(doc_->Table(TABLE_STATUSDISPLAYHEADER)->Rows().front()->GetValue(STATUSDISPLAY_PROP_HEADER))
                  .substr(0, 8),
              "  CENTRE")
        << "leading blanks kept";
  }
  {
    auto view = open(TABLE_VGASTATUSDISPLAY);
    ASSERT_TRUE(view);
    EXPECT_EQ(CLong(view->FieldByProperty(VGASTAT_PROP_VIDEOMODE)->DefaultValue()), VGASTAT_VIDMODE_VC8)
        << "the map's default";
    EXPECT_EQ(listTexts(*view, 1), (std::vector<std::string>{" ", "LX1", "SB1"})) << "LX and SB boards only";
    EXPECT_EQ(help(*view, VGASTAT_PROP_VIDEOMODE),
              std::string("The video mode determines whether the display will be color or black and white.") +
                  views::kDeleteNote);
  }
  {
    auto view = open(TABLE_PARTYLINELEVELS);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->MaximumRows(), 7);
  }
  {
    auto view = open(TABLE_PARTYLINEDESCRIPTION);
    ASSERT_TRUE(view);
    EXPECT_EQ(listTexts(*view, 2).size(), 2u);
    EXPECT_EQ(help(*view, PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE).substr(0, 20), "The protocol specifi");
  }
}

TEST_F(DeviceViewsTest, TheDeviceListsOfTheCodeAndTallyViews) {
  load("facility");
  auto contains = [](const std::vector<std::string>& v, const std::string& t) { return std::ranges::count(v, t) == 1; };
  {
    // Only In devices are offered; a code of 0 is taken by the view and marked by the table.
    auto view = open(TABLE_DXC1DEVICECODES);
    ASSERT_TRUE(view);
    const auto machines = listTexts(*view, 1);
    EXPECT_TRUE(contains(machines, "VTR1"));
    EXPECT_FALSE(contains(machines, "MC1")) << "an Out device";
    edit(*view, 1, 2, "0");
    EXPECT_EQ(shown(*view, 1, 2), "0");
  }
  {
    auto view = open(TABLE_TALLYDEPENDENCY);
    ASSERT_TRUE(view);
    EXPECT_TRUE(contains(listTexts(*view, 4), "CAM1TAL / 1")) << "a relay shows as its device and number";
    EXPECT_TRUE(contains(listTexts(*view, 1), "CAM1TAL"));
    EXPECT_FALSE(contains(listTexts(*view, 1), "PANEL1")) << "a panel is no tally device";
  }
}

}  // namespace
}  // namespace orin::editor::testing
