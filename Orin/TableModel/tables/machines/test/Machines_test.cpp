#include "Orin/TableModel/tables/machines/MachineControlTable.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/machines/DXC1DeviceCodesTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"

namespace orin::model {
namespace {

using Texts = std::vector<std::string>;
using fixtures::AddRow;

class Machines : public ::testing::Test {
 protected:
  Machines() : doc(Document::Create()), events(*doc) {}
  ~Machines() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
    // Entries and their devices refer to each other; a shutdown leaves none of them alive.
    for (const auto& m : trace.messages) EXPECT_EQ(m.rfind("Outstanding", 0), std::string::npos) << m;
  }
  TablePtr T(TableTypes type) { return doc->Table(type); }
  RowPtr Board(const std::string& name, int32_t type) {
    return AddRow(T(TABLE_NETWORKDESCRIPTION), {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  RowPtr Machine(const std::string& name, int32_t type = MACHINE_TYPE_SONY_MCH,
                 std::vector<std::pair<int32_t, Value>> more = {}) {
    std::vector<std::pair<int32_t, Value>> cells{{MACHINES_PROP_NAME, name}, {MACHINES_PROP_DEVICETYPE, type}};
    cells.insert(cells.end(), more.begin(), more.end());
    return AddRow(T(TABLE_MACHINE), cells);
  }
  RowPtr Device(const std::string& name, int32_t type, std::vector<std::pair<int32_t, Value>> more = {}) {
    std::vector<std::pair<int32_t, Value>> cells{{PROTODEPENDDEVICES_PROP_NAME, name},
                                                 {PROTODEPENDDEVICES_PROP_DEVICETYPE, type}};
    cells.insert(cells.end(), more.begin(), more.end());
    return AddRow(T(TABLE_PROTODEPENDDEVICES), cells);
  }
  RowPtr Panel(const std::string& name, int32_t model) {
    return AddRow(T(TABLE_KPDDEVICES), {{KPDDEVICES_PROP_NAME, name}, {KPDDEVICES_PROP_PANELTYPE, model}});
  }
  RowPtr EntryOf(const RowPtr& panel) {
    for (const auto& e : T(TABLE_MACHINECONTROL)->Rows())
      if (e->GetValue(MACHINECONTROL_PROP_KPDDEVICE).Row() == panel)
        return e;
    return nullptr;
  }
  Texts Names(TableTypes type) {
    Texts names;
    for (const auto& r : T(type)->Rows()) names.push_back(r->Name());
    return names;
  }
  Texts Findings(TableTypes type) {
    Texts texts;
    for (const auto& f : T(type)->Validate())
      texts.push_back(f.Row()->Name() + " " + std::to_string(f.PropertyId()) + " " + f.Description());
    return texts;
  }
  static std::string Text(const RowPtr& row, int32_t property) { return ToText(row->GetValue(property)); }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(Machines, MachinesAndDevicesOwnOneEntryEachAndAreDeletedWithIt) {
  struct Case {
    const char* name;
    std::function<RowPtr()> make;
    TableTypes table;
    int32_t inOut;
  };
  const Case cases[] = {
      {"VTR1", [&] { return Machine("VTR1"); }, TABLE_MACHINE, MCINOUT_IN},
      {"ES1", [&] { return Device("ES1", PROTODEPENDDEVICE_TYPE_ESVTR_PNL); }, TABLE_PROTODEPENDDEVICES, MCINOUT_OUT},
  };
  for (const auto& c : cases) {
    for (bool entryFirst : {false, true}) {
      auto device = c.make();
      auto entry = MachineControlRowOf(device);
      ASSERT_NE(entry, nullptr) << c.name;
      EXPECT_EQ(T(TABLE_MACHINECONTROL)->Rows().back(), entry);
      EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), c.name);
      EXPECT_EQ(CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT)), c.inOut);
      // The Document hears of the entry before the device it belongs to.
      EXPECT_EQ(events.Take(),
                (Texts{std::string("RowAdded ") + c.name + " TableModel", std::string("RowAdded ") + c.name}));
      if (entryFirst)
        T(TABLE_MACHINECONTROL)->DeleteRow(entry, EVENTSOURCE_APPLICATION);
      else
        T(c.table)->DeleteRow(device, EVENTSOURCE_APPLICATION);
      EXPECT_EQ(T(c.table)->Count(), 0) << c.name;
      EXPECT_EQ(T(TABLE_MACHINECONTROL)->Count(), 0) << c.name;
      // Each of the two is announced once, the one deleted first first.
      const std::string first = "RowDeleted " + std::string(c.name);
      EXPECT_EQ(events.Take(), (Texts{first, first + " TableModel"})) << c.name << entryFirst;
    }
  }
}

TEST_F(Machines, TheEntryFollowsItsDevice) {
  auto vtr = Machine("VTR1");
  auto entry = MachineControlRowOf(vtr);
  EXPECT_EQ(CLong(entry->GetValue(MACHINECONTROL_PROP_DEVICETYPE)), MC_TYPE_SONY_MCH);
  EXPECT_TRUE(entry->MeetsCriteria(MACHINECONTROL_CRIT_CAN_HAVE_PREROLL));
  entry->SetValue(MACHINECONTROL_PROP_MNEMONIC, "X");
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), "X");
  EXPECT_TRUE(trace.Asserted("Name=VTR1 Mnemonic=X"));
  events.Take();
  vtr->SetValue(MACHINES_PROP_NAME, "VTR2");
  vtr->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), "VTR2");
  EXPECT_EQ(events.Take(), (Texts{"RowChanged VTR2 TableModel", "RowChanged VTR2"}));
  // Without a device the mnemonic and direction stay, and a new mnemonic is ignored.
  entry->SetValue(MACHINECONTROL_PROP_DEVICEFIELD, Value(Value::RowRef()));
  entry->SetValue(MACHINECONTROL_PROP_MNEMONIC, "Y");
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), "VTR2");
  EXPECT_EQ(CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT)), MCINOUT_IN);
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_NAME), "");
  // A device of an unknown class is traced and empties the whole field.
  entry->SetValue(MACHINECONTROL_PROP_MACHINE, Value(vtr));
  auto group = AddRow(T(TABLE_DELEGATIONGROUPS), {{DELEGATIONGROUPS_PROP_NAME, "G1"}});
  trace.Clear();
  entry->SetValue(MACHINECONTROL_PROP_DEVICEFIELD, Value(group));
  EXPECT_TRUE(trace.Asserted("Unrecognized Object Type"));
  for (int32_t id : {MACHINECONTROL_PROP_KPDDEVICE, MACHINECONTROL_PROP_MACHINE, MACHINECONTROL_PROP_MCS,
                     MACHINECONTROL_PROP_PROTODEPENDDEVICE})
    EXPECT_EQ(entry->GetValue(id).Row(), nullptr) << id;
  // A typed reference refuses another class and keeps what it held.
  entry->SetValue(MACHINECONTROL_PROP_MACHINE, Value(vtr));
  entry->SetValue(MACHINECONTROL_PROP_MACHINE, Value(group));
  EXPECT_EQ(entry->GetValue(MACHINECONTROL_PROP_MACHINE).Row(), vtr);
}

