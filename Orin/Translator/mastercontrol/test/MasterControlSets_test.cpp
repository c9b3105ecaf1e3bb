// The master-control input, output, fill/key, quick-pick and machine-control sets, the
// system table and the under-monitor displays, over the sample facility with planted cases.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/test/TestSupport.h"

namespace orin::translator::mastercontrol {
namespace {

using namespace orin::model;
using orin::classic::LegacyTable;
using orin::classic::LegacyTables;
using Fields = std::vector<std::pair<const char*, orin::classic::Value>>;

void Add(orin::classic::Table& table, std::initializer_list<Fields> records) {
  for (const auto& fields : records) {
    auto record = table.createRecord(0);
    for (const auto& [name, value] : fields) record.setField(name, value);
  }
}

class MasterControlSets : public ::testing::Test {
 protected:
  MasterControlSets() { EXPECT_TRUE(in.load(sample.Studio())); }
  ~MasterControlSets() override {
    int16_t veto = 0;
    document->Shutdown(veto);
  }
  orin::classic::Table& Set(LegacyTables family, const char* name) { return *in.tables(family)->createTable(name); }
  std::vector<std::string> ImportAll() {
    TranslationRun run(document, in, log.listener, cancel);
    for (int32_t type = 0; type < TRANSLATOR_COUNT; ++type)
      EXPECT_TRUE(factory.Create(type, *document)->Import(*document, in, run)) << type;
    std::vector<std::string> texts;
    for (const auto& m : log.Problems()) texts.push_back(m.text);
    log.messages.clear();
    return texts;
  }
  std::vector<std::string> Export(std::initializer_list<int32_t> types) {
    TranslationRun run(document, out, log.listener, cancel);
    for (int32_t type : types) EXPECT_TRUE(factory.Create(type, *document)->Export(out, *document, run)) << type;
    std::vector<std::string> texts;
    for (const auto& m : log.Problems()) texts.push_back(m.text);
    return texts;
  }
  static std::vector<std::string> Column(orin::classic::Table& table, const char* field) {
    std::vector<std::string> texts;
    for (const auto& r : table.records()) texts.push_back(r.field(field).toText());
    return texts;
  }

