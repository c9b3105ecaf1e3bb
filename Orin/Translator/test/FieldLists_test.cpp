// The field lists: golden sets through the real manager, and every registered description
// against the set library's layout and its model table.
#include "Orin/Translator/FieldsTranslator.h"

#include <gtest/gtest.h>

#include <set>

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/layouts/TableLayout.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/fixtures/MachineFixture.h"
#include "Orin/TableModel/fixtures/StatusFixture.h"
#include "Orin/Translator/TranslationManager.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/describe/FamilyDescription.h"
#include "Orin/Translator/test/TestSupport.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::translator {
namespace {

namespace fs = std::filesystem;
using testing::ListenerLog;
using testing::ReadBytes;

const char* TypeText(orin::model::Message_Types t) {
  return t == orin::model::Message_Warning ? "warning" : t == orin::model::Message_Error ? "error" : "information";
}

// Each golden case: in/ holds a set folder and its common folder, messages.txt the
// warnings and errors of the import (type TAB text, in order), and out/, where the export
// differs from the input, the expected files. Import, compare the messages, export and
// compare the translated files byte for byte.
TEST(FieldListsTest, GoldenSets) {
  platform::registry::testing::TempRoot root;  // the shipped default password
  const fs::path golden = testing::SourceDir() / "Orin/Translator/test/golden";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(golden)) {
    const fs::path dir = entry.path();
    SCOPED_TRACE(dir.filename().string());
    ++cases;
    fs::path set;
    for (const auto& e : fs::directory_iterator(dir / "in"))
      if (orin::classic::txt::upper(e.path().filename().string()) != "COMMON")
        set = e.path();
    ListenerLog log;
    auto document = orin::model::Document::Create();
    bool cancel = false;
    TranslationManager::Create()->Import(document, set, log.listener, cancel);
    std::string messages;
    for (const auto& m : log.Problems()) messages += std::string(TypeText(m.type)) + "\t" + m.text + "\n";
    EXPECT_EQ(messages, ReadBytes(dir / "messages.txt"));

    orin::classic::testing::TempFolder scratch;
    const fs::path out = scratch / set.filename().string();
    ASSERT_TRUE(TranslationManager::Create()->Export(document, out, set, log.listener, cancel));
    const fs::path expected = fs::exists(dir / "out") ? dir / "out" : dir / "in";
    for (const auto& e : fs::recursive_directory_iterator(expected)) {
      if (!e.is_regular_file())
        continue;
      const auto relative = fs::relative(e.path(), expected);
      const bool common = orin::classic::txt::upper(relative.begin()->string()) == "COMMON";
      if (!common && !describe::IsTranslatedFile(e.path().filename().string()))
        continue;
      const fs::path actual = common ? scratch.path() / relative : out / relative.filename();
      EXPECT_EQ(ReadBytes(actual), ReadBytes(e.path())) << relative;
    }
  }
  EXPECT_GT(cases, 0);
}

// The fields of a description name fields of the set-file layout and columns of its model
// table, and a converter they name agrees with the one the column's facts give.
void CheckFields(const std::vector<describe::FieldSpec>& specs, const orin::classic::TableLayout& layout,
                 orin::model::TableTypes type) {
  const auto& catalog = orin::model::TableCatalog::Standard();
  auto table = orin::classic::buildTable(layout, "check");
  const auto fields = table->fields();
  const auto* model = catalog.Description(type);
  ASSERT_NE(model, nullptr) << "the model table is built";
  for (const auto& f : specs) {
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [&](const std::string& n) {
      return orin::classic::txt::equalsIgnoringCase(n, f.field);
    })) << f.field;
    const auto* column = model->FindColumn(f.column);
    // A property the row answers in code (a switcher level's switcher) has no column.
    if (!column && model->extra.read)
      continue;
    ASSERT_NE(column, nullptr) << f.field;
    if (f.converter && f.converter->rule != describe::ConverterRule::Custom &&
        describe::ConverterFromFacts(*column).rule != describe::ConverterRule::Plain) {
      EXPECT_EQ(*f.converter, describe::ConverterFromFacts(*column)) << f.field;
    }
  }
}