// A master-control channel as an entry's device: the entry takes its name and keeps its own
// direction; the channel announces no change, so a renamed channel leaves the mnemonic; the
// entry's deletion leaves the channel, and the channel's deletion leaves the entry without a
// device and announces nothing.
TEST_F(Machines, AChannelOfTheMasterControlIsAnEntrysDeviceAndOutlivesIt) {
  auto channel = AddRow(T(TABLE_MASTERCONTROLDESC), {{MASTERCONTROLDESC_PROP_NAME, "CHAN01"}});
  auto entry = AddRow(T(TABLE_MACHINECONTROL), {{MACHINECONTROL_PROP_INOUT, int32_t{MCINOUT_OUT}}});
  entry->SetValue(MACHINECONTROL_PROP_DEVICEFIELD, Value(channel));
  EXPECT_EQ(entry->GetValue(MACHINECONTROL_PROP_MCS).Row(), channel);
  EXPECT_EQ(entry->GetValue(MACHINECONTROL_PROP_DEVICEFIELD).Row(), channel);
  EXPECT_EQ(CLong(entry->GetValue(MACHINECONTROL_PROP_DEVICETYPE)), MC_TYPE_VANTOR);
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_NAME), "CHAN01");
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), "CHAN01");
  EXPECT_EQ(CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT)), MCINOUT_OUT);
  // Another mnemonic is kept, and the difference traced.
  entry->SetValue(MACHINECONTROL_PROP_MNEMONIC, "MC1");
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), "MC1");
  EXPECT_TRUE(trace.Asserted("Name=CHAN01 Mnemonic=MC1"));
  channel->SetValue(MASTERCONTROLDESC_PROP_NAME, "CHAN09");
  channel->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_NAME), "CHAN09");
  EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), "MC1");

  T(TABLE_MACHINECONTROL)->DeleteRow(entry, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Names(TABLE_MASTERCONTROLDESC), Texts{"CHAN09"});
  auto second = AddRow(T(TABLE_MACHINECONTROL), {{MACHINECONTROL_PROP_MCS, Value(channel)}});
  EXPECT_EQ(Text(second, MACHINECONTROL_PROP_MNEMONIC), "CHAN09");
  events.Take();
  T(TABLE_MASTERCONTROLDESC)->DeleteRow(channel, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(second->GetValue(MACHINECONTROL_PROP_MCS).Row(), nullptr);
  EXPECT_EQ(CLong(second->GetValue(MACHINECONTROL_PROP_DEVICETYPE)), MC_TYPE_NONE);
  EXPECT_EQ(T(TABLE_MACHINECONTROL)->Count(), 1);
  for (const auto& e : events.Take()) EXPECT_EQ(e.rfind("RowChanged", 0), std::string::npos) << e;
}