  testing::SampleSets sample;
  orin::classic::LegacyConfiguration in, out;
  std::shared_ptr<Document> document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  TranslatorFactory factory;
};

TEST_F(MasterControlSets, InputOutputAndFillKeySets) {
  auto& lower = Set(LegacyTables::VantorInputSets, "LOWER");
  lower.setTrait("Level set", "ch1lvl");  // found ignoring case
  lower.setTrait("Category set", "BOGUS");
  Add(lower, {{{"Mnemonic", "A"}, {"Video", "STUDIO1"}},                                // blank category: the first
              {{"Mnemonic", "B"}, {"Category", 0}, {"Entry", 2}, {"Video", "NOSUCH"}},  // level names no input
              {{"Mnemonic", "C"}, {"Category", 99}, {"Entry", 3}}});                    // past the end: none
  Add(Set(LegacyTables::VantorDVESets, "lower"), {{{"Input", "A"}, {"Effect", 7}}});    // other case: not used
  auto& plain = Set(LegacyTables::VantorInputSets, "PLAIN");
  plain.setTrait("Level set", "CH1LVL");
  Add(plain, {{{"Mnemonic", "KEY1_DIR"}, {"Entry", 1}}, {{"Mnemonic", "X"}, {"Entry", 2}}});
  Add(Set(LegacyTables::VantorDVESets, "PLAIN"),
      {{{"Entry", 2}, {"Input", "X"}, {"Effect", 5}}, {{"Entry", 2}, {"Input", "X"}, {"Effect", 6}}});
  Add(Set(LegacyTables::VantorInputSets, "NOLVL"), {{{"Mnemonic", "A"}}});
  Add(Set(LegacyTables::VantorFillKeySets, "NOLVL"), {{{"Fill", "A"}}});
  Add(Set(LegacyTables::VantorFillKeySets, "lower"), {{{"Fill", "A"}}});
  Add(Set(LegacyTables::VantorFillKeySets, "PLAIN"), {{{"Fill", "KEY1_DIR"}, {"Key", "iso2_dir"}},
                                                      {{"Fill", "key1_dir"}, {"Key", "x"}},
                                                      {{"Fill", "ISO1_DIR"}, {"Key", "X"}},
                                                      {{"Fill", ""}, {"Key", ""}}});
  auto& outputs = Set(LegacyTables::VantorOutputSets, "OUT2");
  outputs.setTrait("Level set", "CH1LVL");
  Add(outputs, {{{"Mnemonic", "Main A"}, {"Video", "N/A"}, {"Audio 1", " N/A "}, {"Audio 2", "n/a"}},
                {{"Mnemonic", "ISO 1"}, {"Video", "AIR"}, {"Audio 1", "air"}},
                {{"Mnemonic", "iso 2"}, {"Video", "AIR"}}});  // no such role: skipped
  EXPECT_EQ(ImportAll(),
            (std::vector<std::string>{
                "Vantor Input Set \"LOWER\" was using a bad Category Set. It will be assigned the Default Cat Set.",
                "Vantor Input Set \"LOWER\": The source \"B\" names \"NOSUCH\" on its Video level, which is not a "
                "logical input. The level is left empty.",
                "Vantor Input Set \"NOLVL\" doesn't have a valid level set. It won't be imported.",
                "Vantor Output Set \"OUT2\": The Output \"N/A\" could not be found in the Switcher Output table.",
                "Vantor Output Set \"OUT2\": The Output \"n/a\" could not be found in the Switcher Output table.",
                "Vantor Output Set \"OUT2\": The Output \"air\" could not be found in the Switcher Output table.",
                "Vantor Fill-Key \"NOLVL\" does not have a corresponding Vantor Input Set.  It will be ignored.",
                "Vantor Fill-Key \"lower\" does not have a corresponding Vantor Input Set.  It will be ignored.",
                "Vantor Fill-Key \"PLAIN\": The value in the key field \"x\" was not recognized as either a Vantor "
                "input or a key type.",
                "Vantor Fill-Key \"PLAIN\": The value in the fill field \"ISO1_DIR\" was not recognized as either a "
                "Vantor input or a fill type."}));

  auto lowerSet = document->Table(TABLE_VANTORINPUTSET, Value("LOWER"));
  ASSERT_NE(lowerSet, nullptr);
  EXPECT_EQ(lowerSet->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table(),
            document->DefaultInputCategorySet(CPINPSETTYPE_VANTOR));
  const auto defaults = lowerSet->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table()->Rows();
  const auto sources = lowerSet->Rows();
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0]->GetValue(VANTORINPUTSET_PROP_CATEGORY).Row(), defaults[0]);
  EXPECT_EQ(sources[1]->GetValue(VANTORINPUTSET_PROP_CATEGORY).Row(), defaults[0]);
  EXPECT_EQ(sources[2]->GetValue(VANTORINPUTSET_PROP_CATEGORY).Row(), nullptr);
  EXPECT_EQ(ToText(sources[0]->GetValue(VANTORINPUTSET_PROP_EFFECT)), "");
  EXPECT_EQ(ToText(sources[0]->GetValue(VANTORINPUTSET_PROP_VIDEO)), "STUDIO1");
  const auto plainSources = document->Table(TABLE_VANTORINPUTSET, Value("PLAIN"))->Rows();
  EXPECT_EQ(ToText(plainSources[1]->GetValue(VANTORINPUTSET_PROP_EFFECT)), "5");  // the first record wins

