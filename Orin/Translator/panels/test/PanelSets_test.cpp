// The category and level sets through their family translators.
#include "Orin/Translator/panels/PanelDescriptions.h"

#include <gtest/gtest.h>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6120.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/Translator/FieldsTranslator.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/test/TestSupport.h"

namespace orin::translator::panels {
namespace {

using namespace orin::model;
using orin::classic::LegacyConfiguration;
using orin::classic::LegacyTable;
using orin::classic::LegacyTables;
using Fields = std::vector<std::pair<std::string, orin::classic::Value>>;

class PanelSetsTest : public ::testing::Test {
 protected:
  orin::classic::Table& Set(LegacyTables family, const std::string& name,
                            const std::vector<std::pair<const char*, const char*>>& traits,
                            const std::vector<Fields>& records) {
    // A family of several layouts picks one by the set type.
    std::string type = "standard";
    for (const auto& [trait, value] : traits)
      if (std::string_view(trait) == "Set type")
        type = value;
    auto* f = in_.tables(family);
    auto* t = f->hasVariations() ? f->createTable(name, std::string_view(type)) : f->createTable(name);
    for (const auto& [trait, value] : traits) t->setTrait(trait, value);
    for (const auto& fields : records) {
      auto r = t->createRecord(0);
      for (const auto& [field, value] : fields) r.setField(field, value);
    }
    return *t;
  }
  void Import(std::initializer_list<int32_t> types) {
    TranslationRun run(document_, in_, log_.listener, cancel_);
    for (int32_t type : types) ASSERT_TRUE(factory_.Create(type, *document_)->Import(*document_, in_, run));
  }
  bool Export(int32_t type) {
    TranslationRun run(document_, out_, log_.listener, cancel_);
    return factory_.Create(type, *document_)->Export(out_, *document_, run);
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const auto& m : log_.Problems())
      out.push_back(std::string(m.type == Message_Error ? "error: " : "warning: ") + m.text);
    return out;
  }
  std::vector<std::string> Names(const TablePtr& set, int32_t property) {
    std::vector<std::string> out;
    for (const auto& row : set->Rows()) out.push_back(ToText(row->GetValue(property)));
    return out;
  }