TEST_F(Machines, ProtocolDependentDevicesSetTheDirectionByKind) {
  struct Case {
    int32_t type, inOut;
  };
  for (const auto& c : std::vector<Case>{{PROTODEPENDDEVICE_TYPE_NONE, MCINOUT_NONE},
                                         {PROTODEPENDDEVICE_TYPE_ALAMAR, MCINOUT_OUT},
                                         {PROTODEPENDDEVICE_TYPE_ESVTR_MCH, MCINOUT_IN},
                                         {PROTODEPENDDEVICE_TYPE_DXC1_MI, MCINOUT_IN},
                                         {PROTODEPENDDEVICE_TYPE_DXC2_CP, MCINOUT_OUT}}) {
    auto device = Device("D" + std::to_string(c.type), c.type);
    EXPECT_EQ(CLong(MachineControlRowOf(device)->GetValue(MACHINECONTROL_PROP_INOUT)), c.inOut) << c.type;
  }
}

TEST_F(Machines, PrerollIsSecondsAndFramesUpToFiftyNineSeconds) {
  auto entry = MachineControlRowOf(Machine("VTR1"));
  struct Case {
    const char* given;
    const char* stored;
  };
  for (const auto& c : std::vector<Case>{{"5", "05:00"},
                                         {"5:10", "05:10"},
                                         {"1:45", "02:15"},
                                         {"90", "59:00"},
                                         {"59:29", "59:00"},
                                         {"-3", "00:00"},
                                         {"abc", "00:00"},
                                         {"0", "00:00"},
                                         {"", ""}}) {
    entry->SetValue(MACHINECONTROL_PROP_PREROLL, c.given);
    EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_PREROLL), c.stored) << c.given;
  }
}

TEST_F(Machines, APanelOfAnEntryModelGetsOneEntryWhileItKeepsSuchAModel) {
  struct Case {
    int32_t model;
    int32_t inOut;
    const char* preroll;
  };
  for (const auto& c :
       std::vector<Case>{{KPDDEVICES_TYPE_MC6100, MCINOUT_NONE, ""}, {KPDDEVICES_TYPE_MI61404, MCINOUT_IN, "00:00"}}) {
    auto panel = Panel("P", KPDDEVICES_TYPE_CP6300);
    EXPECT_EQ(EntryOf(panel), nullptr);
    panel->SetValue(KPDDEVICES_PROP_PANELTYPE, c.model);
    panel->Update(EVENTSOURCE_APPLICATION);
    auto entry = EntryOf(panel);
    ASSERT_NE(entry, nullptr) << c.model;
    EXPECT_EQ(T(TABLE_MACHINECONTROL)->Count(), 1);
    EXPECT_EQ(CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT)), c.inOut);
    EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_PREROLL), c.preroll);
    EXPECT_EQ(Text(entry, MACHINECONTROL_PROP_MNEMONIC), "P");
    // Another update of the same model makes no second entry.
    panel->Update(EVENTSOURCE_APPLICATION);
    EXPECT_EQ(T(TABLE_MACHINECONTROL)->Count(), 1);
    panel->SetValue(KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_CP6300});
    panel->Update(EVENTSOURCE_APPLICATION);
    EXPECT_EQ(T(TABLE_MACHINECONTROL)->Count(), 0);
    T(TABLE_KPDDEVICES)->DeleteRow(panel, EVENTSOURCE_APPLICATION);
  }
  // Deleting the panel deletes its entry.
  auto panel = Panel("MC1", KPDDEVICES_TYPE_MC6110);
  ASSERT_NE(EntryOf(panel), nullptr);
  T(TABLE_KPDDEVICES)->DeleteRow(panel, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(T(TABLE_MACHINECONTROL)->Count(), 0);
}

