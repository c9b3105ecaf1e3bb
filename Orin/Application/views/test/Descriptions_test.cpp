// Every registered description against the object model's own description of
// its table, the table manager's class table and the words the view is given.
// Each view issue's descriptions join this test by being registered.
#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "Orin/Application/fixtures/FieldsFromFacts.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/TableManager.h"
#include "Orin/Application/views/DescribedView.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/tables/machines/DXC1DeviceCodesTable.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineTables.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::editor::testing {
namespace {

using namespace orin::editor::views;

// Where a view's field differs, by design, from the one its column's facts give.
struct Difference {
  int32_t tableType;
  int32_t property;
  const char* why;
};
const Difference kDifferences[] = {
    // The control-panel devices.
    {orin::model::TABLE_KPDDEVICES, 8, "the input side is one overloaded list over the three kinds of input set"},
    {orin::model::TABLE_KPDDEVICES, 12, "the in panel is an overloaded list of the devices"},
    {orin::model::TABLE_KPDDEVICES, 15, "the output side is one overloaded list over the output sets and outputs"},
    {orin::model::TABLE_KPDDEVICES, 21, "the out panel is an overloaded list of the devices"},
    // The device views.
    {orin::model::TABLE_MACHINECONTROL, orin::model::MACHINECONTROL_PROP_DEVICEFIELD,
     "the device is one machine-control field over the four kinds of device"},
    {orin::model::TABLE_MACHINECONTROL, orin::model::MACHINECONTROL_PROP_ASSOCFIELD,
     "the associated name is one overloaded list over inputs, outputs, machines and interfaces"},
    {orin::model::TABLE_MACHINE, orin::model::MACHINES_PROP_PORT, "the port is a numeric field of two digits"},
    {orin::model::TABLE_PROTODEPENDDEVICES, orin::model::PROTODEPENDDEVICES_PROP_PORT,
     "the port is a numeric field of two digits"},
    {orin::model::TABLE_DXC1DEVICECODES, orin::model::DXC1DEVICECODES_PROP_CODE,
     "the code is a numeric field of two digits"},
    {orin::model::TABLE_PARTYLINEDESCRIPTION, orin::model::PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER,
     "the poll number is a numeric field of three digits"},
    {orin::model::TABLE_PARTYLINEINPUT, orin::model::PARTYLINEINPUT_PROP_PARTYLINEINPUT,
     "the party-line input is a numeric field of three digits"},
    {orin::model::TABLE_PARTYLINEOUTPUT, orin::model::PARTYLINEOUTPUT_PROP_PARTYLINEOUTPUT,
     "the party-line output is a numeric field of three digits"},
    {orin::model::TABLE_PARTYLINELEVELS, orin::model::PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER,
     "the party-line level is a numeric field of one digit"},
    {orin::model::TABLE_TALLYRELAY, orin::model::TALLYRELAY_PROP_RELAYNUMBER,
     "the relay is a numeric field of two digits"},
    {orin::model::TABLE_PASSWORD, 1, "the level is a numeric field of two digits"},
    {orin::model::TABLE_SWITCHERDESCRIPTION, 0, "the switcher is picked from a list or typed: a row combo"},
    {orin::model::TABLE_SWITCHERDESCRIPTION, 6, "#In is a numeric field of four digits"},
    {orin::model::TABLE_SWITCHERDESCRIPTION, 7, "#Out is a numeric field of four digits"},
    {orin::model::TABLE_SWITCHERDESCRIPTION, 8, "PLvl is a numeric field of three digits"},
    // The path-finding tables' numbers.
    {orin::model::TABLE_PATHFINDINGSEQ, 2, "the physical output is a numeric field of four digits"},
    {orin::model::TABLE_PATHFINDINGSEQ, 4, "the physical input is a numeric field of four digits"},
    {orin::model::TABLE_PATHFINDINGSEQ, 5, "the count is a numeric field of three digits"},
    {orin::model::TABLE_PATHFINDINGNONSEQ, 2, "the line number is a numeric field of three digits"},
    {orin::model::TABLE_PATHFINDINGNONSEQ, 3, "the physical output is a numeric field of four digits"},
    {orin::model::TABLE_PATHFINDINGNONSEQ, 4, "the physical input is a numeric field of four digits"},
    // The master-control sets.
    {orin::model::TABLE_VANTORINPUTSET, 1, "the entry is a numeric field of two digits"},
    {orin::model::TABLE_VANTORFILLKEYSET, 0, "the fill lists the map's items and the input set's rows"},
    {orin::model::TABLE_VANTORFILLKEYSET, 1, "the key lists the map's items and the input set's rows"},
    {orin::model::TABLE_VANTORTRANSTYPESET, 0, "the board is shown through its map"},
    {orin::model::TABLE_VANTORTRANSTYPESET, 1, "the predecessor is a list of the boards' map"},
    {orin::model::TABLE_VANTORTRANSTYPESET, 2, "the percent is a list of its map"},
    {orin::model::TABLE_VANTORTRANSTYPESET, 3, "the delay is a list of seconds and frames"},
    {orin::model::TABLE_VANTORTRANSTYPESET, 4, "the type is a list of its map"},
    {orin::model::TABLE_VANTORTRANSTYPESET, 5, "the rate is a list of seconds and frames with the speeds"},
    {orin::model::TABLE_VANTORTRANSTYPESET, 6, "the black duration is a list of seconds and frames"},
    // The single master-control tables.
    {orin::model::TABLE_MASTERCONTROLDESC, 8, "the cut duration is a list of seconds and frames"},
    {orin::model::TABLE_MASTERCONTROLDESC, 9, "the fast duration is a list of seconds and frames"},
    {orin::model::TABLE_MASTERCONTROLDESC, 10, "the medium duration is a list of seconds and frames"},
    {orin::model::TABLE_MASTERCONTROLDESC, 11, "the slow duration is a list of seconds and frames"},
    {orin::model::TABLE_MASTERCONTROLDESC, 12, "the silent duration is a list of seconds and frames"},
    {orin::model::TABLE_VANTORTRANSTYPEORDER, 2, "the entry is a numeric field of two digits"},
};
// Properties a table offers beyond its shown columns, with the column that holds them.
const std::map<std::pair<int32_t, int32_t>, int32_t> kHeldBy = {
    {{orin::model::TABLE_SWITCHERDESCRIPTION, orin::model::SWITDESC_PROP_SWITCHER},
     orin::model::SWITDESC_HIDDEN_SWITCHERROW},
    // The control-panel devices: each side's list stands for the references it chooses among.
    {{orin::model::TABLE_KPDDEVICES, orin::model::KPDDEVICES_PROP_INPUTSETFIELDPART1},
     orin::model::KPDDEVICES_PROP_INPUTSET},
    {{orin::model::TABLE_KPDDEVICES, orin::model::KPDDEVICES_PROP_INPUTSETFIELDPART2},
     orin::model::KPDDEVICES_PROP_INPUTKPDDEVICE},
    {{orin::model::TABLE_KPDDEVICES, orin::model::KPDDEVICES_PROP_OUTPUTSETFIELDPART1},
     orin::model::KPDDEVICES_PROP_OUTPUTSET},
    {{orin::model::TABLE_KPDDEVICES, orin::model::KPDDEVICES_PROP_OUTPUTSETFIELDPART2},
     orin::model::KPDDEVICES_PROP_OUTPUTKPDDEVICE},
    // The master-control sets: a fixed row's name is held by its hidden row kind.
    {{orin::model::TABLE_VANTORLEVELSET, orin::model::VANTORLEVELSET_PROP_NAME},
     orin::model::VANTORLEVELSET_HIDDEN_ROWNAME},
    {{orin::model::TABLE_VANTOROUTPUTSET, orin::model::VANTOROUTPUTSET_PROP_NAME},
     orin::model::VANTOROUTPUTSET_HIDDEN_ROWTYPE},
    {{orin::model::TABLE_VANTORTRANSTYPESET, orin::model::VANTORTRANSTYPESET_PROP_NAME},
     orin::model::VANTORTRANSTYPESET_HIDDEN_NAME},
    // The machine-control device column stands for the device references it chooses among.
    {{orin::model::TABLE_MACHINECONTROL, orin::model::MACHINECONTROL_PROP_DEVICEFIELD},
     orin::model::MACHINECONTROL_PROP_KPDDEVICE},
    {{orin::model::TABLE_MACHINECONTROL, orin::model::MACHINECONTROL_PROP_ASSOCFIELD},
     orin::model::MACHINECONTROL_PROP_ASSOCLOGICALINPUT},
};
// Columns that show a property the row derives, which is no stored column of the table.
const std::set<std::pair<int32_t, int32_t>> kDerived = {
    {orin::model::TABLE_MACHINECONTROL, orin::model::MACHINECONTROL_PROP_DEVICETYPE},
};
// Columns that have no help text.
const std::set<std::pair<int32_t, int32_t>> kWithoutHelp = {};
// The views' captions.
const std::map<int32_t, std::string> kCaptions = {
    // The control-panel devices, and the prefixes of the panel sets' captions.
    {orin::model::TABLE_KPDDEVICES, "KPD Devices"},
    {orin::model::TABLE_CATEGORYSET, "Category Set - "},
    {orin::model::TABLE_LEVELSET, "Level Set - "},
    {orin::model::TABLE_OVERRIDESET, "Override Set - "},
    {orin::model::TABLE_SEQUENCESET, "Sequence Set - "},
    {orin::model::TABLE_INPUTSET, "Input Set - "},
    {orin::model::TABLE_INPUTSET6350, "Input Set - "},
    {orin::model::TABLE_INPUTSET6120L, "Input Set - "},
    {orin::model::TABLE_OUTPUTSET, "Output Set - "},
    {orin::model::TABLE_OUTPUTSET6350, "Output Set - "},
    {orin::model::TABLE_OUTPUTSET6120L, "Output Set - "},
    {orin::model::TABLE_OUTPUTSET6120D, "Output Set - "},
    // The device, party-line, status display and tally views.
    {orin::model::TABLE_MACHINECONTROL, "Machine Control"},
    {orin::model::TABLE_MACHINE, "Machines"},
    {orin::model::TABLE_PROTODEPENDDEVICES, "Protocol Dependent Devices"},
    {orin::model::TABLE_DELEGATIONGROUPS, "Delegation Group"},
    {orin::model::TABLE_DXC1DEVICECODES, "DXC1 Device Codes"},
    {orin::model::TABLE_PARTYLINEDESCRIPTION, "Party Line Description"},
    {orin::model::TABLE_PARTYLINEINPUT, "Party Line Input"},
    {orin::model::TABLE_PARTYLINEOUTPUT, "Party Line Output"},
    {orin::model::TABLE_PARTYLINELEVELS, "Party Line Levels"},
    {orin::model::TABLE_STATUSDISPLAYHEADER, "Status Display Header"},
    {orin::model::TABLE_VGASTATUSDISPLAY, "VGA Status Display"},
    {orin::model::TABLE_STATUSLEVEL, "Status Level"},
    {orin::model::TABLE_STATUSOUTPUT, "Status Output"},
    {orin::model::TABLE_TALLYRELAY, "Tally Relay"},
    {orin::model::TABLE_TALLYDEPENDENCY, "Tally Dependency"},
    {orin::model::TABLE_PASSWORD, "Password"},
    {orin::model::TABLE_NETWORKDESCRIPTION, "Network Description"},
    {orin::model::TABLE_SERIALPROTOCOL, "Serial Protocol"},
    {orin::model::TABLE_SWITCHERDESCRIPTION, "Switcher Description"},
    // The switchers' inputs and outputs, path finding, time and display options.
    {orin::model::TABLE_SWITCHERINPUT, "Switcher Input - "},
    {orin::model::TABLE_SWITCHEROUTPUT, "Switcher Output - "},
    {orin::model::TABLE_PATHFINDINGSEQ, "Sequential Path Finding"},
    {orin::model::TABLE_PATHFINDINGNONSEQ, "Non-Sequential Path Finding"},
    {orin::model::TABLE_YLINE, "YLine"},
    {orin::model::TABLE_EXCLUSION, "Exclusion"},
    {orin::model::TABLE_TIMESTANDARD, "Time Standard"},
    {orin::model::TABLE_VIDEOREFERENCE, "Video Reference"},
    {orin::model::TABLE_KXVGAOPTION, "KX VGA Options"},
    // The master-control sets.
    {orin::model::TABLE_VANTORLEVELSET, "Vantor Level Set - "},
    {orin::model::TABLE_VANTORINPUTSET, "Vantor Input Set - "},
    {orin::model::TABLE_VANTOROUTPUTSET, "Vantor Output Set - "},
    {orin::model::TABLE_QUICKPICKSET, "Vantor QuickPick Set - "},
    {orin::model::TABLE_VANTORTRANSTYPESET, "Vantor TransitionType Set - "},
    {orin::model::TABLE_VANTORFILLKEYSET, "Vantor FillKey Set - "},
    {orin::model::TABLE_VANMACHCONTROLSET, "Vantor Machine Control - "},
    // The single master-control tables.
    {orin::model::TABLE_MASTERCONTROLDESC, "Master Control Description"},
    {orin::model::TABLE_SYSTEMDELEGATION, "System Delegation"},
    {orin::model::TABLE_CONTROLPANELDEFAULT, "Control Panel Default"},
    {orin::model::TABLE_VANTORCONTROLDEFAULTS, "Vantor Control Defaults"},
    {orin::model::TABLE_DIGITALAUDIOSETUP, "Digital Audio Setup"},
    {orin::model::TABLE_VANTORSYSTEM, "Vantor System Table"},
    {orin::model::TABLE_VANTORTRANSTYPEORDER, "Transition Type Order"},
    {orin::model::TABLE_VANTORUMD, "VantorUMD"},
};
// Tables whose named properties are those of the rows of another table: a switcher's
// inputs and outputs are its logical inputs' and outputs'.
const std::map<int32_t, int32_t> kPropertiesOf = {
    {orin::model::TABLE_SWITCHERINPUT, orin::model::TABLE_LOGICALINPUT},
    {orin::model::TABLE_SWITCHEROUTPUT, orin::model::TABLE_LOGICALOUTPUT},
};

bool Allowed(int32_t type, int32_t property) {
  for (const auto& d : kDifferences)
    if (d.tableType == type && d.property == property)
      return true;
  return false;
}

class DescriptionsTest : public ViewsTest {
 protected:
  DescriptionsTest() { load("switchers"); }
};

TEST_F(DescriptionsTest, EveryDescriptionAgreesWithItsTable) {
  ASSERT_FALSE(ViewCatalog::Descriptions().empty());
  auto scratch = BaseView::Create();
  for (const auto* d : ViewCatalog::Descriptions()) {
    SCOPED_TRACE(d->className);
    EXPECT_EQ(d->className, TableManager::ViewClassName(d->tableType));
    if (auto it = kCaptions.find(d->tableType); it != kCaptions.end()) {
      EXPECT_EQ(d->caption.text, it->second);
    }
    const auto held = kPropertiesOf.find(d->tableType);
    const auto* model = doc_->Catalog().Description(held != kPropertiesOf.end() ? held->second : d->tableType);
    ASSERT_TRUE(model);
    auto table = doc_->Table(d->tableType);
    std::set<int32_t> seen;
    for (const auto& c : d->columns) {
      SCOPED_TRACE(c.heading);
      EXPECT_TRUE(seen.insert(c.property).second) << "one column per property";
      if (kDerived.contains({d->tableType, c.property}))
        continue;
      const orin::model::Column* column = nullptr;
      const auto held = kHeldBy.find({d->tableType, c.property});
      for (const auto& mc : model->columns)
        if (held != kHeldBy.end() ? mc.id == held->second : mc.id == c.property && !mc.hidden)
          column = &mc;
      ASSERT_TRUE(column) << "property " << c.property << " is no column of the table";
      const auto& facts = column->facts;
      const auto& f = c.field;
      if ((f.kind == FieldSpec::Kind::Enumeration || f.kind == FieldSpec::Kind::RowAndEnumeration) &&
          !Allowed(d->tableType, c.property)) {
        EXPECT_EQ(f.map, facts.enumerationMap);
      }
      if (f.kind == FieldSpec::Kind::RowList || f.kind == FieldSpec::Kind::RowCombo) {
        if (!f.table.of) {
          EXPECT_EQ(f.table.type, facts.target);
        }
        EXPECT_TRUE(f.criteria == facts.criterion || facts.criterion == orin::model::CRIT_NONE)
            << "a narrower criterion than the model's " << facts.criterion;
      }
      if (!kWithoutHelp.contains({d->tableType, c.property})) {
        const bool fixed = d->help.contains(c.property);
        const bool computed = d->helpOf && d->helpOf(*scratch, c.property, 0).has_value();
        EXPECT_TRUE(fixed || computed) << "no help text";
      }
      auto mine = MakeField(f, doc_, table);
      auto facts_ = fixtures::FieldFromFacts(*column, doc_, 0, table).field;
      ASSERT_TRUE(mine);
      if (!Allowed(d->tableType, c.property)) {
        EXPECT_EQ(typeid(*mine).name(), typeid(*facts_).name());
      }
      mine->Shutdown();
      facts_->Shutdown();
    }
  }
}

TEST_F(DescriptionsTest, TheCatalogRegistersEveryDescribedClass) {
  for (int32_t type = 1; type <= 58; ++type) {
    const auto* d = ViewCatalog::Find(type);
    EXPECT_EQ(TableManager::HasViewFactory(type), d != nullptr) << type;
  }
  EXPECT_EQ(ViewCatalog::Find(orin::model::TABLE_SWITCHERDESCRIPTION)->className, "SwitcherDescriptionView");
}

}  // namespace
}  // namespace orin::editor::testing