  std::shared_ptr<Document> document_ = Document::Create();
  LegacyConfiguration in_, out_;
  TranslatorFactory factory_;
  testing::ListenerLog log_;
  bool cancel_ = false;
};

Fields Mnemonic(const char* m) {
  return {{"Mnemonic", m}};
}

TEST_F(PanelSetsTest, CategorySetsHoldTheirTypesNumberOfCategories) {
  Set(LegacyTables::CategorySets, "IN6100", {{"InOut", "i"}, {"Set type", "CP6100"}}, {Mnemonic("CAM")});
  Set(LegacyTables::CategorySets, "NOINOUT", {{"Set type", "cp6100"}}, {Mnemonic("X")});
  std::vector<Fields> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(Mnemonic(("C" + std::to_string(i)).c_str()));
  Set(LegacyTables::CategorySets, "BIG7108", {{"InOut", "I"}, {"Set type", "cp7108"}}, twenty);
  Set(LegacyTables::CategorySets, "FEW7108", {{"InOut", "I"}, {"Set type", "cp7108"}},
      {Mnemonic("A"), Mnemonic("B"), Mnemonic("C"), Mnemonic("D"), Mnemonic("E")});
  Set(LegacyTables::CategorySets, "OUT6350", {{"InOut", "O"}, {"Set type", "cp6350"}}, {Mnemonic("A")});
  Set(LegacyTables::CategorySets, "OUT540", {{"InOut", "O"}, {"Set type", "cp540"}}, {Mnemonic("")});
  Import({TRANSLATOR_CATEGORYSETS});
  EXPECT_EQ(Problems(), (std::vector<std::string>{"warning: Category Set \"NOINOUT\" does not have a valid set type "
                                                  "and will not be imported."}));
  auto in6100 = document_->Table(TABLE_CATEGORYSET, Value("IN6100"));
  ASSERT_NE(in6100, nullptr);
  EXPECT_EQ(CLong(in6100->GetValue(CATEGORYSET_TPROP_CPSETTYPE)), CPCATSETTYPE_6100_IN);
  EXPECT_EQ(in6100->Count(), 20);
  auto big = Names(document_->Table(TABLE_CATEGORYSET, Value("BIG7108")), CATEGORYSET_PROP_NAME);
  ASSERT_EQ(big.size(), 16u);
  EXPECT_EQ(big.back(), "C15");
  auto few = document_->Table(TABLE_CATEGORYSET, Value("FEW7108"));
  EXPECT_EQ(few->Count(), 16);
  EXPECT_EQ(document_->Table(TABLE_CATEGORYSET, Value("OUT6350"))->Count(), 0);

  // A 6300 set has no text in the map: written without a set type, with a warning.
  auto set6300 = document_->CreateTable(TABLE_CATEGORYSET);
  set6300->SetValue(CATEGORYSET_TPROP_NAME, Value("P6300"));
  set6300->SetValue(CATEGORYSET_TPROP_CPSETTYPE, Value(int32_t{CPCATSETTYPE_6300_IN}));
  document_->AddTable(set6300, EVENTSOURCE_APPLICATION);
  log_.messages.clear();
  ASSERT_TRUE(Export(TRANSLATOR_CATEGORYSETS));
  EXPECT_EQ(Problems(), (std::vector<std::string>{"warning: Category Sets: the set \"P6300\" has a set type that the "
                                                  "set files cannot name. It is written without one, and the next "
                                                  "load will skip it."}));
  auto* family = out_.tables(LegacyTables::CategorySets);
  auto* out540 = family->table("OUT540");
  EXPECT_EQ(out540->trait("Set type").toText(), "cp540");
  EXPECT_EQ(out540->trait("InOut").toText(), "O");
  EXPECT_EQ(out540->records().at(0).field("Mnemonic").toText(), "  ");
  EXPECT_EQ(family->table("FEW7108")->records().at(15).field("Mnemonic").toText(), "  ");
  EXPECT_EQ(family->table("P6300")->trait("Set type").toText(), "");
}

TEST_F(PanelSetsTest, LevelSets) {
  auto& levels = *in_.table(LegacyTable::SwitcherDescription);
  for (const char* level : {"VIDEO", "VIDEO", "AUDIO"}) {
    auto r = levels.createRecord(0);
    r.setField("Switcher", "S");
    r.setField("Name", level);
  }
  Set(LegacyTables::LevelSets, "all", {{"Set type", "CP7100"}},
      {{{"Mnemonic", "V"}, {"Switcher", "S"}, {"Name", "VIDEO"}, {"Break", true}},
       {{"Mnemonic", "A"}, {"Switcher", "S"}, {"Name", "audio"}, {"Switch", true}}});
  Set(LegacyTables::LevelSets, "OTHER", {{"Set type", "cp6108"}}, {});
  Import({TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_SWITCHERDESCRIPTION, TRANSLATOR_LEVELSETS});
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: Level Set ALL:  Level \"audio\" couldn't be found in the Switcher Description Table.",
                "warning: Level Set \"OTHER\" doesn't have a valid set type, so it won't be imported."}));
  auto set = document_->Table(TABLE_LEVELSET, Value("all"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(CLong(set->GetValue(LEVELSET_TPROP_CPSETTYPE)), CPLEVSETTYPE_7100);
  const auto rows = set->Rows();
  EXPECT_EQ(rows[0]->GetValue(LEVELSET_PROP_SWITCHERDESCRIPTION).Row(),
            document_->Table(TABLE_SWITCHERDESCRIPTION)->Rows().front());  // the first of two equal levels
  EXPECT_TRUE(ToBoolean(rows[0]->GetValue(LEVELSET_PROP_BREAK)));
  EXPECT_FALSE(rows[1]->GetValue(LEVELSET_PROP_SWITCHERDESCRIPTION).Row());

  ASSERT_TRUE(Export(TRANSLATOR_LEVELSETS));
  auto* out = out_.tables(LegacyTables::LevelSets)->table("all");
  EXPECT_EQ(out->trait("Set type").toText(), "cp7100");
  const auto records = out->records();
  EXPECT_EQ(records[0].field("Name").toText(), "VIDEO");
  EXPECT_EQ(records[1].field("Switcher").toText(), "");
  EXPECT_TRUE(records[1].field("Switch").asBool());
}

TEST_F(PanelSetsTest, OverrideAndSequenceSets) {
  auto& levels = *in_.table(LegacyTable::SwitcherDescription);
  for (const char* level : {"L1", "L2", "L3", "L4", "L5"}) {
    auto r = levels.createRecord(0);
    r.setField("Switcher", "S");
    r.setField("Name", level);
  }
  auto* inputs = in_.tables(LegacyTables::SwitcherInputs)->createTable("S");
  inputs->createRecord(0).setField("Name", "CAM");
  Set(LegacyTables::OverrideSets, "O1", {{"Set type", "CP7100"}},
      {{{"Mnemonic", "A"}, {"Input", "CAM"}, {"Edit", true}, {"Levels", "YNY"}},
       {{"Mnemonic", "B"}, {"Input", "cam"}, {"Levels", "Y"}},
       {{"Mnemonic", "C"}, {"Levels", "yy"}}});
  Set(LegacyTables::OverrideSets, "O2", {{"Set type", "cpvantr"}}, {});
  Set(LegacyTables::SequenceSets, "Q1", {{"Set type", "cpvantr"}},
      {{{"Mnemonic", "S"}, {"Output", "NOWHERE"}, {"Levels", "NNNNY"}}});
  Import({TRANSLATOR_SWITCHERDESCRIPTION, TRANSLATOR_SWITCHERINPUTS, TRANSLATOR_SWITCHEROUTPUTS,
          TRANSLATOR_OVERRIDESETS, TRANSLATOR_SEQUENCESETS});
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: Override Set \"O1\": The Input \"cam\" could not be found in any Switcher Input table.",
                "warning: Override Set \"O2\" doesn't have a valid set type, so it won't be imported.",
                "warning: Sequence Set \"Q1\": The Output \"NOWHERE\" could not be found in any Switcher Output "
                "table."}));
  auto o1 = document_->Table(TABLE_OVERRIDESET, Value("O1"));
  ASSERT_NE(o1, nullptr);
  EXPECT_EQ(CLong(o1->GetValue(OVERRIDESET_TPROP_CPSETTYPE)), CPOVERSETTYPE_7100);
  EXPECT_EQ(CLong(document_->Table(TABLE_SEQUENCESET, Value("Q1"))->GetValue(SEQUENCESET_TPROP_CPSETTYPE)),
            CPSEQSETTYPE_VANTOR);

  ASSERT_TRUE(Export(TRANSLATOR_OVERRIDESETS));
  ASSERT_TRUE(Export(TRANSLATOR_SEQUENCESETS));
  auto* o = out_.tables(LegacyTables::OverrideSets)->table("O1");
  EXPECT_EQ(o->trait("Category set").toText(), "");
  const auto records = o->records();
  EXPECT_TRUE(records[0].field("Edit").asBool());
  EXPECT_EQ(records[0].field("Levels").toText(), "YNYNN");
  EXPECT_EQ(records[1].field("Levels").toText(), "YNNNN");
  EXPECT_EQ(records[1].field("Input").toText(), "");
  EXPECT_EQ(records[2].field("Levels").toText(), "NNNNN");
  const auto q = out_.tables(LegacyTables::SequenceSets)->table("Q1")->records();
  EXPECT_EQ(q[0].field("Output").toText(), "");
  EXPECT_EQ(q[0].field("Levels").toText(), "NNNNY");
}