TEST_F(Machines, DeletingAnEntryDeletesItsPanelOnlyWhenNoOtherEntryRefersToIt) {
  auto mc = Panel("MC1", KPDDEVICES_TYPE_MC6100);
  auto cp = AddRow(T(TABLE_KPDDEVICES),
                   {{KPDDEVICES_PROP_NAME, "CP1"}, {KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_CP7100}}});
  auto cpEntry = AddRow(T(TABLE_MACHINECONTROL), {{MACHINECONTROL_PROP_KPDDEVICE, Value(cp)}});
  T(TABLE_MACHINECONTROL)->DeleteRow(cpEntry, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Names(TABLE_KPDDEVICES), (Texts{"MC1", "CP1"}));  // a CP-7100 needs no entry of its own
  auto second = AddRow(T(TABLE_MACHINECONTROL), {{MACHINECONTROL_PROP_KPDDEVICE, Value(mc)}});
  T(TABLE_MACHINECONTROL)->DeleteRow(EntryOf(mc), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Names(TABLE_KPDDEVICES), (Texts{"MC1", "CP1"}));  // the second entry still refers to it
  T(TABLE_MACHINECONTROL)->DeleteRow(second, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Names(TABLE_KPDDEVICES), (Texts{"CP1"}));
}

TEST_F(Machines, ANameUsedInAllThreeTablesGivesOneFindingPerRow) {
  Machine("DECK");
  Panel("DECK", KPDDEVICES_TYPE_CP6100);
  auto alamar = Device("DECK", PROTODEPENDDEVICE_TYPE_ALAMAR);
  Machine("deck");  // letter case counts
  const std::string machines =
      "There is another device in this table, the KPD Devices table, or the Protocol Dependent Devices table with "
      "the same name.";
  auto clashes = [&](TableTypes type) {
    Texts names;
    for (const auto& f : T(type)->Validate())
      if (f.ErrorType() == ERROR_TYPE_USECOUNTACROSSPROPERTIES)
        names.push_back(TableInfoString(f.Table()) + ":" + f.Row()->Name());
    return names;
  };
  const std::string m = TableInfoString(T(TABLE_MACHINE)), k = TableInfoString(T(TABLE_KPDDEVICES)),
                    p = TableInfoString(T(TABLE_PROTODEPENDDEVICES));
  EXPECT_EQ(clashes(TABLE_MACHINE), (Texts{m + ":DECK", k + ":DECK", p + ":DECK"}));
  EXPECT_EQ(clashes(TABLE_KPDDEVICES), (Texts{k + ":DECK", m + ":DECK", p + ":DECK"}));
  // The devices' rule reports only rows that are no Alamar device, Sony machines and panels needing an entry.
  EXPECT_EQ(clashes(TABLE_PROTODEPENDDEVICES), (Texts{m + ":DECK"}));
  alamar->SetValue(PROTODEPENDDEVICES_PROP_DEVICETYPE, int32_t{PROTODEPENDDEVICE_TYPE_ESVTR_MCH});
  EXPECT_EQ(clashes(TABLE_PROTODEPENDDEVICES), (Texts{p + ":DECK", m + ":DECK"}));
  EXPECT_EQ(T(TABLE_MACHINE)->Validate().at(1).Description(), machines);
}

TEST_F(Machines, MovedEntriesComeLastInTheTableAndInItsFindings) {
  auto table = std::dynamic_pointer_cast<DescribedTable>(T(TABLE_MACHINECONTROL));
  auto a = AddRow(table, {}), b = AddRow(table, {}), c = AddRow(table, {});
  table->MoveToBottom(a);
  EXPECT_EQ(table->Rows(), (std::vector<RowPtr>{b, c, a}));
  table->MoveToBottom(a);
  EXPECT_EQ(table->Rows(), (std::vector<RowPtr>{b, c, a}));
  auto findings = table->Validate();
  ASSERT_EQ(findings.size(), 9u);  // device, mnemonic and direction of each, rule by rule
  EXPECT_EQ(findings[2].Row(), a);
  EXPECT_EQ(findings[0].PropertyId(), MACHINECONTROL_PROP_DEVICEFIELD);
  EXPECT_EQ(findings[3].PropertyId(), MACHINECONTROL_PROP_MNEMONIC);
  EXPECT_EQ(findings[6].PropertyId(), MACHINECONTROL_PROP_INOUT);
  EXPECT_EQ(events.Take(), (Texts{"RowAdded ", "RowAdded ", "RowAdded "}));  // moving announces nothing
  trace.Clear();
  table->MoveToBottom(Machine("VTR1"));
  EXPECT_TRUE(trace.Asserted("Missing Row"));
}

