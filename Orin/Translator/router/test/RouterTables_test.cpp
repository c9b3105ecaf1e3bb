// The router system's tables through their translators: records in file form, the
// messages the import sends, the rows it leaves and what the export writes back.
#include "Orin/Translator/router/RouterDescriptions.h"

#include <gtest/gtest.h>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineTables.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/pathfinding/YLineTable.h"
#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"
#include "Orin/TableModel/tables/status/StatusTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "Orin/TableModel/tables/time/VideoReferenceTable.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorFactory.h"
#include "Orin/Translator/router/NetDescTranslator.h"
#include "Orin/Translator/test/TestSupport.h"

namespace orin::translator::router {
namespace {

using namespace orin::model;
using orin::classic::LegacyConfiguration;
using orin::classic::LegacyTable;
using orin::classic::LegacyTables;
using Fields = std::vector<std::pair<std::string, orin::classic::Value>>;

class RouterTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { document_ = Document::Create(); }

  static void Fill(orin::classic::Table& table, const std::vector<Fields>& records) {
    for (const auto& fields : records) {
      auto record = table.createRecord(0);
      for (const auto& [name, value] : fields) record.setField(name, value);
    }
  }
  void Add(LegacyTable table, const std::vector<Fields>& records) { Fill(*in_->table(table), records); }
  // A switcher's input or output table with its level columns.
  void AddList(LegacyTables family, const std::string& name, const std::vector<std::string>& levels,
               const std::vector<Fields>& records) {
    auto* table = in_->tables(family)->createTable(name);
    for (const auto& level : levels) table->addExtraField(level);
    Fill(*table, records);
  }
  // Imports every built type up to `last`, in order; the messages are kept.
  bool Import(int32_t last, TranslationRun::Yield yield = {}) {
    TranslationRun run(document_, *in_, log_.listener, cancel_, std::move(yield));
    bool all = true;
    for (int32_t type = 0; type <= last; ++type)
      all = factory_.Create(type, *document_)->Import(*document_, *in_, run) && all;
    return all;
  }
  bool ImportOnly(int32_t type) {
    TranslationRun run(document_, *in_, log_.listener, cancel_);
    return factory_.Create(type, *document_)->Import(*document_, *in_, run);
  }
  bool Export(int32_t type) {
    TranslationRun run(document_, *out_, log_.listener, cancel_);
    return factory_.Create(type, *document_)->Export(*out_, *document_, run);
  }
  // The file text of a table, as written.
  std::vector<std::string> Exported(LegacyTable table, const char* field) {
    std::vector<std::string> out;
    for (const auto& r : out_->table(table)->records()) out.push_back(r.field(field).toText());
    return out;
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const auto& m : log_.Problems())
      out.push_back(std::string(m.type == Message_Error ? "error: " : "warning: ") + m.text);
    return out;
  }
  TablePtr Table(int32_t type) { return document_->Table(type); }
  RowPtr RowAt(int32_t type, size_t i) { return Table(type)->Rows().at(i); }
  static std::string TextOf(const RowPtr& row, int32_t property) { return ToText(row->GetValue(property)); }
  static int32_t NumberOf(const RowPtr& row, int32_t property) { return CLong(row->GetValue(property)); }
  static RowPtr Ref(const RowPtr& row, int32_t property) {
    const Value v = row->GetValue(property);
    return v.IsRow() ? v.Row() : nullptr;
  }
  void Boards(const std::vector<std::pair<const char*, const char*>>& boards) {
    std::vector<Fields> records;
    for (const auto& [name, type] : boards) records.push_back({{"Board", name}, {"Type", type}, {"Address", "1"}});
    Add(LegacyTable::NetworkDescription, records);
  }
  void Levels(const std::vector<std::pair<const char*, const char*>>& levels) {
    std::vector<Fields> records;
    for (const auto& [switcher, level] : levels)
      records.push_back({{"Switcher", switcher}, {"Name", level}, {"Inputs", 8}, {"Outputs", 8}});
    Add(LegacyTable::SwitcherDescription, records);
  }

  std::shared_ptr<Document> document_;
  // A fresh Document and fresh set files, for the next case of a table.
  void Reset() {
    document_ = Document::Create();
    in_ = std::make_unique<LegacyConfiguration>();
    out_ = std::make_unique<LegacyConfiguration>();
    log_.messages.clear();
    cancel_ = false;
  }

  std::unique_ptr<LegacyConfiguration> in_ = std::make_unique<LegacyConfiguration>();
  std::unique_ptr<LegacyConfiguration> out_ = std::make_unique<LegacyConfiguration>();
  TranslatorFactory factory_;
  testing::ListenerLog log_;
  bool cancel_ = false;
};

// --- boards ---

TEST(NetDescAddressTest, OnlyWellFormedAddressesChangeForm) {
  struct Case {
    std::string dotted;
    std::optional<std::string> hex;  // export; nothing: kept with the warning
  };
  const Case exports[] = {{"192.168.1.10", "0000C0A8010A"}, {"10.1.2.3", "00000A010203"},
                          {"0080C8123456", "0080C8123456"}, {"", ""},
                          {"10.0.0.300", std::nullopt},     {"1.2.3.4.5", std::nullopt},
                          {"1.x.3.4", std::nullopt},        {"1.2.3", std::nullopt}};
  for (const auto& c : exports) EXPECT_EQ(IPToHEX(c.dotted), c.hex) << c.dotted;
  struct Back {
    std::string hex;
    std::optional<std::string> dotted;
  };
  const Back imports[] = {{"0000C0A8010A", "192.168.1.10"}, {"00000A010203", "10.1.2.3"},
                          {"0080C8123456", "0080C8123456"}, {"C0A8010A", std::nullopt},
                          {"10.10.1.31", std::nullopt},     {"0000C0A8010G", std::nullopt}};
  for (const auto& c : imports) EXPECT_EQ(HexToIP(c.hex), c.dotted) << c.hex;
}