TEST_F(PanelSetsTest, InputAndOutputSetsByKind) {
  auto& levels = *in_.table(LegacyTable::SwitcherDescription);
  auto level = levels.createRecord(0);
  level.setField("Switcher", "S");
  level.setField("Name", "V");
  auto* inputs = in_.tables(LegacyTables::SwitcherInputs)->createTable("S");
  for (const char* name : {"CAM", "#"}) inputs->createRecord(0).setField("Name", name);
  auto* outputs = in_.tables(LegacyTables::SwitcherOutputs)->createTable("S");
  outputs->createRecord(0).setField("Name", "MON");
  Set(LegacyTables::CategorySets, "CATS", {{"InOut", "I"}, {"Set type", "cp6100"}},
      {Mnemonic("A"), Mnemonic("B"), Mnemonic("C")});
  Set(LegacyTables::LevelSets, "ALL", {{"Set type", "cp6100"}}, {});
  Set(LegacyTables::InputSets, "STD", {{"Set type", "CP6100"}, {"Category set", "cats"}},
      {{{"Mnemonic", "M1"}, {"Input", "CAM"}},
       {{"Mnemonic", "set="}, {"Input", "cam"}, {"Category", 2}, {"Entry", 7}},
       {{"Mnemonic", "M3"}, {"Category", 25}, {"Entry", 40000}}});
  Set(LegacyTables::InputSets, "DEF", {{"Set type", "cp6100"}, {"Category set", "NOSUCH"}}, {});
  Set(LegacyTables::InputSets, "BAD", {{"Set type", "cp9999"}}, {});
  // The 6350 layout, chosen by its set type.
  auto* p6350 = in_.tables(LegacyTables::InputSets)->createTable("P6350", std::string_view("cp6350"));
  p6350->setTrait("Set type", "CP6350");
  for (const char* input : {"#", "CAM", "", "XX"}) p6350->createRecord(0).setField("Input", input);
  Set(LegacyTables::OutputSets, "OUT", {{"Set type", "cp6100"}},
      {{{"Mnemonic", "O1"}, {"Output", "MON"}, {"Level set", "all"}, {"Button", 3}},
       {{"Mnemonic", "O2"}, {"Output", "NONE"}, {"Level set", "NONE"}}});
  Import({TRANSLATOR_SWITCHERDESCRIPTION, TRANSLATOR_SWITCHERINPUTS, TRANSLATOR_SWITCHEROUTPUTS,
          TRANSLATOR_CATEGORYSETS, TRANSLATOR_INPUTSETS, TRANSLATOR_LEVELSETS, TRANSLATOR_OUTPUTSETS,
          TRANSLATOR_OUTPUTSETS6350, TRANSLATOR_INPUTSETS6350});
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: No valid record found for InputSet \"STD\" Input \"cam\" in Switcher Input table",
                "warning: STD - Couldn't convert field \"Entry\" with value: 40000",
                "warning: Input Set \"DEF\" was using a bad Category Set. It will be assigned the Default Cat Set.",
                "warning: Input Set \"BAD\" doesn't have a valid set type, so it won't be imported.",
                "warning: No valid record found for Output Set \"OUT\" Output \"NONE\" in Switcher Output table",
                "warning: No valid record found for Output Set \"OUT\" Level Set \"NONE\" in Level Set table",
                "warning: Input Set \"P6350\": The input \"XX\" is not recognized as a special command and does not "
                "exist in any Switcher Input table."}));
  auto std = document_->Table(TABLE_INPUTSET, Value("STD"));
  ASSERT_NE(std, nullptr);
  auto cats = document_->Table(TABLE_CATEGORYSET, Value("CATS"));
  EXPECT_EQ(std->GetValue(INPUTSET_TPROP_CATEGORYSET).Table(), cats);
  const auto rows = std->Rows();
  EXPECT_EQ(rows[0]->GetValue(INPUTSET_PROP_CATEGORY).Row(), cats->Rows()[0]);  // blank: the first
  EXPECT_EQ(rows[1]->GetValue(INPUTSET_PROP_CATEGORY).Row(), cats->Rows()[2]);
  EXPECT_FALSE(rows[2]->GetValue(INPUTSET_PROP_CATEGORY).Row());  // past the end: none
  EXPECT_EQ(CLong(rows[2]->GetValue(INPUTSET_PROP_ENTRY)), 0);    // refused, kept 0
  auto def = document_->Table(TABLE_INPUTSET, Value("DEF"));
  EXPECT_EQ(def->GetValue(INPUTSET_TPROP_CATEGORYSET).Table(), document_->DefaultInputCategorySet(CPINPSETTYPE_6100));
  const auto pounds = document_->Table(TABLE_INPUTSET6350, Value("P6350"))->Rows();
  ASSERT_EQ(pounds.size(), 4u);
  EXPECT_EQ(CLong(pounds[0]->GetValue(INPUTSET6350_PROP_INPUT)), 1);  // "#" is the command, not the input "#"
  EXPECT_TRUE(pounds[1]->GetValue(INPUTSET6350_PROP_INPUT).IsRow());

  for (int32_t type : {TRANSLATOR_INPUTSETS, TRANSLATOR_OUTPUTSETS, TRANSLATOR_INPUTSETS6350})
    ASSERT_TRUE(Export(type));
  auto* std_out = out_.tables(LegacyTables::InputSets)->table("STD");
  EXPECT_EQ(std_out->trait("Category set").toText(), "CATS");
  EXPECT_EQ(std_out->trait("Set type").toText(), "cp6100");
  const auto records = std_out->records();
  EXPECT_EQ(records[1].field("Mnemonic").toText(), "set=");
  EXPECT_EQ(records[1].field("Category").toNumber(), 2);
  EXPECT_EQ(records[1].field("Input").toText(), "");
  EXPECT_TRUE(records[2].field("Category").isEmpty());
  EXPECT_EQ(out_.tables(LegacyTables::InputSets)->table("DEF")->trait("Category set").toText(), "");
  const auto p = out_.tables(LegacyTables::InputSets)->table("P6350");
  EXPECT_EQ(p->trait("Set type").toText(), "cp6350");
  EXPECT_EQ(p->records()[0].field("Input").toText(), "#");
  EXPECT_EQ(p->records()[3].field("Input").toText(), "");
  const auto o = out_.tables(LegacyTables::OutputSets)->table("OUT")->records();
  EXPECT_EQ(o[0].field("Level set").toText(), "ALL");
  EXPECT_EQ(o[0].field("Button").toNumber(), 3);
  EXPECT_EQ(o[1].field("Level set").toText(), "");
}