TEST_F(Machines, EntriesAreValidatedByDirectionAndAssociation) {
  auto in = fixtures::Input(*doc, "CAM1");
  auto out = fixtures::Output(*doc, "MON1");
  auto vtr1 = Machine("VTR1", MACHINE_TYPE_SONY_MCH, {{MACHINES_PROP_PORT, int16_t{1}}});
  auto vtr2 = Machine("VTR2");
  auto e1 = MachineControlRowOf(vtr1), e2 = MachineControlRowOf(vtr2);
  e1->SetValue(MACHINECONTROL_PROP_PREROLL, "1");
  e2->SetValue(MACHINECONTROL_PROP_PREROLL, "1");
  auto panelEntry = EntryOf(Panel("MC1", KPDDEVICES_TYPE_VMC6100));
  struct Case {
    RowPtr entry;
    int32_t inOut;
    Value assoc;
  };
  for (const auto& c : std::vector<Case>{{e1, MCINOUT_IN, Value(vtr1)},             // its own machine: rules 6 and 7
                                         {e2, MCINOUT_OUT, Value(in)},              // rule 4
                                         {panelEntry, MCINOUT_DEF, Value(out)}}) {  // rule 5
    c.entry->SetValue(MACHINECONTROL_PROP_INOUT, c.inOut);
    c.entry->SetValue(MACHINECONTROL_PROP_ASSOCFIELD, c.assoc);
  }
  EXPECT_EQ(
      Findings(TABLE_MACHINECONTROL),
      (Texts{"VTR2 10 This 'Out' device can either be associated with an output or nothing at all.",
             "MC1 10 This 'Def' device must be associated with a Machine or an entry from the KPD Devices table.",
             "VTR1 10 This 'In' device can either be associated with an input or nothing at all.",
             "VTR1 10 There can be no association for this device when it is being associated by another device."}));
  // Two entries on one association are both reported; a 'Def' that may not be one is reported too.
  e2->SetValue(MACHINECONTROL_PROP_ASSOCFIELD, Value(vtr1));
  e2->SetValue(MACHINECONTROL_PROP_INOUT, int32_t{MCINOUT_DEF});
  const Texts findings = Findings(TABLE_MACHINECONTROL);
  EXPECT_EQ(std::count(findings.begin(), findings.end(),
                       "VTR1 10 There can be no association for this device when it is being associated by another "
                       "device."),
            2);
  EXPECT_NE(
      std::find(findings.begin(), findings.end(), "VTR2 9 This Device Type cannot have the In/Out field set to 'Def'."),
      findings.end());
  EXPECT_NE(std::find(findings.begin(), findings.end(),
                      "VTR2 10 There is another device that is using the same association."),
            findings.end());
}