// Every description agrees with the set library's layout and its model table, and builds.
TEST(FieldListsTest, DescriptionsAgreeWithTheLayoutsAndTheTables) {
  for (const auto* d : describe::Descriptions()) {
    SCOPED_TRACE(d->className);
    CheckFields(d->fields, orin::classic::singleTableSpec(d->legacy).layout, d->table);
    EXPECT_NE(FieldsTranslator::Build(*d, *orin::model::Document::Create()), nullptr);
  }
  // The families: the layout of the kind's own set type, else the family's default one.
  for (const auto* d : describe::FamilyDescriptions()) {
    SCOPED_TRACE(d->rows.className);
    const auto& spec = orin::classic::familySpec(d->family);
    const orin::classic::TableLayout* layout = &spec.layouts.front().layout;
    for (const auto& variant : spec.layouts)
      if (!d->ownTypeText.empty() && orin::classic::txt::equalsIgnoringCase(variant.setType, d->ownTypeText))
        layout = &variant.layout;
    CheckFields(d->rows.fields, *layout, d->rows.table);
    EXPECT_NE(describe::BuildFamilyTranslator(*d, *orin::model::Document::Create()), nullptr);
  }
}

// scripts/broken-set plants one fault per translator; its import reports each of them (the
// lines of broken-set.messages whose table has a translator yet), in that order.
TEST(FieldListsTest, TheBrokenSetReportsItsPlantedFaults) {
  orin::classic::testing::TempFolder folder;
  const std::string command =
      (testing::SourceDir() / "scripts/broken-set").string() + " " + folder.path().string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ListenerLog log;
  auto document = orin::model::Document::Create();
  bool cancel = false;
  TranslationManager::Create()->Import(document, folder / "STUDIO", log.listener, cancel);
  std::vector<std::string> reported;
  for (const auto& m : log.Problems()) reported.push_back(std::string(TypeText(m.type)) + "\t" + m.text);
  std::istringstream expected(ReadBytes(testing::SourceDir() / "Orin/Translator/test/broken-set.messages"));
  auto at = reported.begin();
  int checked = 0;
  const auto descriptions = describe::Descriptions();
  for (std::string line; std::getline(expected, line);) {
    // A line in the field lists' style ("Table - ...") counts once its table has a translator;
    // every other line belongs to a translator that is built.
    const bool fieldListStyle = line.find(" - Couldn't convert field") != std::string::npos;
    const bool built = !fieldListStyle || std::any_of(descriptions.begin(), descriptions.end(), [&](auto* d) {
      return line.find("\t" + std::string(orin::classic::singleTableSpec(d->legacy).name) + " - ") != std::string::npos;
    });
    if (!built)
      continue;
    at = std::find(at, reported.end(), line);
    EXPECT_NE(at, reported.end()) << line;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

using Fields = std::vector<std::pair<std::string, orin::classic::Value>>;

// The set library's bytes of a table holding `records`.
std::string Render(orin::classic::LegacyConfiguration& c, orin::classic::LegacyTable t,
                   const std::vector<Fields>& records) {
  for (const auto& r : records) {
    auto record = c.table(t)->createRecord(0);
    for (const auto& [field, value] : r) record.setField(field, value);
  }
  std::string bytes;
  EXPECT_TRUE(c.table(t)->render(bytes));
  return bytes;
}

// One table's bytes imported into a Document whose referenced rows come from the status
// fixture (boards PL1, LX1, RV1; switcher MCR; inputs CAM1, CAM2; outputs TX1, MON1) and
// the named devices (CAM1TAL, DXCPNL1, MC1 by the mnemonic MCX), then
// exported: the messages of the import, and the bytes of the export.
struct Crossed {
  std::vector<testing::Message> messages;
  std::string exported;
  int32_t rows = 0;
};

Crossed Cross(int32_t type, const std::string& bytes) {
  const auto* d = describe::FindDescription(type);
  EXPECT_NE(d, nullptr);
  auto document = orin::model::Document::Create();
  orin::model::fixtures::FillStatus(*document);
  orin::model::fixtures::FillNamedDevices(*document);
  auto table = document->Table(d->table);
  for (const auto& row : table->Rows()) table->DeleteRow(row, orin::model::EVENTSOURCE_APPLICATION);
  orin::classic::LegacyConfiguration in, out;
  EXPECT_TRUE(in.table(d->legacy)->parse(bytes));
  ListenerLog log;
  bool cancel = false;
  TranslationRun importing(document, in, log.listener, cancel);
  EXPECT_TRUE(FieldsTranslator::Build(*d, *document)->Import(*document, in, importing));
  Crossed result{log.messages, {}, table->Count()};
  TranslationRun exporting(document, out, log.listener, cancel);
  EXPECT_TRUE(FieldsTranslator::Build(*d, *document)->Export(out, *document, exporting));
  EXPECT_TRUE(out.table(d->legacy)->render(result.exported));
  int16_t veto = 0;
  document->Shutdown(veto);
  return result;
}

TEST(FieldListsTest, EachTableCrossesByteForByte) {
  using orin::classic::LegacyTable;
  struct Case {
    int32_t type;
    LegacyTable table;
    std::vector<Fields> records;
  };
  const Case cases[] = {
      {TRANSLATOR_PASSWORD,
       LegacyTable::Password,
       {{{"Password", "123456"}, {"Level", 99}}, {{"Password", "654321"}, {"Level", 5}}}},
      {TRANSLATOR_DELEGATIONGROUP, LegacyTable::DelegationGroup, {{{"Group name", "NEWS"}}, {{"Group name", "SPORT"}}}},
      {TRANSLATOR_STATUSOUTPUT,
       LegacyTable::StatusOutput,
       {{{"Switcher", "MCR"}, {"Output", "TX1"}}, {{"Switcher", "MCR"}, {"Output", "MON1"}}}},
      {TRANSLATOR_DXC1DEVICECODES,
       LegacyTable::DXC1DeviceCode,
       {{{"Device", "DXCPNL1"}, {"Code", 12}}, {{"Device", "MCX"}, {"Code", 5}}}},
      {TRANSLATOR_TALLYRELAYS,
       LegacyTable::TallyRelay,
       {{{"Name", "CAM1TAL"}, {"Relay", 1}, {"Input", "CAM1"}},
        {{"Name", "CAM1TAL"}, {"Relay", 3}, {"Input", "CAM2"}}}},
      {TRANSLATOR_PARTYLINEDESCRIPTION,
       LegacyTable::PartyLineDescription,
       {{{"Board", "LX1"}, {"Type", "S"}, {"Polling number", 3}, {"Baud rate", "38.4"}},
        {{"Board", "PL1"}, {"Type", "E"}, {"Polling number", 1}, {"Baud rate", "38.4"}}}},
      {TRANSLATOR_PARTYLINEINPUTS,
       LegacyTable::PartyLineInput,
       {{{"Input", "CAM1"}, {"PLInput", 7}}, {{"Input", "CAM2"}, {"PLInput", 12}}}},
      {TRANSLATOR_PARTYLINEOUTPUTS, LegacyTable::PartyLineOutput, {{{"Output", "MON1"}, {"PLOutput", 2}}}},
      {TRANSLATOR_EXCLUSIONS,
       LegacyTable::Exclusion,
       {{{"Input", "CAM1"}, {"Output", "TX1"}}, {{"Input", "CAM2"}, {"Output", "TX1"}}}},
      {TRANSLATOR_STATUSDISPLAYHEADER,
       LegacyTable::StatusDisplayHeader,
       {{{"Header", "  STUDIO ROUTER"}}, {{"Header", "OUTPUTS"}}}},
      {TRANSLATOR_VGASTATUSDISPLAY,
       LegacyTable::VGAStatusDisplay,
       {{{"Board", "LX1"}, {"Page description", "PAGE1"}, {"Video mode", "VC8"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TranslatorName(c.type));
    orin::classic::LegacyConfiguration source;
    const std::string bytes = Render(source, c.table, c.records);
    const auto crossed = Cross(c.type, bytes);
    EXPECT_TRUE(crossed.messages.empty()) << crossed.messages.front().text;
    EXPECT_EQ(crossed.rows, static_cast<int32_t>(c.records.size()));
    EXPECT_EQ(crossed.exported, bytes);
    const auto empty = Cross(c.type, "");
    EXPECT_EQ(empty.rows, 0);
    EXPECT_EQ(empty.exported, "") << "an empty table exports no record";
  }
}

TEST(FieldListsTest, ValuesThatDoNotResolve) {
  using orin::classic::LegacyTable;
  using orin::model::Message_Warning;
  struct Case {
    const char* what;
    int32_t type;
    LegacyTable table;
    Fields record;
    std::string message;
  };
  const Case cases[] = {
      {"a name that resolves to no row",
       TRANSLATOR_STATUSOUTPUT,
       LegacyTable::StatusOutput,
       {{"Switcher", "NOPE"}, {"Output", "TX1"}},
       "Status Output - Couldn't convert field \"Switcher\" with value: NOPE"},
      {"a tally relay naming no panel device",
       TRANSLATOR_TALLYRELAYS,
       LegacyTable::TallyRelay,
       {{"Name", "NOTALLY"}, {"Relay", 1}, {"Input", "CAM1"}},
       "Tally Relay - Couldn't convert field \"Name\" with value: NOTALLY"},
      {"a device code naming the entry by its device's name",
       TRANSLATOR_DXC1DEVICECODES,
       LegacyTable::DXC1DeviceCode,
       {{"Device", "MC1"}, {"Code", 7}},
       "DXC1 Device Codes - Couldn't convert field \"Device\" with value: MC1"},
      {"a blank name",
       TRANSLATOR_PARTYLINEINPUTS,
       LegacyTable::PartyLineInput,
       {{"Input", ""}, {"PLInput", 1}},
       "Party Line Input - Couldn't convert field \"Input\" with value: "},
      {"a board failing its criterion",
       TRANSLATOR_PARTYLINEDESCRIPTION,
       LegacyTable::PartyLineDescription,
       {{"Board", "RV1"}, {"Type", "S"}, {"Polling number", 1}, {"Baud rate", "38.4"}},
       "Party Line Description - Couldn't convert field \"Board\" with value: RV1"},
      {"a video mode outside its map",
       TRANSLATOR_VGASTATUSDISPLAY,
       LegacyTable::VGAStatusDisplay,
       {{"Board", "LX1"}, {"Page description", "PAGE1"}, {"Video mode", "VGA"}},
       "VGA Status Display - Couldn't convert field \"Video mode\" with value: VGA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    orin::classic::LegacyConfiguration source;
    const auto crossed = Cross(c.type, Render(source, c.table, {c.record}));
    EXPECT_EQ(crossed.messages, (std::vector<testing::Message>{{c.message, Message_Warning, true}}));
    EXPECT_EQ(crossed.rows, 1) << "the row is added all the same";
  }
}

TEST(FieldListsTest, ThePartyLineSampleIsLeftAsANewRecordHasIt) {
  using orin::classic::LegacyTable;
  orin::classic::LegacyConfiguration source, fresh;
  const Fields record = {{"Board", "LX1"}, {"Type", "S"}, {"Polling number", 3}, {"Baud rate", "38.4"}};
  Fields withSample = record;
  withSample.emplace_back("Sample", false);
  const auto crossed =
      Cross(TRANSLATOR_PARTYLINEDESCRIPTION, Render(source, LegacyTable::PartyLineDescription, {withSample}));
  EXPECT_EQ(crossed.exported, Render(fresh, LegacyTable::PartyLineDescription, {record}));
}

}  // namespace
}  // namespace orin::translator