TEST_F(RouterTablesTest, BoardsWithTheirRedundantRecords) {
  Add(LegacyTable::NetworkDescription,
      {{{"Board", "A"}, {"Redundant", true}, {"Type", "RV"}, {"Address", "10.0.0.9"}},  // before its board
       {{"Board", "A"}, {"Type", "RV"}, {"Address", "10.0.0.1"}},
       {{"Board", "B"}, {"Type", "np"}, {"Address", "00000A010203"}},
       {{"Board", "B"}, {"Redundant", true}, {"Type", "NP"}, {"Address", "00000A010204"}},
       {{"Board", "b"}, {"Redundant", true}, {"Type", "NP"}, {"Address", "00000A010205"}},
       {{"Board", "C"}, {"Type", "XX"}, {"Address", "C0A8010A"}},
       {{"Board", "D"}, {"Type", "SB"}, {"Address", "00000A010203"}},
       {{"Board", "E"}, {"Type", "ES"}, {"Address", "10.10.1.31"}}});
  ASSERT_TRUE(Import(TRANSLATOR_NETWORKDESCRIPTION));
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: Illegal board type \"XX\" for \"C\" in the Network Description table.",
                "warning: The address \"10.10.1.31\" of board \"E\" is not twelve hexadecimal digits in the Network "
                "Description table. It was kept as written.",
                "warning: The redundant board \"b\" does not have a corresponding non-redundant board in the Network "
                "Description table."}));
  EXPECT_TRUE(log_.messages.at(0).withRow);
  ASSERT_EQ(Table(TABLE_NETWORKDESCRIPTION)->Count(), 5);
  const auto a = RowAt(TABLE_NETWORKDESCRIPTION, 0), b = RowAt(TABLE_NETWORKDESCRIPTION, 1);
  EXPECT_EQ(TextOf(a, NETDESC_PROP_REDUNDANTADDRESS), "10.0.0.9");
  EXPECT_EQ(ToInteger(std::dynamic_pointer_cast<DescribedRow>(a)->Cell(NETDESC_HIDDEN_REDUNDANTLINENUMBER)), 1);
  EXPECT_EQ(NumberOf(b, NETDESC_PROP_TYPE), NETDESC_TYPE_NP);
  EXPECT_EQ(TextOf(b, NETDESC_PROP_ADDRESS), "10.1.2.3");
  EXPECT_EQ(TextOf(b, NETDESC_PROP_REDUNDANTADDRESS), "10.1.2.4");
  EXPECT_EQ(ToInteger(std::dynamic_pointer_cast<DescribedRow>(b)->Cell(NETDESC_HIDDEN_REDUNDANTLINENUMBER)), 4);
  EXPECT_EQ(NumberOf(RowAt(TABLE_NETWORKDESCRIPTION, 2), NETDESC_PROP_TYPE), NETDESC_TYPE_NONE);
  EXPECT_EQ(TextOf(RowAt(TABLE_NETWORKDESCRIPTION, 3), NETDESC_PROP_ADDRESS), "00000A010203");  // SB: unchanged

  // The redundant record follows its board's; the rest come back as read.
  ASSERT_TRUE(Export(TRANSLATOR_NETWORKDESCRIPTION));
  const auto records = out_->table(LegacyTable::NetworkDescription)->records();
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[1].field("Board").toText(), "A");
  EXPECT_TRUE(records[1].field("Redundant").asBool());
  EXPECT_EQ(records[1].field("Address").toText(), "10.0.0.9");
  EXPECT_EQ(records[2].field("Type").toText(), "NP");
  EXPECT_EQ(records[2].field("Address").toText(), "00000A010203");
  EXPECT_EQ(records[3].field("Address").toText(), "00000A010204");
  EXPECT_EQ(records[4].field("Type").toText(), "");
  EXPECT_EQ(records[6].field("Address").toText(), "00000A0A011F");  // kept dotted, so written in file form
}

TEST_F(RouterTablesTest, AnAddressThatIsNoIPAddressIsWrittenAsItStandsWithAWarning) {
  Boards({{"PC1", "PC"}, {"PC2", "PC"}});
  ASSERT_TRUE(Import(TRANSLATOR_NETWORKDESCRIPTION));
  RowAt(TABLE_NETWORKDESCRIPTION, 0)->SetValue(NETDESC_PROP_ADDRESS, Value("10.0.0.300"));
  RowAt(TABLE_NETWORKDESCRIPTION, 1)->SetValue(NETDESC_PROP_ADDRESS, Value("10.0.0.3"));
  log_.messages.clear();
  ASSERT_TRUE(Export(TRANSLATOR_NETWORKDESCRIPTION));
  const auto records = out_->table(LegacyTable::NetworkDescription)->records();
  EXPECT_EQ(records[0].field("Address").toText(), "10.0.0.300");
  EXPECT_EQ(records[1].field("Address").toText(), "00000A000003");
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{"warning: The address \"10.0.0.300\" of board \"PC1\" is not an IP "
                                      "address of four parts from 0 to 255. It was written as it stands."}));
}

// --- serial ports ---

Fields Serial(const char* board, std::vector<std::pair<const char*, const char*>> pairs = {}) {
  Fields f{{"Name", board}};
  for (const auto& [field, value] : pairs) f.emplace_back(field, value);
  return f;
}