TEST_F(Machines, DeletedReferencesAreClearedWithoutAnAnnouncement) {
  auto entry = MachineControlRowOf(Machine("VTR1"));
  auto group = AddRow(T(TABLE_DELEGATIONGROUPS), {{DELEGATIONGROUPS_PROP_NAME, "G1"}});
  auto in = fixtures::Input(*doc, "CAM1");
  entry->SetValue(MACHINECONTROL_PROP_DELEGATIONGROUP, Value(group));
  entry->SetValue(MACHINECONTROL_PROP_ASSOCLOGICALINPUT, Value(in));
  events.Take();
  T(TABLE_DELEGATIONGROUPS)->DeleteRow(group, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(entry->GetValue(MACHINECONTROL_PROP_DELEGATIONGROUP).Row(), nullptr);
  EXPECT_EQ(entry->GetValue(MACHINECONTROL_PROP_ASSOCFIELD).Row(), in);
  EXPECT_EQ(events.Take(), (Texts{"RowDeleted G1"}));
  EXPECT_EQ(T(TABLE_MACHINECONTROL)->Count(), 1);
}

TEST_F(Machines, MachineAndDeviceRules) {
  auto s = Board("S1", NETDESC_TYPE_S);
  auto sb = Board("SB1", NETDESC_TYPE_SB);
  auto serial = SerialRow(*s);
  ASSERT_NE(serial, nullptr);
  serial->SetValue(SERPROT_PROP_PROTOCOL1, int32_t{SERPROT_PROTOCOL_AMP});
  serial->SetValue(SERPROT_PROP_PROTOCOL1 + 1, int32_t{SERPROT_PROTOCOL_DXC});
  struct Case {
    const char* address;
    Texts findings;
  };
  const std::string ampex = "An Ampex machine must have an even hexadecimal address from 80A2 to 8FFE.";
  for (const auto& c : std::vector<Case>{{"80A2", {}},
                                         {"8ffe", {}},
                                         {"80A3", {"4 " + ampex}},
                                         {"9000", {"4 " + ampex}},
                                         {"080A2", {"4 " + ampex}},  // five digits; the number itself is fine
                                         {"zz", {"4 " + ampex, "4 " + ampex}},
                                         // The range rule reports a blank and then the 0 it reads as below the range.
                                         {"", {"4 " + ampex, "4 " + ampex, "4 " + ampex}}}) {
    trace.Clear();
    auto m = Machine(
        "A", MACHINE_TYPE_AMPX_MCH,
        {{MACHINES_PROP_BOARD, Value(s)}, {MACHINES_PROP_PORT, int16_t{2}}, {MACHINES_PROP_ADDRESS, c.address}});
    Texts got;
    for (auto& f : Findings(TABLE_MACHINE)) got.push_back(f.substr(2));
    EXPECT_EQ(got, c.findings) << c.address;
    T(TABLE_MACHINE)->DeleteRow(m, EVENTSOURCE_APPLICATION);
  }
  // An Ampex machine on an SB board, on a port without the protocol; a Sony machine with an address.
  Machine("A", MACHINE_TYPE_AMPX_MCH,
          {{MACHINES_PROP_BOARD, Value(sb)}, {MACHINES_PROP_PORT, int16_t{2}}, {MACHINES_PROP_ADDRESS, "8000"}});
  Machine("B", MACHINE_TYPE_SONY_MCH, {{MACHINES_PROP_ADDRESS, "0"}});
  EXPECT_EQ(Findings(TABLE_MACHINE),
            (Texts{"A 2 An Ampex machine must be connected to a port that supports Ampex (AMP) protocol.",
                   "A 3 An Ampex machine must be connected to a port that supports Ampex (AMP) protocol.",
                   "B 2 A Sony machine must be connected to a port that supports Sony (SNY) protocol.",
                   "B 3 A Sony machine must be connected to a port that supports Sony (SNY) protocol.",
                   "B 4 A Sony machine does not use an address.", "A 4 " + ampex,
                   "A 2 If an SB board is referenced, machine type can only be sony.",
                   "A 1 If an SB board is referenced, machine type can only be sony."}));
  // Devices: a DXC1-MI on its protocol with addresses at the edges.
  struct DeviceCase {
    const char* address;
    size_t findings;
  };
  for (const auto& c : std::vector<DeviceCase>{{"63", 0}, {"0", 0}, {"64", 1}, {"", 1}, {"12G4", 1}}) {
    auto d = Device("D", PROTODEPENDDEVICE_TYPE_DXC1_MI,
                    {{PROTODEPENDDEVICES_PROP_BOARD, Value(s)},
                     {PROTODEPENDDEVICES_PROP_PORT, int16_t{3}},
                     {PROTODEPENDDEVICES_PROP_ADDRESS, c.address}});
    EXPECT_EQ(Findings(TABLE_PROTODEPENDDEVICES).size(), c.findings) << c.address;
    T(TABLE_PROTODEPENDDEVICES)->DeleteRow(d, EVENTSOURCE_APPLICATION);
  }
  EXPECT_FALSE(Device("E", 9)->MeetsCriteria(-1));
  EXPECT_TRUE(trace.Asserted("eDeviceType=9"));
}

TEST_F(Machines, ARetypedBoardIsDroppedWithAnAnnouncement) {
  auto s = Board("S1", NETDESC_TYPE_S);
  auto m = Machine("VTR1", MACHINE_TYPE_SONY_MCH, {{MACHINES_PROP_BOARD, Value(s)}});
  auto d = Device("ES1", PROTODEPENDDEVICE_TYPE_ESVTR_MCH, {{PROTODEPENDDEVICES_PROP_BOARD, Value(s)}});
  events.Take();
  s->SetValue(NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_PL});  // devices may stay on a PL board, machines not
  s->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(m->GetValue(MACHINES_PROP_BOARD).Row(), nullptr);
  EXPECT_EQ(d->GetValue(PROTODEPENDDEVICES_PROP_BOARD).Row(), s);
  // The machine's entry hears of it first; the board's own serial row changes with its type.
  EXPECT_EQ(events.Take(), (Texts{"RowChanged S1 TableModel", "RowChanged VTR1 TableModel",
                                  "RowChanged VTR1 TableModel", "RowChanged S1"}));
}