  // A source of that mnemonic comes before the fill type of that text.
  const auto pairs = document->Table(TABLE_VANTORFILLKEYSET, Value("PLAIN"))->Rows();
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0]->GetValue(VANTORFILLKEYSET_PROP_FILL).Row(), plainSources[0]);
  EXPECT_EQ(CLong(pairs[0]->GetValue(VANTORFILLKEYSET_PROP_KEY)), 2);
  EXPECT_EQ(CLong(pairs[1]->GetValue(VANTORFILLKEYSET_PROP_FILL)), 1);
  EXPECT_EQ(pairs[2]->GetValue(VANTORFILLKEYSET_PROP_KEY).Row(), plainSources[1]);
  EXPECT_EQ(CLong(pairs[2]->GetValue(VANTORFILLKEYSET_PROP_FILL)), 0);
  EXPECT_EQ(CLong(pairs[3]->GetValue(VANTORFILLKEYSET_PROP_FILL)), 0);

  const auto roles = document->Table(TABLE_VANTOROUTPUTSET, Value("OUT2"))->Rows();
  EXPECT_EQ(roles[0]->GetValue(VANTOROUTPUTSET_PROP_AUDIO1).Row(), nullptr);
  EXPECT_NE(roles[5]->GetValue(VANTOROUTPUTSET_PROP_VIDEO).Row(), nullptr);
  EXPECT_EQ(roles[6]->GetValue(VANTOROUTPUTSET_PROP_VIDEO).Row(), nullptr);

  // A set without a category set or a level set is written with a blank category set,
  // without a level set, and reported.
  auto bare = document->CreateTable(TABLE_VANTORINPUTSET);
  bare->SetValue(VANTORINPUTSET_TPROP_NAME, Value("BARE"));
  document->AddTable(bare, EVENTSOURCE_APPLICATION);
  roles[5]->SetValue(VANTOROUTPUTSET_PROP_AUDIO1, roles[0]->GetValue(VANTOROUTPUTSET_PROP_VIDEO));
  EXPECT_EQ(Export({TRANSLATOR_VANTORINPUTSET, TRANSLATOR_VANTOROUTPUTSET, TRANSLATOR_VANTORFILLKEYSET}),
            (std::vector<std::string>{
                "Vantor Input Set \"BARE\" has no level set: it is saved without one and will not be loaded again."}));
  auto* written = out.tables(LegacyTables::VantorInputSets)->table("BARE");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->trait("Category set").toText(), "");
  EXPECT_EQ(written->trait("Level set").toText(), "");
  EXPECT_EQ(out.tables(LegacyTables::VantorInputSets)->table("PLAIN")->trait("Set type").toText(), "cpvantr");
  auto* effects = out.tables(LegacyTables::VantorDVESets)->table("PLAIN");
  EXPECT_EQ(Column(*effects, "Input"), (std::vector<std::string>{"X"}));
  EXPECT_EQ(Column(*effects, "Effect"), (std::vector<std::string>{"5"}));
  auto* iso = out.tables(LegacyTables::VantorOutputSets)->table("OUT2");
  EXPECT_EQ(Column(*iso, "Audio 1"), (std::vector<std::string>{"", "", "", "", "", "N/A", "N/A"}));
  auto* fillKeys = out.tables(LegacyTables::VantorFillKeySets)->table("PLAIN");
  EXPECT_EQ(Column(*fillKeys, "Fill"), (std::vector<std::string>{"KEY1_DIR", "KEY1_DIR", "", ""}));
  EXPECT_EQ(Column(*fillKeys, "Fill entry"), (std::vector<std::string>{"1", "", "", ""}));
  EXPECT_EQ(Column(*fillKeys, "Key"), (std::vector<std::string>{"ISO2_DIR", "", "X", ""}));
}

// An input of the master-control processor's own matrix is written name first, padded to 8
// columns and followed by " i"; a set file that holds it right-aligned, as older files may,
// or with fewer blanks reads the same, and is written back name first.
TEST(MasterControlSetFiles, InternalInputsAreReadInEitherFormAndWrittenNameFirst) {
  testing::SampleSets sample;
  const auto file = sample.Studio() / "CH1IN.cpi" / "CH1IN.cpi";
  struct Case {
    const char* written;  // the Video field, 10 characters
    const char* read;     // the level as the object model gives it
  };
  const Case cases[] = {
      {"   BLACK i", "BLACK    i"},
      {"BLACK    i", "BLACK    i"},
      {"BLACK i   ", "BLACK    i"},
      {"STUDIO2  i", "STUDIO2  i"},
      {"STUDIO2   ", "STUDIO2"},
  };
  {
    std::ofstream lines(file, std::ios::app | std::ios::binary);
    // Category (8 columns), entry (3), mnemonic (8), Video (10), a blank between each.
    int entry = 3;
    for (const Case& c : cases) {
      lines << "0        " << entry << "  SRC" << entry << "     " << c.written << "\r\n";
      ++entry;
    }
  }
  auto document = Document::Create();
  testing::ListenerLog log;
  bool cancel = false;
  ASSERT_TRUE(TranslationManager::Create()->Import(document, sample.Studio(), log.listener, cancel));
  const auto rows = document->Table(TABLE_VANTORINPUTSET, Value("CH1IN"))->Rows();
  ASSERT_EQ(rows.size(), 2 + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ToText(rows[2 + i]->GetValue(VANTORINPUTSET_PROP_VIDEO)), cases[i].read) << cases[i].written;
  ASSERT_TRUE(TranslationManager::Create()->Export(document, sample.Studio(), sample.Studio(), log.listener, cancel));
  int16_t veto = 0;
  document->Shutdown(veto);
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> videos;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    videos.push_back(line.size() > 21 ? line.substr(21, 10) : std::string());
    at = end == std::string::npos ? text.size() : end + 2;
  }
  ASSERT_EQ(videos.size(), 2 + std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string expected = cases[i].read;
    expected.resize(10, ' ');
    EXPECT_EQ(videos[2 + i], expected) << cases[i].written;
  }
}