TEST_F(RouterTablesTest, SerialPortsByBoard) {
  Boards({{"A", "RV"}, {"B", "RV"}, {"LX1", "LX"}, {"S1", "SB"}});
  Add(LegacyTable::SerialProtocol,
      {Serial("B", {{"Baud 1/2", "38.4"}, {"Protocol 1/2", "sny"}, {"Baud 15/16", "38400"}, {"Protocol 15/16", "TNP"}}),
       Serial("A", {{"Baud 15/16", "38.4"}, {"Protocol 15/16", "ES"}}),
       Serial("LX1", {{"Baud 9/10", "UND"}, {"Protocol 15/16", "UND"}}), Serial("a"), Serial("B"),
       Serial("S1", {{"Baud 1/2", "9600"}})});
  ASSERT_TRUE(Import(TRANSLATOR_SERIALPORTS));
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: Baud Rate \"38400\" is not in the list of valid baud rates.",
                "error: Serial Protocol: Unrecognized board \"a\".",
                "warning: Serial Protocol: The board \"B\" has more than one record. Only the first was read; this one "
                "is ignored.",
                "warning: Serial Protocol: Row order corrected to match the row order of the Network Description "
                "table."}));
  const auto b = RowAt(TABLE_SERIALPROTOCOL, 1);
  EXPECT_EQ(NumberOf(b, SERPROT_PROP_BAUDRATE1), SERPROT_BAUDRATE_38400);
  EXPECT_NE(NumberOf(b, SERPROT_PROP_PROTOCOL1), SERPROT_PROTOCOL_NONE);
  EXPECT_EQ(NumberOf(b, SERPROT_PROP_BAUDRATE8), SERPROT_BAUDRATE_NONE);
  EXPECT_NE(NumberOf(b, SERPROT_PROP_PROTOCOL8), SERPROT_PROTOCOL_NONE);  // an RV board keeps all eight pairs
  EXPECT_EQ(NumberOf(RowAt(TABLE_SERIALPROTOCOL, 0), SERPROT_PROP_BAUDRATE8), SERPROT_BAUDRATE_38400);
  EXPECT_NE(NumberOf(RowAt(TABLE_SERIALPROTOCOL, 3), SERPROT_PROP_BAUDRATE1), SERPROT_BAUDRATE_NONE);  // after "B"

  // Export: every field, "UND" for nothing set, the names of pairs 1 and 8.
  ASSERT_TRUE(Export(TRANSLATOR_SERIALPORTS));
  const auto records = out_->table(LegacyTable::SerialProtocol)->records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].field("Baud 1/2").toText(), "38.4");
  EXPECT_EQ(records[1].field("Protocol 15/16").toText(), "TNP");
  EXPECT_EQ(records[1].field("Baud 15/16").toText(), "UND");
}

TEST_F(RouterTablesTest, PairsABoardDoesNotHaveAreCleared) {
  Boards({{"LX1", "LX"}});
  ASSERT_TRUE(Import(TRANSLATOR_NETWORKDESCRIPTION));
  // No board-type text names an S board: it is made in the Document.
  auto boards = Table(TABLE_NETWORKDESCRIPTION);
  auto s = boards->CreateRow();
  s->SetValue(NETDESC_PROP_NAME, Value("S1"));
  s->SetValue(NETDESC_PROP_TYPE, Value(int32_t{NETDESC_TYPE_S}));
  boards->AddRow(s, EVENTSOURCE_APPLICATION);
  Add(LegacyTable::SerialProtocol, {Serial("LX1", {{"Baud 9/10", "UND"}, {"Protocol 15/16", "UND"}}),
                                    Serial("S1", {{"Baud 13/14", "9600"}, {"Protocol 13/14", "TNP"}})});
  ASSERT_TRUE(ImportOnly(TRANSLATOR_SERIALPORTS));
  EXPECT_EQ(Problems(), (std::vector<std::string>{"warning: Board  \"S1\" only has 5 defined port pairs. Any baud "
                                                  "rates set for other ports will be ignored."}));
  const auto row = RowAt(TABLE_SERIALPROTOCOL, 1);
  EXPECT_EQ(NumberOf(row, SERPROT_PROP_BAUDRATE1 + 6), SERPROT_BAUDRATE_NONE);
  EXPECT_EQ(NumberOf(row, SERPROT_PROP_PROTOCOL1 + 6), SERPROT_PROTOCOL_NONE);
}

TEST_F(RouterTablesTest, TwoBoardsOfOneNameTakeTheirRecordsInTheFirst) {
  Boards({{"A", "RV"}, {"A", "RV"}, {"C", "RV"}});
  Add(LegacyTable::SerialProtocol, {Serial("A", {{"Baud 1/2", "9600"}}), Serial("C", {{"Baud 1/2", "38.4"}})});
  ASSERT_TRUE(Import(TRANSLATOR_SERIALPORTS));
  EXPECT_EQ(Problems(), (std::vector<std::string>{"warning: Serial Protocol: More than one board is named \"A\". Its "
                                                  "record was read into the first of them.",
                                                  "warning: Serial Protocol: Row order corrected to match the row "
                                                  "order of the Network Description table."}));
  EXPECT_EQ(NumberOf(RowAt(TABLE_SERIALPROTOCOL, 2), SERPROT_PROP_BAUDRATE1), SERPROT_BAUDRATE_38400);
}

// --- switchers and levels ---

