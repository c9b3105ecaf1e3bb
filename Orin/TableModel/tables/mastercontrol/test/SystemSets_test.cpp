#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/FindingTexts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "Orin/TableModel/global/DeviceTypes.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

using test::FindingTexts;

std::shared_ptr<IMultiTable> AsMulti(const TablePtr& t) {
  return std::dynamic_pointer_cast<IMultiTable>(t);
}

class SystemSets : public ::testing::Test {
 protected:
  SystemSets() : doc(Document::Create()), events(*doc) {}
  ~SystemSets() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
    EXPECT_TRUE(doc->CheckForUnReleasedObjects().empty());
  }
  TablePtr Add(TableTypes type, const std::string& name) {
    auto set = doc->CreateTable(type);
    set->SetValue(0, name);
    doc->AddTable(set, EVENTSOURCE_APPLICATION);
    return set;
  }
  RowPtr Channel(const std::string& name) {
    return AddRow(doc->Table(TABLE_MASTERCONTROLDESC), {{MASTERCONTROLDESC_PROP_NAME, name}});
  }
  RowPtr Named(TableTypes type, const std::string& name) { return AddRow(doc->Table(type), {{0, name}}); }
  bool Used(const TablePtr& set) { return doc->IsUsed(AsMulti(set)); }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(SystemSets, EachChannelHasASystemRowWhoseSetsCountAsUsed) {
  auto system = doc->Table(TABLE_VANTORSYSTEM);
  auto chan1 = Channel("CHAN01");
  auto chan2 = Channel("CHAN02");
  ASSERT_EQ(system->Count(), 2);
  auto row1 = SystemRowOf(*chan1);
  auto row2 = SystemRowOf(*chan2);
  EXPECT_EQ(row1->Name(), "CHAN01");
  EXPECT_EQ(FindingTexts(system->Validate()),
            (std::vector<std::string>{"CHAN01/3: The Vantor Input Set field cannot be left blank.",
                                      "CHAN02/3: The Vantor Input Set field cannot be left blank.",
                                      "CHAN01/4: The Vantor Output Set field cannot be left blank.",
                                      "CHAN02/4: The Vantor Output Set field cannot be left blank.",
                                      "CHAN01/5: The Vantor Level Set field cannot be left blank.",
                                      "CHAN02/5: The Vantor Level Set field cannot be left blank."}));

  const std::pair<int32_t, TableTypes> kinds[] = {{VANTORSYSTEM_PROP_VANMACHINE, TABLE_VANMACHCONTROLSET},
                                                  {VANTORSYSTEM_PROP_VANINPUT, TABLE_VANTORINPUTSET},
                                                  {VANTORSYSTEM_PROP_VANOUTPUT, TABLE_VANTOROUTPUTSET},
                                                  {VANTORSYSTEM_PROP_VANLEVEL, TABLE_VANTORLEVELSET},
                                                  {VANTORSYSTEM_PROP_VANQUICK, TABLE_QUICKPICKSET}};
  std::vector<TablePtr> sets;
  for (const auto& [property, type] : kinds) {
    auto set = Add(type, "S" + std::to_string(property));
    EXPECT_FALSE(Used(set)) << property;
    row1->SetValue(property, set);
    row2->SetValue(property, set);
    EXPECT_TRUE(Used(set)) << property;
    sets.push_back(set);
  }
  EXPECT_TRUE(system->Validate().empty());
  // A set of another kind is refused and the row keeps its set.
  row1->SetValue(VANTORSYSTEM_PROP_VANINPUT, sets[2]);
  EXPECT_EQ(row1->GetValue(VANTORSYSTEM_PROP_VANINPUT).Table(), sets[1]);
  row1->SetValue(VANTORSYSTEM_PROP_NAME, "other");
  EXPECT_TRUE(trace.Asserted("Non-existent property"));

  // One row letting go keeps the set used; both do, and it is not.
  row1->SetValue(VANTORSYSTEM_PROP_VANOUTPUT, Value(Value::TableRef()));
  EXPECT_TRUE(Used(sets[2]));
  row2->SetValue(VANTORSYSTEM_PROP_VANOUTPUT, Value(Value::TableRef()));
  EXPECT_FALSE(Used(sets[2]));

  // A deleted set is dropped from every row that named it; nothing else changes.
  doc->DeleteTable(TABLE_VANTORLEVELSET, Value(sets[3]->Id()), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row2->GetValue(VANTORSYSTEM_PROP_VANLEVEL).Table(), nullptr);
  EXPECT_EQ(row2->GetValue(VANTORSYSTEM_PROP_VANINPUT).Table(), sets[1]);

  // Renaming the channel renames its row; deleting it deletes the row, channel dropped first.
  chan1->SetValue(MASTERCONTROLDESC_PROP_NAME, "MAIN");
  EXPECT_EQ(row1->Name(), "MAIN");
  events.Take();
  doc->Table(TABLE_MASTERCONTROLDESC)->DeleteRow(chan1, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(system->Count(), 1);
  EXPECT_EQ(row1->Id(), 0);
  EXPECT_EQ(events.Take()[1], "RowDeleted  TableModel");
  EXPECT_TRUE(Used(sets[1]));  // still named by CHAN02
}

TEST_F(SystemSets, OutputSetsHoldSevenRolesInOrder) {
  auto levels = Add(TABLE_VANTORLEVELSET, "LEVELS");
  auto set = Add(TABLE_VANTOROUTPUTSET, "OUT");
  std::vector<std::string> names;
  for (const auto& row : set->Rows()) names.push_back(ToText(row->GetValue(VANTOROUTPUTSET_PROP_NAME)));
  EXPECT_EQ(names, (std::vector<std::string>{"Main A", "Main B", "Key/Mix1", "Key/Mix2", "Bypass", "ISO 1", "ISO 2"}));
  EXPECT_TRUE(set->Validate().empty());
  EXPECT_EQ(set->CreateRow(), nullptr);
  events.Take();
  set->DeleteRow(set->Item(Value(int32_t{1})), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(set->Count(), 7);
  EXPECT_TRUE(trace.Asserted("Rows cannot be deleted"));
  EXPECT_TRUE(events.Take().empty());

  for (int32_t type = RowNone; type <= RowIso2 + 1; ++type)
    EXPECT_EQ(RowType(RowName(type)), type <= RowIso2 ? type : 0);
  EXPECT_EQ(RowName(-1), "");
  auto row = set->Item(Value(int32_t{1}));
  for (const char* name : {"Main C", "main a", "Main A ", "", "Bypass"}) row->SetValue(VANTOROUTPUTSET_PROP_NAME, name);
  EXPECT_EQ(row->Name(), "Bypass");  // only a role's exact name changes the role
  row->SetValue(VANTOROUTPUTSET_PROP_NAME, "Main A");

  // Outputs are shared and dropped when deleted; the level set is in use while held.
  auto pgm = Named(TABLE_LOGICALOUTPUT, "PGM");
  auto pvw = Named(TABLE_LOGICALOUTPUT, "PVW");
  row->SetValue(VANTOROUTPUTSET_PROP_VIDEO, pgm);
  row->SetValue(VANTOROUTPUTSET_PROP_AUDIO3, pgm);
  set->Item(Value(int32_t{2}))->SetValue(VANTOROUTPUTSET_PROP_VIDEO, pvw);
  set->SetValue(VANTOROUTPUTSET_TPROP_LEVELSET, levels);
  EXPECT_TRUE(Used(levels));
  EXPECT_FALSE(Used(set));

  auto copy = doc->CopyTable(AsMulti(set), "OUT 2", EVENTSOURCE_APPLICATION, 4, doc->Table(TABLE_CATEGORYSET));
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Count(), 7);
  EXPECT_EQ(copy->GetValue(VANTOROUTPUTSET_TPROP_LEVELSET).Table(), levels);
  EXPECT_EQ(copy->Item(Value(int32_t{7}))->Name(), "ISO 2");
  EXPECT_EQ(copy->Item(Value(int32_t{1}))->GetValue(VANTOROUTPUTSET_PROP_AUDIO3).Row(), pgm);
  EXPECT_EQ(copy->Item(Value(int32_t{2}))->GetValue(VANTOROUTPUTSET_PROP_VIDEO).Row(), pvw);

  events.Take();
  doc->Table(TABLE_LOGICALOUTPUT)->DeleteRow(pgm, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(VANTOROUTPUTSET_PROP_VIDEO).Row(), nullptr);
  EXPECT_TRUE(row->GetValue(VANTOROUTPUTSET_PROP_AUDIO3).IsRow());
  EXPECT_EQ(copy->Item(Value(int32_t{1}))->GetValue(VANTOROUTPUTSET_PROP_AUDIO3).Row(), nullptr);
  EXPECT_EQ(set->Item(Value(int32_t{2}))->GetValue(VANTOROUTPUTSET_PROP_VIDEO).Row(), pvw);
  EXPECT_EQ(events.Take(), std::vector<std::string>{"RowDeleted PGM"});

  doc->DeleteTable(TABLE_VANTORLEVELSET, Value("LEVELS"), EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(set->GetValue(VANTOROUTPUTSET_TPROP_LEVELSET).IsTable());
  EXPECT_EQ(set->GetValue(VANTOROUTPUTSET_TPROP_LEVELSET).Table(), nullptr);
}

TEST_F(SystemSets, QuickPicksAreEightAndCopyOntoAnotherCategorySetByPosition) {
  auto news = Add(TABLE_CATEGORYSET, "NEWS CATS");
  for (auto c : {"NEWS", "SPORT", "WX"}) AddRow(news, {{CATEGORYSET_PROP_NAME, c}});
  auto other = Add(TABLE_CATEGORYSET, "OTHER CATS");
  for (auto c : {"A", "B"}) AddRow(other, {{CATEGORYSET_PROP_NAME, c}});
  auto set = Add(TABLE_QUICKPICKSET, "PICKS");
  ASSERT_EQ(set->Count(), kQuickPicks);
  auto pick = [&](int32_t i) { return set->Item(Value(i)); };
  EXPECT_EQ(pick(1)->Name(), "<none>");
  EXPECT_TRUE(set->Validate().empty());

  const std::pair<Value, const char*> entries[] = {
      {Value(" 12 "), "12"}, {Value("0"), "0"},    {Value("-7"), "-7"},  {Value("2.5"), "2"},
      {Value("3.5"), "4"},   {Value(""), ""},      {Value("  "), ""},    {Value("abc"), ""},
      {Value("-1"), ""},     {Value("70000"), ""}, {Value("32768"), ""}, {Value(int16_t{5}), "5"}};
  for (const auto& [written, read] : entries) {
    pick(1)->SetValue(QUICKPICKSET_PROP_ENTRY, written);
    EXPECT_EQ(ToText(pick(1)->GetValue(QUICKPICKSET_PROP_ENTRY)), read) << ToText(written);
  }
  EXPECT_TRUE(trace.errors.empty());

  set->SetValue(QUICKPICKSET_TPROP_CATEGORYSET, news);
  EXPECT_TRUE(Used(news));
  pick(1)->SetValue(QUICKPICKSET_PROP_CATEGORY, news->Item(Value(int32_t{1})));
  pick(2)->SetValue(QUICKPICKSET_PROP_CATEGORY, news->Item(Value(int32_t{3})));
  pick(2)->SetValue(QUICKPICKSET_PROP_ENTRY, "4");
  pick(3)->SetValue(QUICKPICKSET_PROP_ENTRY, "9");
  pick(4)->SetValue(QUICKPICKSET_PROP_CATEGORY, news->Item(Value(int32_t{2})));
  EXPECT_EQ(FindingTexts(set->Validate()),
            (std::vector<std::string>{"SPORT/1: If you specify a category, you must also specify an entry.",
                                      "<none>/0: If you specify an entry, you must also specify a category."}));

  auto copy = doc->CopyTable(AsMulti(set), "PICKS 2", EVENTSOURCE_APPLICATION, 0, other);
  ASSERT_EQ(copy->Count(), kQuickPicks);
  std::vector<std::string> picks;
  for (const auto& row : copy->Rows())
    picks.push_back(row->Name() + "=" + ToText(row->GetValue(QUICKPICKSET_PROP_ENTRY)));
  EXPECT_EQ(picks, (std::vector<std::string>{"A=5", "<none>=4", "<none>=9",
                                             "B=", "<none>=", "<none>=", "<none>=", "<none>="}));
  auto same = AsMulti(set)->Copy("PICKS 3", 7, nullptr);
  EXPECT_TRUE(trace.Asserted("eCPSetType=7"));
  EXPECT_EQ(same->Item(Value(int32_t{2}))->GetValue(QUICKPICKSET_PROP_CATEGORY).Row(), news->Item(Value(int32_t{3})));
  same->Shutdown();

  // A deleted category leaves its picks blank in every set, keeping their entries.
  news->DeleteRow(news->Item(Value(int32_t{3})), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(pick(2)->Name(), "<none>");
  EXPECT_EQ(ToText(pick(2)->GetValue(QUICKPICKSET_PROP_ENTRY)), "4");
}

TEST_F(SystemSets, UnderMonitorDisplays) {
  auto umds = doc->Table(TABLE_VANTORUMD);
  auto chan = Channel("CHAN01");
  auto console = AddRow(doc->Table(TABLE_NETWORKDESCRIPTION),
                        {{NETDESC_PROP_NAME, "CP1"}, {NETDESC_PROP_TYPE, int32_t{NETDESC_TYPE_CP}}});
  auto u1 = Named(TABLE_KPDDEVICES, "UMD1");
  auto u2 = Named(TABLE_KPDDEVICES, "UMD2");
  auto u3 = Named(TABLE_KPDDEVICES, "UMD3");
  auto row = [&](const Value& device, const RowPtr& preset, const RowPtr& program, const RowPtr& onAir) {
    return AddRow(umds, {{VANTORUMD_PROP_DEVICEFIELD, device},
                         {VANTORUMD_PROP_PRESET, preset},
                         {VANTORUMD_PROP_PROGRAM, program},
                         {VANTORUMD_PROP_ONAIR, onAir}});
  };
  auto a = row(Value(chan), u1, u1, nullptr);                       // one device in two columns
  auto b = row(Value(chan), nullptr, u2, u1);                       // the channel again; UMD1 a third time
  auto c = row(Value(Value::RowRef()), nullptr, nullptr, nullptr);  // no device, no display
  auto d = row(Value(console), u3, nullptr, nullptr);               // a console
  EXPECT_EQ(d->Name(), "CP1");
  EXPECT_EQ(FindingTexts(umds->Validate()),
            (std::vector<std::string>{
                "/1: The Device field cannot be left blank.", "CHAN01/1: This Device is already being used.",
                "CHAN01/1: This Device is already being used.",
                "/4: At least one of the Preset, Program or Off Air fields must contain a valid UMD device.",
                "/5: At least one of the Preset, Program or Off Air fields must contain a valid UMD device.",
                "/6: At least one of the Preset, Program or Off Air fields must contain a valid UMD device.",
                "CHAN01/4: This Device is already being used.", "CHAN01/5: This Device is already being used.",
                "CHAN01/6: This Device is already being used."}));

  // One field for either side: the console replaces the channel; another class clears it.
  a->SetValue(VANTORUMD_PROP_VANPANEL, console);
  EXPECT_EQ(a->GetValue(VANTORUMD_PROP_DEVICEFIELD).Row(), console);
  EXPECT_EQ(a->GetValue(VANTORUMD_PROP_CHANNEL).Row(), nullptr);
  a->SetValue(VANTORUMD_PROP_CHANNEL, console);  // refused: the field keeps the console
  EXPECT_EQ(a->GetValue(VANTORUMD_PROP_VANPANEL).Row(), console);
  EXPECT_FALSE(trace.errors.empty());
  a->SetValue(VANTORUMD_PROP_DEVICEFIELD, u2);
  EXPECT_TRUE(trace.Asserted("Unrecognized Object Type"));
  EXPECT_TRUE(a->GetValue(VANTORUMD_PROP_DEVICEFIELD).IsRow());
  EXPECT_EQ(a->GetValue(VANTORUMD_PROP_DEVICEFIELD).Row(), nullptr);
  EXPECT_EQ(a->GetValue(VANTORUMD_PROP_PRESET).Row(), u1);
  a->SetValue(VANTORUMD_PROP_NAME, "X");
  EXPECT_TRUE(trace.Asserted("Read-only property"));

  // Deleted rows are dropped from the cells that hold them, silently.
  events.Take();
  doc->Table(TABLE_KPDDEVICES)->DeleteRow(u1, EVENTSOURCE_APPLICATION);
  doc->Table(TABLE_MASTERCONTROLDESC)->DeleteRow(chan, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(a->GetValue(VANTORUMD_PROP_PRESET).Row(), nullptr);
  EXPECT_EQ(b->GetValue(VANTORUMD_PROP_ONAIR).Row(), nullptr);
  EXPECT_EQ(b->GetValue(VANTORUMD_PROP_PROGRAM).Row(), u2);
  EXPECT_EQ(b->GetValue(VANTORUMD_PROP_DEVICEFIELD).Row(), nullptr);
  for (const auto& e : events.Take()) EXPECT_NE(e.rfind("RowChanged", 0), 0u) << e;
  (void)c;
}

TEST_F(SystemSets, MachineControlSetsCheckTheirMachines) {
  // A machine brings its machine-control entry, named after it.
  auto machine = [&](const char* name) {
    return AddRow(doc->Table(TABLE_MACHINE),
                  {{MACHINES_PROP_NAME, name}, {MACHINES_PROP_DEVICETYPE, int32_t{MACHINE_TYPE_SONY_MCH}}});
  };
  auto deck2 = machine("VTR2");
  auto vtr1 = MachineControlRowOf(machine("VTR1"));
  auto vtr2 = MachineControlRowOf(deck2);
  ASSERT_TRUE(vtr1 && vtr2);
  auto set = Add(TABLE_VANMACHCONTROLSET, "MACH");
  auto other = Add(TABLE_VANMACHCONTROLSET, "MACH 2");
  EXPECT_TRUE(set->Validate().empty());
  auto row = [&](const TablePtr& s, const RowPtr& machine) {
    return AddRow(s, {{VANMACHCONTROLSET_PROP_MACHINECONTROLROW, machine},
                      {VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL, int16_t{5}}});
  };
  for (int i = 0; i < 3; ++i) row(set, vtr1);
  auto blank = row(set, nullptr);
  auto second = row(other, vtr2);
  row(other, vtr1);
  EXPECT_TRUE(ToBoolean(blank->GetValue(VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL)));
  EXPECT_EQ(blank->Name(), "");
  EXPECT_EQ(FindingTexts(set->Validate()),
            (std::vector<std::string>{
                "/2: The Machine field cannot be left blank.", "VTR1/2: This Machine is already being used.",
                "VTR1/2: This Machine is already being used.", "VTR1/2: This Machine is already being used."}));
  EXPECT_TRUE(other->Validate().empty());

  auto copy = AsMulti(other)->Copy("MACH 3", 2, doc->Table(TABLE_CATEGORYSET));
  EXPECT_TRUE(trace.Asserted("eCPSetType=2"));
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Item(Value(int32_t{1}))->GetValue(VANMACHCONTROLSET_PROP_MACHINECONTROLROW).Row(), vtr2);
  copy->Shutdown();

  doc->Table(TABLE_MACHINE)->DeleteRow(deck2, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(second->Name(), "");
  EXPECT_TRUE(ToBoolean(second->GetValue(VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL)));
  EXPECT_EQ(FindingTexts(other->Validate()), std::vector<std::string>{"/2: The Machine field cannot be left blank."});
}

}  // namespace
}  // namespace orin::model

namespace orin::model {
namespace {

// Every coded column of every built table names a map the Document has, so
// translators and views can convert it; table properties included.
TEST(TableDescriptions, CodedColumnsNameMapsTheDocumentHas) {
  auto doc = Document::Create();
  for (int32_t type = TABLE_NONE + 1; type < TABLE_END; ++type) {
    const TableDescription* d = TableCatalog::Standard().Description(type);
    if (!d)
      continue;
    std::vector<const Column*> columns;
    for (const auto& c : d->columns) columns.push_back(&c);
    if (d->namedSet) {
      for (const auto& c : d->namedSet->properties) columns.push_back(&c);
    }
    for (const Column* c : columns) {
      if (c->facts.enumerationMap >= 0) {
        EXPECT_NE(doc->EnumerationMap(c->facts.enumerationMap), nullptr) << d->tableClass << "." << c->name;
      }
    }
  }
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

// Every table type is built, and the facility fixture gives each of them rows
// that a shut-down leaves nothing of.
TEST(TableDescriptions, TheFacilityFillsEveryTableTypeAndShutsDownClean) {
  auto doc = fixtures::Build(*fixtures::Find("facility"), {.rows = 50});
  for (int32_t type = TABLE_NONE + 1; type < TABLE_END; ++type) {
    ASSERT_TRUE(doc->Catalog().Has(type)) << type;
    int32_t rows = 0;
    if (auto* sets = doc->MultiTableCollection(type)) {
      for (const auto& set : *sets) rows += set->Count();
    } else {
      rows = doc->Table(type)->Count();
    }
    EXPECT_GT(rows, 0) << TableTypeString(type);
  }
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  EXPECT_EQ(doc->CheckForUnReleasedObjects(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orin::model