TEST_F(PanelSetsTest, PanelDevicesAndTheirSets) {
  auto& boards = *in_.table(LegacyTable::NetworkDescription);
  for (const auto& [name, type] : {std::pair{"SB1", "SB"}, std::pair{"CP1", "CP"}}) {
    auto r = boards.createRecord(0);
    r.setField("Board", name);
    r.setField("Type", type);
  }
  auto level = in_.table(LegacyTable::SwitcherDescription)->createRecord(0);
  level.setField("Switcher", "S");
  level.setField("Name", "V");
  in_.tables(LegacyTables::SwitcherOutputs)->createTable("S")->createRecord(0).setField("Name", "PANELB");
  Set(LegacyTables::InputSets, "SHARED", {{"Set type", "cp6100"}}, {});
  Set(LegacyTables::LevelSets, "LV", {{"Set type", "cp6100"}}, {});
  auto& devices = *in_.table(LegacyTable::KPDDevice);
  const std::vector<Fields> records = {
      {{"Device Name", "PANELA"},
       {"Device Type", "cp-7100"},
       {"Board", "SB1"},
       {"Port", 1},
       {"Address", "1"},
       {"Input set", "shared"},
       {"Output set", "PANELB"},
       {"Level set", "lv"},
       {"Password", 3}},
      {{"Device Name", "PANELB"},
       {"Device Type", "CP-7100"},
       {"Board", "CP1"},
       {"Input set", "panela"},
       {"Sequence set", "NONE"}},
      {{"Device Name", "MC"}, {"Device Type", "CP-VANTR"}},
      {{"Device Name", "ODD"}, {"Device Type", "XYZ"}},
  };
  for (const auto& fields : records) {
    auto r = devices.createRecord(0);
    for (const auto& [field, value] : fields) r.setField(field, value);
  }
  Import({TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_SWITCHERDESCRIPTION, TRANSLATOR_SWITCHEROUTPUTS,
          TRANSLATOR_INPUTSETS, TRANSLATOR_LEVELSETS, TRANSLATOR_KPDDEVICES});
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: KPD Devices: The board \"CP1\" was not found in the Network Description Table.",
                "error: KPD Devices: The device \"ODD\" has an unrecognized type \"XYZ\".",
                "warning: KPD Devices: The input set field \"panela\" could not be understood for device \"PANELB\".",
                "warning: KPD Devices: The sequence set field \"NONE\" could not be understood for device "
                "\"PANELB\"."}));
  const auto rows = document_->Table(TABLE_KPDDEVICES)->Rows();
  ASSERT_EQ(rows.size(), 2u);  // no row for CP-VANTR nor for the unknown type
  EXPECT_EQ(rows[0]->GetValue(KPDDEVICES_PROP_INPUTSET).Table(), document_->Table(TABLE_INPUTSET, Value("SHARED")));
  EXPECT_EQ(rows[0]->GetValue(KPDDEVICES_PROP_OUTPUTKPDDEVICE).Row(), rows[1]);  // a device before a logical output
  EXPECT_FALSE(rows[1]->GetValue(KPDDEVICES_PROP_BOARD).Row());

  ASSERT_TRUE(Export(TRANSLATOR_KPDDEVICES));
  const auto out = out_.table(LegacyTable::KPDDevice)->records();
  EXPECT_EQ(out[0].field("Device Type").toText(), "CP-7100");
  EXPECT_EQ(out[0].field("Input set").toText(), "SHARED");
  EXPECT_EQ(out[0].field("Output set").toText(), "PANELB");
  EXPECT_EQ(out[0].field("Level set").toText(), "LV");
  EXPECT_EQ(out[0].field("Password").toNumber(), 3);
  EXPECT_EQ(out[1].field("Board").toText(), "");
}