TEST_F(RouterTablesTest, SwitchersAndTheirLevels) {
  Boards({{"RV1", "RV"}, {"PAN", "CP"}});
  Add(LegacyTable::SwitcherDescription, {{{"Switcher", "MAIN"},
                                          {"Name", "VIDEO"},
                                          {"M Board", "RV1"},
                                          {"Follow switcher", "MAIN"},
                                          {"Follow name", "AUDIO"},
                                          {"Driver", "t"},
                                          {"Option", "a"},
                                          {"3LI", "12"}},
                                         {{"Switcher", "main"},
                                          {"Name", "AUDIO"},
                                          {"M Board", "PAN"},
                                          {"Follow switcher", "MAIN"},
                                          {"Follow name", "video"},
                                          {"Driver", "T"}},
                                         {{"Switcher", "MAIN"}, {"Name", "KEY"}, {"Driver", "?"}, {"Audio", "Q"}}});
  ASSERT_TRUE(Import(TRANSLATOR_SWITCHERDESCRIPTION));
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: Switcher Description: The Board field for switcher \"MAIN\" is not a valid Board type. This "
                "data will be ignored.",
                "warning: Switcher Description: The Driver type (?) for \"KEY (MAIN)\" is not in the list of valid "
                "drivers. This field will be set to it's default value.",
                "warning: Switcher Description: The Audio type \"Q\" is not valid. This field will be set to it's "
                "default value."}));
  EXPECT_EQ(Table(TABLE_SWITCHER)->Count(), 1);
  const auto video = RowAt(TABLE_SWITCHERDESCRIPTION, 0), audio = RowAt(TABLE_SWITCHERDESCRIPTION, 1);
  EXPECT_EQ(Ref(video, SWITDESC_PROP_FOLLOWLEVEL), audio);    // further down the file
  EXPECT_EQ(Ref(audio, SWITDESC_PROP_FOLLOWLEVEL), nullptr);  // "video" is not "VIDEO"
  EXPECT_NE(NumberOf(video, SWITDESC_PROP_DRIVER), NumberOf(audio, SWITDESC_PROP_DRIVER));
  EXPECT_EQ(NumberOf(video, SWITDESC_PROP_OPTION), SWITDESC_OPTION_ADVISE);

  ASSERT_TRUE(Export(TRANSLATOR_SWITCHERDESCRIPTION));
  const auto records = out_->table(LegacyTable::SwitcherDescription)->records();
  EXPECT_EQ(records[0].field("Driver").toText(), "t");
  EXPECT_EQ(records[0].field("Follow name").toText(), "AUDIO");
  EXPECT_EQ(records[0].field("3LI").toText(), "12");
  EXPECT_EQ(records[1].field("M Board").toText(), "");
  EXPECT_EQ(records[1].field("Follow switcher").toText(), "");
  EXPECT_EQ(records[2].field("Driver").toText(), "");
  EXPECT_EQ(records[2].field("3LO").toText(), "");
  EXPECT_EQ(records[2].field("QL700 off time").toText(), "");
}

// --- tie lines ---

Fields Path(const char* source, const char* destination) {
  return {{"Source switcher", "S"},      {"Source level", source},           {"Physical output", 1},
          {"Destination switcher", "D"}, {"Destination level", destination}, {"Count", 2}};
}