TEST_F(MasterControlSets, QuickPickAndMachineControlSets) {
  auto& sources = Set(LegacyTables::VantorQuickPickSets, "QP2");
  sources.setTrait("Category set", "sources");
  Add(sources, {{{"Category", 0}, {"Entry", 5}},
                {{"Entry", 6}},
                {{"Category", 40}, {"Entry", 7}},
                {},
                {},
                {},
                {},
                {},
                {{"Category", 0}, {"Entry", 9}},
                {{"Category", 0}, {"Entry", 10}}});
  Add(Set(LegacyTables::VantorQuickPickSets, "QP3"), {{{"Category", 0}, {"Entry", 1}}});
  in.tables(LegacyTables::VantorQuickPickSets)->table("QP3")->setTrait("Category set", "BOGUS");
  Add(Set(LegacyTables::MachineControlSets, "MCH2"),
      {{{"Machine name", "VTR1"}, {"Abort stop preroll", "ns-abort"}, {"Roll on hot take", "NR-Take"}},
       {{"Machine name", "NOVTR"}},
       {{"Machine name", ""}},
       {{"Machine name", "vtr1"}},
       {{"Machine name", "VTR1"}, {"Abort stop preroll", "NS-Abort"}}});
  EXPECT_EQ(ImportAll(),
            (std::vector<std::string>{
                "Quick Pick Set \"QP3\" was using a bad Category Set. It will be assigned the Default Cat Set.",
                "Machine Cntl Set \"MCH2\": The machine \"NOVTR\" could not be found in the Machine Control table.",
                "Machine Cntl Set \"MCH2\": The machine \"vtr1\" could not be found in the Machine Control table."}));
  auto picks = document->Table(TABLE_QUICKPICKSET, Value("QP2"));
  const TablePtr categories = picks->GetValue(QUICKPICKSET_TPROP_CATEGORYSET).Table();
  EXPECT_EQ(ToText(categories->GetValue(CATEGORYSET_TPROP_NAME)), "SOURCES");
  const auto rows = picks->Rows();
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0]->GetValue(QUICKPICKSET_PROP_CATEGORY).Row(), categories->Rows()[0]);
  EXPECT_EQ(rows[1]->GetValue(QUICKPICKSET_PROP_CATEGORY).Row(), nullptr);  // blank: left as it is
  EXPECT_EQ(ToText(rows[1]->GetValue(QUICKPICKSET_PROP_ENTRY)), "6");
  EXPECT_EQ(rows[2]->GetValue(QUICKPICKSET_PROP_CATEGORY).Row(), nullptr);  // past the end
  EXPECT_EQ(document->Table(TABLE_QUICKPICKSET, Value("QP3"))->GetValue(QUICKPICKSET_TPROP_CATEGORYSET).Table(),
            document->DefaultOutputCategorySet(CPOUTSETTYPE_VANTOR));
  const auto machines = document->Table(TABLE_VANMACHCONTROLSET, Value("MCH2"))->Rows();
  ASSERT_EQ(machines.size(), 2u);
  EXPECT_TRUE(ToBoolean(machines[0]->GetValue(VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL)));  // only the exact text
  EXPECT_FALSE(ToBoolean(machines[0]->GetValue(VANMACHCONTROLSET_PROP_ROLLONHOTTAKE)));
  EXPECT_FALSE(ToBoolean(machines[1]->GetValue(VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL)));

  EXPECT_TRUE(Export({TRANSLATOR_QUICKPICKSET, TRANSLATOR_MACHINECONTROLSET}).empty());
  auto* qp2 = out.tables(LegacyTables::VantorQuickPickSets)->table("QP2");
  EXPECT_EQ(qp2->trait("Set type").toText(), "cpvantr");
  EXPECT_EQ(Column(*qp2, "Category"), (std::vector<std::string>{"0", "", "", "", "", "", "", ""}));
  EXPECT_EQ(Column(*qp2, "Entry"), (std::vector<std::string>{"5", "6", "7", "", "", "", "", ""}));
  auto* mch2 = out.tables(LegacyTables::MachineControlSets)->table("MCH2");
  EXPECT_EQ(Column(*mch2, "Abort stop preroll"), (std::vector<std::string>{"S-Abort", "NS-Abort"}));
  EXPECT_EQ(Column(*mch2, "Roll on hot take"), (std::vector<std::string>{"NR-Take", "R-Take"}));
}