TEST(MachineControlKeyTest, KeysAndAddresses) {
  struct Key {
    const char* address;
    const char* key;
  };
  const Key keys[] = {{"1F", "Port3Addr1F"},
                      {"001f", "Port3Addr1F"},
                      {"", "Port3Addr0"},
                      {"FFFFFFFF", "Port3AddrFFFFFFFF"},
                      {"0FFFFFF", "Port3AddrFFFFFF"},
                      {"123456789ABCDEF0", "Port3Addr123456789ABCDEF0"}};
  for (const auto& k : keys) EXPECT_EQ(BoardPortAddressKey(nullptr, " 3 ", k.address), k.key) << k.address;
  struct Short {
    const char* address;
    const char* kept;
    bool error;
  };
  const Short shorts[] = {{"12", "12", false}, {"00012", "0012", false}, {"12345", "", true}, {"0012345", "", true}};
  for (const auto& c : shorts) {
    bool error = false;
    EXPECT_EQ(ShortenAddress(c.address, 4, error), c.kept) << c.address;
    EXPECT_EQ(error, c.error) << c.address;
  }
}

TEST_F(PanelSetsTest, MachineControlEntries) {
  auto board = in_.table(LegacyTable::NetworkDescription)->createRecord(0);
  board.setField("Board", "SB1");
  board.setField("Type", "SB");
  auto level = in_.table(LegacyTable::SwitcherDescription)->createRecord(0);
  level.setField("Switcher", "S");
  level.setField("Name", "V");
  in_.tables(LegacyTables::SwitcherInputs)->createTable("S")->createRecord(0).setField("Name", "VTR");
  const std::vector<Fields> panels = {
      {{"Device Name", "MI1"}, {"Device Type", "MI6140/4"}, {"Board", "SB1"}, {"Port", 3}, {"Address", "1F"}},
      {{"Device Name", "MI2"}, {"Device Type", "MI6140/4"}, {"Board", "SB1"}, {"Port", 3}, {"Address", "01F"}},
      {{"Device Name", "MI3"}, {"Device Type", "MI6140/4"}, {"Board", "SB1"}, {"Port", 4}, {"Address", "2"}},
  };
  for (const auto& fields : panels) {
    auto r = in_.table(LegacyTable::KPDDevice)->createRecord(0);
    for (const auto& [field, value] : fields) r.setField(field, value);
  }
  const std::vector<Fields> records = {
      {{"Device Name", "DECK"},
       {"Device Type", "Sony Mch"},
       {"Board", "SB1"},
       {"Port", 2},
       {"Address", "00012"},
       {"I/O", "in"},
       {"Associated name", "VTR"},
       {"Preroll", "05:00"}},
      {{"Device Name", "DECK2"}, {"Device Type", "Sony Mch"}, {"Board", "SB1"}, {"Address", "12345"}, {"I/O", "In"}},
      {{"Device Name", "FIRST"},
       {"Device Type", "MI6140/4"},
       {"Board", "SB1"},
       {"Port", 3},
       {"Address", "001F"},
       {"I/O", "Def"},
       {"Associated name", "DECK"}},
      {{"Device Name", "AGAIN"},
       {"Device Type", "MI6140/4"},
       {"Board", "SB1"},
       {"Port", 3},
       {"Address", "1F"},
       {"I/O", "sideways"},
       {"Preroll", ""}},
      {{"Device Name", "NOPANEL"}, {"Device Type", "MI6140/4"}, {"Board", "SB1"}, {"Port", 9}, {"Address", "1"}},
      {{"Device Name", "MCS1"}, {"Device Type", "Vantor"}, {"Board", "NOBOARD"}},
  };
  for (const auto& fields : records) {
    auto r = in_.table(LegacyTable::MachineControl)->createRecord(0);
    for (const auto& [field, value] : fields) r.setField(field, value);
  }
  Import({TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_SWITCHERDESCRIPTION, TRANSLATOR_SWITCHERINPUTS,
          TRANSLATOR_KPDDEVICES, TRANSLATOR_MACHINECONTROL});
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: KPD Devices: More than one entry have the same board, port and address.  This could cause "
                "problems importing the Machine Control table.",
                "warning: Machine Control: The In/Out property for the machine \"DECK\" will be changed to \"In\".",
                "warning: Machine Control: The address for device \"DECK2\" is too long and has been ignored.",
                "warning: Machine Control: The In/Out field for the device \"AGAIN\" could not be understood.",
                "error: Machine Control: There is no device in the KPD Devices table that has the same board, port and "
                "address as \"NOPANEL\".",
                "warning: Machine Control: The board \"NOBOARD\" was not found in the Network Description table.",
                "warning: Machine Control: Expected to find an entry for the MI-6140/4 panel called \"MI2\".",
                "warning: Machine Control: Expected to find an entry for the MI-6140/4 panel called \"MI3\"."}));
  const auto machines = document_->Table(TABLE_MACHINE)->Rows();
  ASSERT_EQ(machines.size(), 2u);
  EXPECT_EQ(ToText(machines[0]->GetValue(MACHINES_PROP_ADDRESS)), "0012");
  EXPECT_EQ(ToText(machines[1]->GetValue(MACHINES_PROP_ADDRESS)), "");
  // Entries: the machines', the two records of MI1 (its own entry, then a new one), then the
  // automatic entries no record matched.
  std::vector<std::string> mnemonics;
  for (const auto& e : document_->Table(TABLE_MACHINECONTROL)->Rows())
    mnemonics.push_back(ToText(e->GetValue(MACHINECONTROL_PROP_MNEMONIC)));
  EXPECT_EQ(mnemonics, (std::vector<std::string>{"DECK", "DECK2", "FIRST", "AGAIN", "MI2", "MI3"}));
  const auto first = document_->Table(TABLE_MACHINECONTROL)->Rows()[2];
  EXPECT_EQ(first->GetValue(MACHINECONTROL_PROP_ASSOCMACHINE).Row(), machines[0]);
  EXPECT_EQ(ToText(document_->Table(TABLE_MACHINECONTROL)->Rows()[3]->GetValue(MACHINECONTROL_PROP_PREROLL)),
            ToText(first->GetValue(MACHINECONTROL_PROP_PREROLL)));  // MI-6140/4: a blank preroll reads "0"

  ASSERT_TRUE(Export(TRANSLATOR_MACHINECONTROL));
  const auto out = out_.table(LegacyTable::MachineControl)->records();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].field("Address").toText(), "0012");
  EXPECT_EQ(out[0].field("Associated name").toText(), "VTR");
  EXPECT_EQ(out[2].field("Associated name").toText(), "DECK");
  EXPECT_EQ(out[2].field("Board").toText(), "SB1");
}