TEST_F(Machines, DeviceCodesKeepInputDevicesOnly) {
  auto entry = MachineControlRowOf(Machine("VTR1"));
  auto codes = T(TABLE_DXC1DEVICECODES);
  auto a = AddRow(codes, {{DXC1DEVICECODES_PROP_MACHINECONTROL, Value(entry)}, {DXC1DEVICECODES_PROP_CODE, "12"}});
  auto b = AddRow(codes, {{DXC1DEVICECODES_PROP_CODE, int16_t{12}}});
  AddRow(codes, {{DXC1DEVICECODES_PROP_CODE, int16_t{100}}});
  EXPECT_EQ(Text(a, DXC1DEVICECODES_PROP_NAME), "VTR1");
  EXPECT_EQ(Findings(TABLE_DXC1DEVICECODES), (Texts{" 1 A device must be chosen.", " 1 A device must be chosen.",
                                                    " 2 The device code must be between 1 and 99.",
                                                    "VTR1 2 There is another row that is using the same device code.",
                                                    " 2 There is another row that is using the same device code."}));
  events.Take();
  entry->SetValue(MACHINECONTROL_PROP_INOUT, int32_t{MCINOUT_OUT});
  entry->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(a->GetValue(DXC1DEVICECODES_PROP_MACHINECONTROL).Row(), nullptr);
  EXPECT_EQ(events.Take(), (Texts{"RowChanged  TableModel", "RowChanged VTR1"}));
  (void)b;
}

TEST_F(Machines, TallyRelayRulesPerDeviceKind) {
  struct Case {
    int32_t model;
    int16_t relay;
    const char* finding;  // on the relay number; "" for none
  };
  const Case cases[] = {
      {KPDDEVICES_TYPE_MI6140T, 0, ""},
      {KPDDEVICES_TYPE_MI6140T, 39, ""},
      {KPDDEVICES_TYPE_MI6140T, 40, "An MI-6140/T device requires relay between 0 and 39."},
      {KPDDEVICES_TYPE_MI6140T, -1, "An MI-6140/T device requires relay between 0 and 39."},
      {KPDDEVICES_TYPE_TALLY_EX, 3, ""},
      {KPDDEVICES_TYPE_TALLY_EX, 4, "A TALLY_EX device requires relay between 0 and 3."},
      {KPDDEVICES_TYPE_TSLUMD, 0, "A TSL-UMD device requires a relay of 1."},
      {KPDDEVICES_TYPE_TSLUMD, 1, ""},
      {KPDDEVICES_TYPE_UMD7C, 2, "A UMD7C device requires a relay of 1."},
      {KPDDEVICES_TYPE_CP6100, 99, ""},  // not a tally device: traced, not tested
  };
  auto in = fixtures::Input(*doc, "CAM1");
  for (const auto& c : cases) {
    auto device = Panel("TLY", c.model);
    trace.Clear();
    auto relay = AddRow(T(TABLE_TALLYRELAY), {{TALLYRELAY_PROP_TALLYDEVICE, Value(device)},
                                              {TALLYRELAY_PROP_RELAYNUMBER, c.relay},
                                              {TALLYRELAY_PROP_LOGICALINPUT, Value(in)}});
    EXPECT_EQ(relay->Name(), "TLY / " + std::to_string(c.relay));
    EXPECT_EQ(trace.Asserted("PanelType=" + std::to_string(c.model)), c.model == KPDDEVICES_TYPE_CP6100);
    const Texts findings = Findings(TABLE_TALLYRELAY);
    EXPECT_EQ(findings, std::string(c.finding).empty() ? Texts{} : Texts{relay->Name() + " 2 " + c.finding})
        << c.model << " " << c.relay;
    T(TABLE_TALLYRELAY)->DeleteRow(relay, EVENTSOURCE_APPLICATION);
    T(TABLE_KPDDEVICES)->DeleteRow(device, EVENTSOURCE_APPLICATION);
  }
  auto blank = AddRow(T(TABLE_TALLYRELAY), {});
  EXPECT_EQ(blank->Name(), " / 0");
  EXPECT_EQ(Findings(TABLE_TALLYRELAY), (Texts{" / 0 1 A device must be chosen.", " / 0 3 An input must be chosen."}));
}