TEST_F(MasterControlSets, SystemTableAndUnderMonitorDisplays) {
  Add(*in.table(LegacyTable::VantorSystem), {{{"MCS Name", "mcs1"}},
                                             {{"MCS Name", "MCS1"},
                                              {"Vantor input set", "ch1in"},
                                              {"Vantor level set", "NOPE"},
                                              {"Machine table", ""},
                                              {"Vantor output set", "CH1OUT"}}});
  Add(*in.table(LegacyTable::VantorUMD),
      {{{"Channel", "KELVOR1"}, {"Air", "PANEL1"}, {"Preset", "umd1"}}, {{"Channel", "NOWHERE"}}, {}});
  EXPECT_EQ(ImportAll(),
            (std::vector<std::string>{
                "A matching record for Vantor System \"mcs1\" was not found in the Master Control Description table.",
                "Vantor System: The Level Set \"NOPE\" could not be located. This data will be ignored.",
                "Vantor System: The Machine Cntl Set \"\" could not be located. This data will be ignored.",
                "Vantor UMD: The device \"PANEL1\" is not a valid Vantor UMD Device.",
                "Vantor UMD: The device \"umd1\" is not a valid Vantor UMD Device.",
                "Vantor UMD: The device \"NOWHERE\" could not be located in the Network Description or the Master "
                "Control Desc tables."}));
  const auto system = document->Table(TABLE_VANTORSYSTEM)->Rows();
  ASSERT_EQ(system.size(), 1u);  // the later record stands
  EXPECT_EQ(system[0]->GetValue(VANTORSYSTEM_PROP_VANINPUT).Table(),
            document->Table(TABLE_VANTORINPUTSET, Value("CH1IN")));
  EXPECT_EQ(system[0]->GetValue(VANTORSYSTEM_PROP_VANLEVEL).Table(), nullptr);
  EXPECT_EQ(system[0]->GetValue(VANTORSYSTEM_PROP_VANQUICK).Table(), nullptr);
  const auto displays = document->Table(TABLE_VANTORUMD)->Rows();
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_NE(displays[0]->GetValue(VANTORUMD_PROP_ONAIR).Row(), nullptr);
  EXPECT_NE(displays[1]->GetValue(VANTORUMD_PROP_VANPANEL).Row(), nullptr);

  EXPECT_TRUE(Export({TRANSLATOR_VANTORSYSTEM, TRANSLATOR_VANTORUMD}).empty());
  auto* written = out.table(LegacyTable::VantorSystem);
  EXPECT_EQ(Column(*written, "Video table"), (std::vector<std::string>{"UND"}));
  EXPECT_EQ(Column(*written, "Machine table"), (std::vector<std::string>{"UND"}));
  EXPECT_EQ(Column(*written, "Vantor level set"), (std::vector<std::string>{""}));
  auto* umd = out.table(LegacyTable::VantorUMD);
  EXPECT_EQ(Column(*umd, "Channel"), (std::vector<std::string>{"MCS1", "KELVOR1", "", ""}));
  EXPECT_EQ(Column(*umd, "Air"), (std::vector<std::string>{"UMD3", "", "", ""}));
}

}  // namespace
}  // namespace orin::translator::mastercontrol