// The sets of the machine-control panels name their entries by mnemonic among every entry,
// whatever its direction: an input set and a 6120D output set find an output machine, a
// 6120L output set an input machine.
TEST_F(PanelSetsTest, MachineControlSetsFindEntriesOfEitherDirection) {
  auto board = in_.table(LegacyTable::NetworkDescription)->createRecord(0);
  board.setField("Board", "SB1");
  board.setField("Type", "SB");
  // A machine reads in, an ES panel out.
  for (const auto& [name, type, address, direction] :
       {std::tuple{"INDECK", "Sony Mch", "0012", "In"}, std::tuple{"OUTDECK", "ES Pnl", "0013", "Out"}}) {
    auto r = in_.table(LegacyTable::MachineControl)->createRecord(0);
    for (const auto& [field, value] : Fields{{"Device Name", name},
                                             {"Device Type", type},
                                             {"Board", "SB1"},
                                             {"Port", 2},
                                             {"Address", address},
                                             {"I/O", direction}})
      r.setField(field, value);
  }
  const struct Case {
    LegacyTables family;
    const char* set;
    const char* type;
    const char* field;
    const char* entry;
    TableTypes table;
  } cases[] = {
      {LegacyTables::InputSets, "MCIN", "mc6120L", "Machine Control", "OUTDECK", TABLE_INPUTSET6120L},
      {LegacyTables::OutputSets, "MCDESK", "mc6120D", "MachineControl", "OUTDECK", TABLE_OUTPUTSET6120D},
      {LegacyTables::OutputSets, "MCPANEL", "mc6120L", "Control Panel", "INDECK", TABLE_OUTPUTSET6120L},
  };
  for (const Case& c : cases) Set(c.family, c.set, {{"Set type", c.type}}, {{{c.field, c.entry}}});
  Import({TRANSLATOR_NETWORKDESCRIPTION, TRANSLATOR_MACHINECONTROL, TRANSLATOR_INPUTSETS, TRANSLATOR_OUTPUTSETS,
          TRANSLATOR_OUTPUTSETS6120D,
          TRANSLATOR_OUTPUTSETS6120L, TRANSLATOR_INPUTSETS6120L});
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const auto set = document_->Table(c.table, Value(c.set));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->Count(), 1);
    const RowPtr entry = set->Rows()[0]->GetValue(0).Row();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(ToText(entry->GetValue(MACHINECONTROL_PROP_MNEMONIC)), c.entry);
  }
}