TEST_F(Machines, TallyDependencyRulesPerOptoDeviceKind) {
  struct Case {
    int32_t model;  // -1: no opto device
    const char* opto;
    const char* finding;  // on the opto number; "" for none
  };
  const Case cases[] = {
      {KPDDEVICES_TYPE_MI6140T, "39", ""},
      {KPDDEVICES_TYPE_MI6140T, "40", "An MI-6140/T device requires an opto between 0 and 39."},
      {KPDDEVICES_TYPE_MI6140T, "", "An MI-6140/T device requires an opto between 0 and 39."},
      {KPDDEVICES_TYPE_MI6140T, "x1", "An MI-6140/T device requires an opto between 0 and 39."},  // no number
      {KPDDEVICES_TYPE_MCSTALY, "6", ""},
      {KPDDEVICES_TYPE_MCSTALY, "7", "An MCS_TALY device requires an opto between 0 and 6."},
      {KPDDEVICES_TYPE_TALLY_EX, "23", ""},
      {KPDDEVICES_TYPE_TALLY_EX, "24", "A TALLY_EX device requires an opto between 0 and 23."},
      {-1, "", ""},
      {-1, "5", "An opto cannot be used for unqualified outputs."},
  };
  auto out = fixtures::Output(*doc, "PGM");
  for (const auto& c : cases) {
    auto device = c.model < 0 ? nullptr : Panel("OPTO", c.model);
    auto row = AddRow(T(TABLE_TALLYDEPENDENCY), {{TALLYDEPENDENCY_PROP_OPTODEVICE, Value(device)},
                                                 {TALLYDEPENDENCY_PROP_OPTONUMBER, c.opto},
                                                 {TALLYDEPENDENCY_PROP_LOGICALOUTPUT, Value(out)}});
    const Texts findings = Findings(TABLE_TALLYDEPENDENCY);
    EXPECT_EQ(findings, std::string(c.finding).empty() ? Texts{} : Texts{row->Name() + " 2 " + c.finding})
        << c.model << " " << c.opto;
    T(TABLE_TALLYDEPENDENCY)->DeleteRow(row, EVENTSOURCE_APPLICATION);
    if (device)
      T(TABLE_KPDDEVICES)->DeleteRow(device, EVENTSOURCE_APPLICATION);
  }
  EXPECT_TRUE(trace.errors.empty());
}

TEST_F(Machines, ATallyDependencyFollowsItsDevicesAndRelay) {
  auto opto = Panel("OPTO", KPDDEVICES_TYPE_MI6140T);
  auto tallyEx = Panel("TEX", KPDDEVICES_TYPE_TALLY_EX);
  auto relay = AddRow(T(TABLE_TALLYRELAY),
                      {{TALLYRELAY_PROP_TALLYDEVICE, Value(tallyEx)}, {TALLYRELAY_PROP_RELAYNUMBER, int16_t{2}}});
  auto row = AddRow(T(TABLE_TALLYDEPENDENCY), {{TALLYDEPENDENCY_PROP_OPTODEVICE, Value(opto)},
                                               {TALLYDEPENDENCY_PROP_OPTONUMBER, "3"},
                                               {TALLYDEPENDENCY_PROP_TALLYRELAY, Value(relay)}});
  EXPECT_EQ(FindTallyRelay(*T(TABLE_TALLYRELAY), "TEX", 2), relay);
  EXPECT_EQ(FindTallyRelay(*T(TABLE_TALLYRELAY), "TEX", 3), nullptr);
  // A TALLY_EX relay qualifies: an update of the relay or its device keeps it.
  relay->Update(EVENTSOURCE_APPLICATION);
  tallyEx->SetValue(KPDDEVICES_PROP_NAME, "TEX2");
  tallyEx->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(TALLYDEPENDENCY_PROP_TALLYRELAY).Row(), relay);
  EXPECT_EQ(relay->Name(), "TEX2 / 2");
  // A UMD7C device drives no relay the editor offers: the relay goes, announced.
  relay->SetValue(TALLYRELAY_PROP_TALLYDEVICE, Value(Panel("UMD", KPDDEVICES_TYPE_UMD7C)));
  events.Take();
  relay->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(TALLYDEPENDENCY_PROP_TALLYRELAY).Row(), nullptr);
  EXPECT_EQ(events.Take(), (Texts{"RowChanged OPTO TableModel", "RowChanged UMD / 2"}));
  // An opto device retyped away from tally acquisition goes; its number stays.
  opto->SetValue(KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_CP6100});
  opto->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(TALLYDEPENDENCY_PROP_OPTODEVICE).Row(), nullptr);
  EXPECT_EQ(Text(row, TALLYDEPENDENCY_PROP_OPTONUMBER), "3");
}

}  // namespace
}  // namespace orin::model