TEST_F(RouterTablesTest, TieLineGroupsAndTheirNames) {
  struct Case {
    const char* what;
    std::vector<const char*> names;  // the names table
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no names", {}, {"Group_1", "Group_2", "Group_3", "Group_4"}},
      {"blank names count", {"A", "", "B", "  "}, {"A", "Group_1", "B", "Group_2"}},
      {"fewer names", {"A"}, {"A", "", "", ""}},
      {"surplus names", {"A", "B", "C", "D", "E"}, {"A", "B", "C", "D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Levels({{"S", "V"}, {"D", "V"}, {"D", "v"}});
    Add(LegacyTable::PathFinding, {Path("V", "V"), Path("V", "V"), Path("V", "V"), Path("V", "V")});
    std::vector<Fields> names;
    for (const char* n : c.names) names.push_back({{"Name", n}});
    Add(LegacyTable::PathFindingName, names);
    ASSERT_TRUE(Import(TRANSLATOR_PATHFINDING));
    std::vector<std::string> got;
    for (const auto& row : Table(TABLE_PATHFINDINGSEQ)->Rows())
      got.push_back(TextOf(row, PATHFINDINGSEQ_PROP_GROUPNAME));
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(Problems().empty());
  }

  // Levels that do not match exactly; an empty path table ignores its names.
  Reset();
  Levels({{"S", "V"}, {"D", "V"}});
  Add(LegacyTable::PathFinding, {Path("v", "X")});
  ASSERT_TRUE(Import(TRANSLATOR_PATHFINDING));
  EXPECT_EQ(
      Problems(),
      (std::vector<std::string>{
          "warning: Sequential Pathfinding: Source Level \"v\" couldn't be found in the Switcher Description "
          "Table.",
          "warning: Sequential Pathfinding: Destination Level \"X\" couldn't be found in the Switcher Description "
          "Table."}));
  ASSERT_TRUE(Export(TRANSLATOR_PATHFINDING));
  const auto record = out_->table(LegacyTable::PathFinding)->records().at(0);
  EXPECT_EQ(record.field("Source switcher").toText(), "");
  EXPECT_EQ(record.field("Physical output").toNumber(), 1);
  EXPECT_EQ(record.field("Count").toNumber(), 2);
  EXPECT_EQ(Exported(LegacyTable::PathFindingName, "Name"), (std::vector<std::string>{"Group_1"}));
}

TEST_F(RouterTablesTest, MovedLinesFindTheirGroupByPosition) {
  Levels({{"S", "V"}, {"D", "V"}});
  Add(LegacyTable::PathFinding, {Path("V", "V"), Path("V", "V"), Path("V", "V")});
  Add(LegacyTable::NonSequentialPathFinding, {{{"Group", 0}, {"Line", 1}},
                                              {{"Line", 2}},
                                              {{"Group", 2}, {"Line", 3}},
                                              {{"Group", 3}, {"Line", 4}},
                                              {{"Group", -1}, {"Line", 5}}});
  ASSERT_TRUE(Import(TRANSLATOR_NONSEQPATHFINDING));
  EXPECT_TRUE(Problems().empty());
  const auto groups = Table(TABLE_PATHFINDINGSEQ)->Rows();
  const auto lines = Table(TABLE_PATHFINDINGNONSEQ)->Rows();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Ref(lines[0], PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP), groups[0]);
  EXPECT_EQ(Ref(lines[1], PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP), groups[0]);  // blank reads 0
  EXPECT_EQ(Ref(lines[2], PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP), groups[2]);
  EXPECT_EQ(Ref(lines[3], PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP), nullptr);
  EXPECT_EQ(Ref(lines[4], PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP), nullptr);
}

// Two groups of one name, each with a moved line and an input on it: after an export and an
// import each keeps its own group.
TEST_F(RouterTablesTest, GroupsOfOneNameKeepTheirOwnLinesAndInputs) {
  Levels({{"S", "V"}, {"D", "V"}});
  Add(LegacyTable::PathFinding, {Path("V", "V"), Path("V", "V")});
  Add(LegacyTable::PathFindingName, {{{"Name", "TIE"}}, {{"Name", "TIE"}}});
  Add(LegacyTable::NonSequentialPathFinding, {{{"Group", 1}, {"Line", 1}}, {{"Group", 0}, {"Line", 2}}});
  AddList(LegacyTables::SwitcherInputs, "D", {"V"},
          {{{"Name", "IN1"}, {"V", "001G"}}, {{"Name", "IN2"}, {"V", "000G"}}});
  ASSERT_TRUE(Import(TRANSLATOR_SWITCHERINPUTS));
  EXPECT_TRUE(Problems().empty());
  for (int32_t type : {TRANSLATOR_PATHFINDING, TRANSLATOR_NONSEQPATHFINDING, TRANSLATOR_SWITCHERINPUTS})
    ASSERT_TRUE(Export(type));
  EXPECT_EQ(Exported(LegacyTable::NonSequentialPathFinding, "Group"), (std::vector<std::string>{"1", "0"}));
  std::vector<std::string> cells;
  for (const auto& r : out_->tables(LegacyTables::SwitcherInputs)->table("D")->records())
    cells.push_back(r.field("V").toText());
  EXPECT_EQ(cells, (std::vector<std::string>{"001G", "000G"}));
}

// --- switcher inputs and outputs ---

TEST_F(RouterTablesTest, InputCellsNamingTieLineGroups) {
  Levels({{"S", "V"}, {"S", "A"}, {"D", "V"}});
  Add(LegacyTable::PathFinding, {Path("V", "V"), Path("V", "V"), Path("V", "V")});
  Add(LegacyTable::PathFindingName, {{{"Name", "G0"}}, {{"Name", "G1"}}, {{"Name", "G2"}}});
  struct Case {
    const char* cell;
    const char* level;  // the column it stands in
    int group;          // -1: no group
    const char* entry;  // the level's text afterwards (for no group)
    const char* message;
  };
  const Case cases[] = {
      {"002G", "V", 2, "", nullptr},
      {"2G", "A", -1, "",
       "error: S Switcher Input table: (Row 1, Level \"A\") The \"G2\" Path Finding group cannot be used for this "
       "level. Entry has been cleared."},
      {"002g", "V", -1, "", nullptr},
      {"3G", "V", -1, "", nullptr},
      {"-1G", "V", -1, "", nullptr},
      {"G", "V", -1, "",
       "warning: S Switcher Input table: (Row 1, Level \"V\") The tie-line group \"G\" is not a group number. Entry "
       "has been cleared."},
      {"99999G", "V", -1, "",
       "warning: S Switcher Input table: (Row 1, Level \"V\") The tie-line group \"99999G\" is not a group number. "
       "Entry has been cleared."},
      {"007P", "V", -1, "007P", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    Reset();
    Levels({{"S", "V"}, {"S", "A"}, {"D", "V"}});
    Add(LegacyTable::PathFinding, {Path("V", "V"), Path("V", "V"), Path("V", "V")});
    Add(LegacyTable::PathFindingName, {{{"Name", "G0"}}, {{"Name", "G1"}}, {{"Name", "G2"}}});
    // Group destinations are D's level "V"; the table of switcher S is read, so point them there.
    ASSERT_TRUE(Import(TRANSLATOR_PATHFINDING));
    const auto sv = RowAt(TABLE_SWITCHERDESCRIPTION, 0);
    for (const auto& g : Table(TABLE_PATHFINDINGSEQ)->Rows())
      g->SetValue(PATHFINDINGSEQ_PROP_DESTINATIONSWITCHERLEVEL, Value(sv));
    log_.messages.clear();
    AddList(LegacyTables::SwitcherInputs, "S", {"V", "A"}, {{{"Name", "IN1"}, {c.level, c.cell}}});
    TranslationRun run(document_, *in_, log_.listener, cancel_);
    ASSERT_TRUE(factory_.Create(TRANSLATOR_SWITCHERINPUTS, *document_)->Import(*document_, *in_, run));
    const auto level = std::string(c.level) == "V" ? sv : RowAt(TABLE_SWITCHERDESCRIPTION, 1);
    const auto input = document_->Table(TABLE_SWITCHERINPUT, Value("S"))->Rows().at(0);
    const Value entry = input->GetValue(level->Id());
    if (c.group >= 0)
      EXPECT_EQ(entry.Row(), RowAt(TABLE_PATHFINDINGSEQ, static_cast<size_t>(c.group)));
    else
      EXPECT_EQ(ToText(entry), c.entry);
    EXPECT_EQ(Problems(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

// A level cell whose number does not fit an entry (16 bits) is cleared with a warning naming
// the cell; it never reaches the row, where it would be a program error. The cells beside it
// are read.
TEST_F(RouterTablesTest, LevelCellsBeyondSixteenBitsAreClearedWithAWarning) {
  struct Case {
    LegacyTables family;
    const char* cell;
    const char* entry;    // the level's text afterwards
    const char* message;  // none: read as it stands
  };
  const Case cases[] = {
      {LegacyTables::SwitcherInputs, "99999", "",
       "warning: S Switcher Input table: (Row 1, Level \"V\") The entry \"99999\" is out of range (-32768 to 32767). "
       "Entry has been cleared."},
      {LegacyTables::SwitcherInputs, "-40000P", "",
       "warning: S Switcher Input table: (Row 1, Level \"V\") The entry \"-40000P\" is out of range (-32768 to "
       "32767). Entry has been cleared."},
      {LegacyTables::SwitcherInputs, "32767I", "32767I", nullptr},
      {LegacyTables::SwitcherOutputs, "70000", "",
       "warning: S Switcher Output table: (Row 1, Level \"V\") The entry \"70000\" is out of range (-32768 to "
       "32767). Entry has been cleared."},
      {LegacyTables::SwitcherOutputs, "32767", "32767", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    Reset();
    Levels({{"S", "V"}, {"S", "A"}});
    AddList(c.family, "S", {"V", "A"}, {{{"Name", "X1"}, {"V", c.cell}, {"A", "2"}}});
    orin::model::test::TraceRecorder trace;
    const bool outputs = c.family == LegacyTables::SwitcherOutputs;
    ASSERT_TRUE(Import(outputs ? TRANSLATOR_SWITCHEROUTPUTS : TRANSLATOR_SWITCHERINPUTS));
    EXPECT_EQ(trace.errors, std::vector<std::string>{});
    const auto row = document_->Table(outputs ? TABLE_SWITCHEROUTPUT : TABLE_SWITCHERINPUT, Value("S"))->Rows().at(0);
    EXPECT_EQ(TextOf(row, RowAt(TABLE_SWITCHERDESCRIPTION, 0)->Id()), c.entry);
    EXPECT_EQ(TextOf(row, RowAt(TABLE_SWITCHERDESCRIPTION, 1)->Id()), "002");
    EXPECT_EQ(Problems(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST_F(RouterTablesTest, SwitcherListsPerSwitcher) {
  Boards({{"RV1", "RV"}});
  Levels({{"S", "V"}, {"S", "A"}, {"T", "V"}, {"E", "X"}});
  AddList(LegacyTables::SwitcherInputs, "S", {"V", "A"},
          {{{"Name", "CAM"}, {"V", "1"}, {"A", "002I"}}, {{"Name", "CAM"}, {"V", "9"}}, {{"Name", "cam"}, {"V", "3"}}});
  AddList(LegacyTables::SwitcherInputs, "t", {"V"}, {{{"Name", "CAM"}, {"V", "5"}}});
  AddList(LegacyTables::SwitcherInputs, "NOSUCH", {"V"}, {{{"Name", "X"}}});
  AddList(LegacyTables::SwitcherOutputs, "S", {"V"},
          {{{"Name", "MON"}, {"Security board", "RV1"}, {"Board type", "q"}, {"Password level", "3"}, {"V", "4"}},
           {{"Name", "TX"}, {"Security board", "rv1"}, {"Board type", "Z"}}});
  ASSERT_TRUE(Import(TRANSLATOR_SWITCHEROUTPUTS));
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: The Switcher Input Name \"CAM\" on Switcher \"S\" already exists. This duplicate record will "
                "be ignored",
                "warning: Switcher Inputs: the set \"NOSUCH\" names no switcher of the Switcher Description table; it "
                "was not read."}));
  const auto inputs = document_->Table(TABLE_SWITCHERINPUT, Value("S"))->Rows();
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(TextOf(inputs[0], RowAt(TABLE_SWITCHERDESCRIPTION, 0)->Id()), "001");  // the first record wins
  EXPECT_EQ(document_->Table(TABLE_SWITCHERINPUT, Value("T"))->Count(), 1);        // same name, other switcher
  const auto outputs = document_->Table(TABLE_SWITCHEROUTPUT, Value("S"))->Rows();
  EXPECT_NE(Ref(outputs[0], SWITOUT_PROP_BOARD), nullptr);
  EXPECT_EQ(NumberOf(outputs[0], SWITOUT_PROP_SECURITYTYPE), NETDESC_TYPE_LX);
  EXPECT_EQ(Ref(outputs[1], SWITOUT_PROP_BOARD), nullptr);  // exact names only, silently
  EXPECT_EQ(NumberOf(outputs[1], SWITOUT_PROP_SECURITYTYPE), NETDESC_TYPE_NONE);

  ASSERT_TRUE(Export(TRANSLATOR_SWITCHERINPUTS));
  ASSERT_TRUE(Export(TRANSLATOR_SWITCHEROUTPUTS));
  auto* in = out_->tables(LegacyTables::SwitcherInputs);
  EXPECT_EQ(in->count(), 3);
  EXPECT_EQ(in->table("E")->fields(), (std::vector<std::string>{"Name", "X"}));
  const auto written = in->table("S")->records();
  EXPECT_EQ(written[0].field("A").toText(), "002I");
  const auto out = out_->tables(LegacyTables::SwitcherOutputs)->table("S")->records();
  EXPECT_EQ(out[0].field("Board type").toText(), "Q");
  EXPECT_EQ(out[0].field("Password level").toText(), "3");
  EXPECT_EQ(out[1].field("Security board").toText(), "");
  EXPECT_EQ(out[1].field("Board type").toText(), "-");
}

TEST_F(RouterTablesTest, LevelsEqualIgnoringCaseCannotBeWritten) {
  Levels({{"S", "V"}, {"S", "v"}});
  ASSERT_TRUE(Import(TRANSLATOR_SWITCHERDESCRIPTION));
  EXPECT_FALSE(Export(TRANSLATOR_SWITCHERINPUTS));
  EXPECT_EQ(Problems(), (std::vector<std::string>{"error: Switcher Inputs: the switcher \"S\" has two levels named "
                                                  "\"v\" ignoring letter case; a set file cannot hold both. Rename "
                                                  "one of them."}));
}

TEST_F(RouterTablesTest, CancelDuringASwitchersRecords) {
  Levels({{"S", "V"}, {"T", "V"}});
  AddList(LegacyTables::SwitcherInputs, "S", {"V"}, {{{"Name", "A"}}, {{"Name", "B"}}, {{"Name", "C"}}});
  AddList(LegacyTables::SwitcherInputs, "T", {"V"}, {{{"Name", "D"}}});
  ASSERT_TRUE(Import(TRANSLATOR_PATHFINDING));
  int yields = 0;
  TranslationRun run(document_, *in_, log_.listener, cancel_, [&] {
    if (++yields == 2)
      cancel_ = true;
  });
  EXPECT_TRUE(factory_.Create(TRANSLATOR_SWITCHERINPUTS, *document_)->Import(*document_, *in_, run));
  EXPECT_EQ(document_->Table(TABLE_SWITCHERINPUT, Value("S"))->Count(), 2);
  EXPECT_EQ(document_->Table(TABLE_SWITCHERINPUT, Value("T"))->Count(), 0);
}

// --- rows naming one level ---

TEST_F(RouterTablesTest, YLinesPartyLineAndStatusLevels) {
  Levels({{"S", "V"}, {"T", "A"}});
  AddList(LegacyTables::SwitcherInputs, "S", {"V"}, {{{"Name", "CAM"}}});
  AddList(LegacyTables::SwitcherOutputs, "S", {"V"}, {{{"Name", "MON"}}});
  Add(LegacyTable::YLine, {{{"Switcher", "S"}, {"Level", "A"}, {"Input", "cam"}, {"Output", "MON"}},
                           {{"Switcher", "S"}, {"Level", "V"}, {"Input", "CAM"}}});
  Add(LegacyTable::PartyLineLevel,
      {{{"Switcher", "T"}, {"Level", "a"}, {"PLevel", 4}}, {{"Switcher", "T"}, {"Level", "A"}}});
  Add(LegacyTable::StatusLevel, {{{"Name", "S"}, {"Level", "V"}}, {}});
  ASSERT_TRUE(Import(TRANSLATOR_YLINES));
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: Status Level:  Level \"\" couldn't be found in the Switcher Description Table.",
                "warning: Party Line Level:  Level \"a\" couldn't be found in the Switcher Description Table.",
                "warning: Y-Line:  Level \"A\" couldn't be found in the Switcher Description Table.",
                "warning: Y-Line: The Input \"cam\" could not be located in any Switcher Input table."}));
  const auto pl = Table(TABLE_PARTYLINELEVELS)->Rows();
  EXPECT_EQ(NumberOf(pl[0], PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER), 4);  // kept without its level
  EXPECT_EQ(NumberOf(pl[1], PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER), 0);  // blank reads 0
  EXPECT_NE(Ref(RowAt(TABLE_YLINE, 1), YLINE_PROP_SWITCHERINPUT), nullptr);
  EXPECT_EQ(Ref(RowAt(TABLE_YLINE, 1), YLINE_PROP_SWITCHEROUTPUT), nullptr);  // blank: no message

  for (int32_t type : {TRANSLATOR_YLINES, TRANSLATOR_PARTYLINELEVELS, TRANSLATOR_STATUSLEVEL})
    ASSERT_TRUE(Export(type));
  EXPECT_EQ(Exported(LegacyTable::YLine, "Switcher"), (std::vector<std::string>{"", "S"}));
  EXPECT_EQ(Exported(LegacyTable::YLine, "Input"), (std::vector<std::string>{"", "CAM"}));
  const auto plRecords = out_->table(LegacyTable::PartyLineLevel)->records();
  EXPECT_TRUE(plRecords[0].field("PLevel").isEmpty());  // no level: no field set
  EXPECT_EQ(plRecords[1].field("PLevel").toNumber(), 0);
  EXPECT_EQ(Exported(LegacyTable::StatusLevel, "Name"), (std::vector<std::string>{"S", ""}));
}

// --- time standard, video reference, display options ---

TEST_F(RouterTablesTest, TimeStandards) {
  Boards({{"RV1", "RV"}, {"SB1", "SB"}, {"MX1", "MX"}});
  Add(LegacyTable::TimeStandard,
      {{{"Board", "rv1"},
        {"TCR Host", "SB1"},
        {"RTC Host", ""},
        {"GMT offset", "-5"},
        {"DST start month", "jan"},
        {"DST start day", "05"},
        {"DST start hour", "02AM"},
        {"DST end day", "00"},
        {"DST end hour", "2am"}},
       {{"Board", "sb1"}, {"TCR Host", "MX1"}, {"DST start day", "32"}, {"DST end hour", "13AM"}},
       {{"Board", "NOPE"}}});
  ASSERT_TRUE(Import(TRANSLATOR_TIMESTANDARD));
  EXPECT_EQ(Problems(), (std::vector<std::string>{
                            "warning: Time Standard: The TCR host \"SB1\" is not an Ravelin board.",
                            "warning: Time Standard: The start day \"32\" is not valid.",
                            "warning: Time Standard: The end hour \"13AM\" is not valid.",
                            "error: Time Standard: The board \"NOPE\" is not an Ravelin board and cannot appear in "
                            "this table."}));
  const auto rv = RowAt(TABLE_TIMESTANDARD, 0), sb = RowAt(TABLE_TIMESTANDARD, 1);
  EXPECT_EQ(Ref(rv, TIMESTANDARD_PROP_TCRHOST), nullptr);
  EXPECT_EQ(NumberOf(rv, TIMESTANDARD_PROP_DSTSTARTMONTH), MONTH_JANUARY);
  EXPECT_EQ(NumberOf(rv, TIMESTANDARD_PROP_DSTSTARTDAY), 5);
  EXPECT_EQ(NumberOf(rv, TIMESTANDARD_PROP_DSTENDDAY), 0);
  EXPECT_EQ(NumberOf(rv, TIMESTANDARD_PROP_DSTSTARTHOUR), HOUR_2AM);
  EXPECT_EQ(NumberOf(rv, TIMESTANDARD_PROP_DSTENDHOUR), HOUR_2AM);
  EXPECT_EQ(TextOf(rv, TIMESTANDARD_PROP_GMTOFFSET), "-05:00");
  EXPECT_NE(Ref(sb, TIMESTANDARD_PROP_TCRHOST), nullptr);
  EXPECT_EQ(NumberOf(sb, TIMESTANDARD_PROP_DSTSTARTDAY), 0);
  EXPECT_EQ(NumberOf(sb, TIMESTANDARD_PROP_DSTENDHOUR), HOUR_NONE);

  ASSERT_TRUE(Export(TRANSLATOR_TIMESTANDARD));
  EXPECT_EQ(Exported(LegacyTable::TimeStandard, "Board"), (std::vector<std::string>{"RV1", "SB1", "MX1"}));
  EXPECT_EQ(Exported(LegacyTable::TimeStandard, "TCR Host"), (std::vector<std::string>{"", "MX1", ""}));
  EXPECT_EQ(Exported(LegacyTable::TimeStandard, "DST end month"), (std::vector<std::string>{"", "", ""}));
}

TEST_F(RouterTablesTest, TheVideoReference) {
  // Without a timing board the import makes the row.
  Add(LegacyTable::VideoReference,
      {{{"Sync standard", "pal"}, {"Horizontal", "10 (6.0 PAL)"}}, {{"Sync standard", "NTSC"}}});
  ASSERT_TRUE(Import(TRANSLATOR_VIDEOREFERENCE));
  EXPECT_EQ(Problems(), (std::vector<std::string>{"warning: Video Reference: Only the first line of the table will be "
                                                  "loaded."}));
  ASSERT_EQ(Table(TABLE_VIDEOREFERENCE)->Count(), 1);
  EXPECT_EQ(NumberOf(RowAt(TABLE_VIDEOREFERENCE, 0), VIDEOREFERENCE_PROP_SYNCSTANDARD), SYNCSTANDARD_PAL);
  EXPECT_EQ(NumberOf(RowAt(TABLE_VIDEOREFERENCE, 0), VIDEOREFERENCE_PROP_HORIZONTAL), HORIZONTAL_100);

  Reset();
  Add(LegacyTable::VideoReference, {{{"Sync standard", "SECAM"}}});
  ASSERT_TRUE(Import(TRANSLATOR_VIDEOREFERENCE));
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{"warning: Video Reference: The sync standard \"SECAM\" was not recognized."}));
  EXPECT_EQ(NumberOf(RowAt(TABLE_VIDEOREFERENCE, 0), VIDEOREFERENCE_PROP_SYNCSTANDARD), SYNCSTANDARD_NTSC);
  EXPECT_EQ(NumberOf(RowAt(TABLE_VIDEOREFERENCE, 0), VIDEOREFERENCE_PROP_HORIZONTAL), HORIZONTAL_105);

  Reset();
  ASSERT_TRUE(Export(TRANSLATOR_VIDEOREFERENCE));
  EXPECT_EQ(out_->table(LegacyTable::VideoReference)->count(), 0);
}

TEST_F(RouterTablesTest, DisplayOptionsByPosition) {
  std::vector<Fields> records{{{"Name", "PMEM Clear"}, {"Option Enabled/Disabled", true}},
                              {{"Name", "pmem clear"}},
                              {},
                              {},
                              {},
                              {{"Name", "Sixth"}}};
  records[4] = {{"Name", "User-Defined Options"}, {"Option Enabled/Disabled", true}, {"Option Text Value", "reset"}};
  Add(LegacyTable::KXVgaOption, records);
  ASSERT_TRUE(Import(TRANSLATOR_KXVGAOPTIONS));
  EXPECT_EQ(Problems(),
            (std::vector<std::string>{
                "warning: KX VGA Options: Imported option name \"PMEM Clear\" doesn't match expected name "
                "\"Configuration Swapping\". Verify all options in the table.",
                "warning: KX VGA Options: Imported option name \"pmem clear\" doesn't match expected name \"PMEM "
                "Clear\". Verify all options in the table.",
                "warning: KX VGA Options: Imported option name \"\" doesn't match expected name \"Local Reboot\". "
                "Verify all options in the table.",
                "warning: KX VGA Options: Imported option name \"\" doesn't match expected name \"Global Reboot\". "
                "Verify all options in the table."}));
  EXPECT_TRUE(ToBoolean(RowAt(TABLE_KXVGAOPTION, 0)->GetValue(KXVGAOPTION_PROP_OPTIONBOOLEAN)));

  TranslationRun run(document_, *out_, log_.listener, cancel_);
  ASSERT_TRUE(factory_.Create(TRANSLATOR_KXVGAOPTIONS, *document_)->Export(*out_, *document_, run));
  EXPECT_EQ(Exported(LegacyTable::KXVgaOption, "Name"),
            (std::vector<std::string>{"Configuration Swapping", "PMEM Clear", "Local Reboot", "Global Reboot",
                                      "User-Defined Options"}));
  const auto& options = run.DisplayOptions();
  EXPECT_TRUE(options.configurationSetSwapping);
  EXPECT_FALSE(options.pmemClear);
  EXPECT_TRUE(options.userDefinedOptions);
  EXPECT_EQ(options.userDefinedText, "reset");
}

}  // namespace
}  // namespace orin::translator::router