TEST_F(PanelSetsTest, CancelDuringTheSecondOutputSet) {
  for (const char* name : {"A", "B"})
    Set(LegacyTables::OutputSets, name, {{"Set type", "cp6100"}}, {{{"Mnemonic", "1"}}, {{"Mnemonic", "2"}}});
  int yields = 0;
  TranslationRun run(document_, in_, log_.listener, cancel_, [&] {
    if (++yields == 6)  // before A, A's two rows, after A, before B, B's first row
      cancel_ = true;
  });
  EXPECT_TRUE(factory_.Create(TRANSLATOR_OUTPUTSETS, *document_)->Import(*document_, in_, run));
  EXPECT_EQ(document_->Table(TABLE_OUTPUTSET, Value("A"))->Count(), 2);
  EXPECT_EQ(document_->Table(TABLE_OUTPUTSET, Value("B"))->Count(), 1);
}

// Two kinds of one family cannot hold names that differ only in letter case: the second
// export fails naming the set, and the manager saves nothing.
TEST_F(PanelSetsTest, ASetNamedLikeAnotherKindsSetCannotBeWritten) {
  Set(LegacyTables::InputSets, "ABC", {{"Set type", "cp6100"}}, {});
  Set(LegacyTables::InputSets, "abc6350", {{"Set type", "cp6350"}}, {});
  Import({TRANSLATOR_INPUTSETS, TRANSLATOR_INPUTSETS6350});
  auto renamed = document_->Table(TABLE_INPUTSET6350, Value("abc6350"));
  renamed->SetValue(INPUTSET6350_TPROP_NAME, Value("abc"));
  ASSERT_TRUE(Export(TRANSLATOR_INPUTSETS));
  EXPECT_FALSE(Export(TRANSLATOR_INPUTSETS6350));
  EXPECT_EQ(Problems().back(),
            "error: Input Sets 6350: the set \"abc\" cannot be written: another set of its family "
            "has that name in other letter case, or it is no plain set name.");
}

// The devices and relays are put into the Document directly: their own translators are not
// part of this test.
TEST_F(PanelSetsTest, TallyDependencies) {
  using orin::model::fixtures::AddRow;
  auto panel = [&](const char* name, int32_t model) {
    return AddRow(document_->Table(TABLE_KPDDEVICES),
                  {{KPDDEVICES_PROP_NAME, name}, {KPDDEVICES_PROP_PANELTYPE, model}});
  };
  auto opto = panel("OPTO", KPDDEVICES_TYPE_MI6140T);
  auto tally = panel("TEX", KPDDEVICES_TYPE_TALLY_EX);
  auto relay = AddRow(document_->Table(TABLE_TALLYRELAY),
                      {{TALLYRELAY_PROP_TALLYDEVICE, Value(tally)}, {TALLYRELAY_PROP_RELAYNUMBER, int16_t{2}}});
  auto bare = AddRow(document_->Table(TABLE_TALLYRELAY), {{TALLYRELAY_PROP_RELAYNUMBER, int16_t{3}}});
  std::string name = "TX1";
  auto output = LogicalOutput(document_->Table(TABLE_LOGICALOUTPUT), name, true);
  const auto& d = TallyDependencyTranslator();
  auto& t = *in_.table(LegacyTable::TallyDependency);
  const std::vector<Fields> records = {
      {{"Opto tally", "OPTO"}, {"Opto", 5}, {"Switcher", "TX1"}, {"Dependent tally", "TEX"}, {"Relay", 2}},
      {{"Opto tally", "opto"}, {"Switcher", "TX9"}},
      {{"Dependent tally", "TEX"}},
      {{"Relay", 3}},
  };
  for (const auto& fields : records) {
    auto r = t.createRecord(0);
    for (const auto& [field, value] : fields) r.setField(field, value);
  }
  {
    TranslationRun run(document_, in_, log_.listener, cancel_);
    ASSERT_TRUE(FieldsTranslator::Build(d, *document_)->Import(*document_, in_, run));
  }
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: Tally Dependency: The Switcher \"TX9\" could not be located in any Switcher Output table.",
                "warning: Tally Dependency: The Opto Device \"opto\" could not be located in the KPD Devices table.",
                "warning: Tally Dependency: The Tally Relay \"TEX / \" could not be located in the Tally Relay "
                "table."}));
  const auto rows = document_->Table(TABLE_TALLYDEPENDENCY)->Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]->GetValue(TALLYDEPENDENCY_PROP_OPTODEVICE).Row(), opto);
  EXPECT_EQ(ToText(rows[0]->GetValue(TALLYDEPENDENCY_PROP_OPTONUMBER)), "5");
  EXPECT_EQ(rows[0]->GetValue(TALLYDEPENDENCY_PROP_LOGICALOUTPUT).Row(), output);
  EXPECT_EQ(rows[0]->GetValue(TALLYDEPENDENCY_PROP_TALLYRELAY).Row(), relay);
  EXPECT_EQ(ToText(rows[1]->GetValue(TALLYDEPENDENCY_PROP_OPTONUMBER)), "");
  EXPECT_EQ(rows[3]->GetValue(TALLYDEPENDENCY_PROP_TALLYRELAY).Row(), bare);  // " / 3"

  TranslationRun run(document_, out_, log_.listener, cancel_);
  ASSERT_TRUE(FieldsTranslator::Build(d, *document_)->Export(out_, *document_, run));
  const auto out = out_.table(LegacyTable::TallyDependency)->records();
  EXPECT_EQ(out[0].field("Dependent tally").toText(), "TEX");
  EXPECT_EQ(out[0].field("Relay").toNumber(), 2);
  EXPECT_EQ(out[0].field("Opto").toNumber(), 5);
  EXPECT_EQ(out[0].field("Switcher").toText(), "TX1");
  EXPECT_TRUE(out[1].field("Opto").isEmpty());
  EXPECT_EQ(out[2].field("Dependent tally").toText(), "");
  EXPECT_TRUE(out[2].field("Relay").isEmpty());
}

}  // namespace
}  // namespace orin::translator::panels
