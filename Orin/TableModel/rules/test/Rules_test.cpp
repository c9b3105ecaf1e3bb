#include "Orin/TableModel/rules/Rules.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/RuleFixture.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"

namespace orin::model {
namespace {

using namespace fixtures;
using Cells = std::vector<std::pair<int32_t, Value>>;
using Found = std::vector<std::string>;

const Value kNoRow = Value(Value::RowRef());

struct Case {
  const char* name;
  ValidationStep step;
  std::vector<Cells> rows;
  Found expected;
};

// A Document of the rule fixture; each case fills the rule table anew and runs one step.
class RuleTest : public ::testing::Test {
 protected:
  ~RuleTest() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Rules() { return doc->Table(kRuleTable); }
  void Fill(const std::vector<Cells>& rows) {
    for (const auto& row : Rules()->Rows()) Rules()->DeleteRow(row, EVENTSOURCE_APPLICATION);
    for (const auto& cells : rows) AddRow(Rules(), cells);
  }
  // Findings as "<position>/<property>" ("T" for a table finding), each checked for its type.
  Found Run(const ValidationStep& step, const std::vector<Cells>& rows, ErrorTypes type) {
    Fill(rows);
    std::vector<ErrorInfo> findings;
    step.run(Rules(), findings);
    Found found;
    for (const auto& f : findings) {
      EXPECT_EQ(f.ErrorType(), type);
      found.push_back(f.Row() ? std::to_string(Position(f)) + "/" + std::to_string(f.PropertyId()) : "T");
    }
    return found;
  }
  static int32_t Position(const ErrorInfo& f) {
    int32_t n = 0;
    for (const auto& row : f.Table()->Rows()) {
      ++n;
      if (row == f.Row())
        return n;
    }
    return 0;
  }
  // Each case's findings, of the given type.
  void Cases(ErrorTypes type, const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(Run(c.step, c.rows, type), c.expected) << c.name;
  }
  // Rows each holding one value in RULE_PROP_A.
  static std::vector<Cells> A(std::vector<Value> values) {
    std::vector<Cells> rows;
    for (auto& v : values) rows.push_back({{RULE_PROP_A, v}});
    return rows;
  }

  test::TraceRecorder trace;
  FixtureReaders readers;
  std::shared_ptr<Document> doc = Document::Create(RuleCatalog());
};

TEST_F(RuleTest, UseCount) {
  const Cells marked = {{RULE_PROP_A, "x"}, {RULE_PROP_MARKED, true}};
  Cases(ERROR_TYPE_USECOUNT,
        {{"case folded",
          CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 1, "m"),
          A({"Alpha", "alpha", "Beta"}),
          {"1/0", "2/0"}},
         {"case kept",
          CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 1, "m", {.caseSensitive = true}),
          A({"Alpha", "alpha", "Beta"}),
          {}},
         {"count 2",
          CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 2, "m"),
          A({"a", "a", "b", "b", "b"}),
          {"3/0", "4/0", "5/0"}},
         {"count 0", CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 0, "m"), A({"a", "b"}), {"1/0", "2/0"}},
         {"empty texts count", CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 1, "m"), A({"", ""}), {"1/0", "2/0"}},
         {"numbers by value",
          CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 1, "m"),
          A({int16_t{5}, int32_t{5}, "5"}),
          {"1/0", "2/0"}},
         {"no reference is no shared value",
          CreateUseCountRule(RULE_PROP_REF, CRIT_NONE, 1, "m"),
          {{{RULE_PROP_A, "a"}}, {{RULE_PROP_A, "b"}}},
          {}},
         {"criteria",
          CreateUseCountRule(RULE_PROP_A, RULE_CRIT_MARKED, 1, "m"),
          {marked, {{RULE_PROP_A, "x"}}, marked},
          {"1/0", "3/0"}}});
}

TEST_F(RuleTest, UniqueCombination) {
  auto pair = [](Value a, Value b) { return Cells{{RULE_PROP_A, a}, {RULE_PROP_B, b}}; };
  auto rule = [](bool caseSensitive, bool blank) {
    return CreateUniqueCombinationRule(RULE_PROP_A, RULE_PROP_B, CRIT_NONE, "m",
                                       {.caseSensitive = caseSensitive, .canBeBlank = blank});
  };
  Cases(ERROR_TYPE_UNIQUECOMBINATION,
        {{"case folded",
          rule(false, false),
          {pair("S1", "Level A"), pair("S1", "level a")},
          {"1/0", "1/1", "2/0", "2/1"}},
         {"case kept", rule(true, false), {pair("S1", "Level A"), pair("S1", "level a")}, {}},
         {"ordered pairs", rule(false, false), {pair("X", "Y"), pair("Y", "X")}, {}},
         {"three rows",
          rule(false, false),
          {pair(1, 2), pair(1, 2), pair(1, 2)},
          {"1/0", "1/1", "2/0", "2/1", "3/0", "3/1"}},
         {"blank let through", rule(false, true), {pair("A", ""), pair("A", "")}, {}},
         {"blank reported", rule(false, false), {pair("A", ""), pair("A", "")}, {"1/0", "1/1", "2/0", "2/1"}}});
}

TEST_F(RuleTest, HexNumber) {
  auto twelve = [](bool optional) {
    return CreateHexNumberRule(RULE_PROP_A, CRIT_NONE, 12, 12, "m", {.optionalAddress = optional});
  };
  Cases(ERROR_TYPE_HEXNUMBER,
        {{"twelve digits",
          twelve(false),
          A({"0012AB34CD56", " 0012ab34cd56 ", "0012AB34CD5", "0012AB34CD567", "00-12-AB-34-CD-56", "0012AB34CDZ6"}),
          {"3/0", "4/0", "5/0", "6/0"}},
         {"optional blank", twelve(true), A({"", "XYZ"}), {"2/0"}},
         {"required blank", CreateHexNumberRule(RULE_PROP_A, CRIT_NONE, 0, 8, "m"), A({""}), {"1/0"}},
         {"one to eight",
          CreateHexNumberRule(RULE_PROP_A, CRIT_NONE, 1, 8, "m"),
          A({"0", "FFFFFFFF", "123456789", int32_t{255}}),
          {"3/0"}},
         // A value without text is a failing row, and the rows after it are still tested.
         {"unreadable", twelve(false), A({Value::Null(), "XYZ", "0012AB34CD56"}), {"1/0", "2/0"}}});
}

TEST_F(RuleTest, IPAddress) {
  auto rule = [](bool empty) { return CreateIPAddressRule(RULE_PROP_A, CRIT_NONE, "m", {.emptyPartPasses = empty}); };
  Cases(ERROR_TYPE_IPADDRESS,
        {{"valid", rule(false), A({"10.0.0.1", "255.255.255.255", "0.0.0.0", "010.001.000.001", " 10.0.0.1 "}), {}},
         {"invalid",
          rule(false),
          A({"256.1.1.1", "10.0.0", "10.0.0.", "10.0.0.-1", "10.0.0.1a", "10..0.1", "a.b.c.d", "10.0.0.1.5", ""}),
          {"1/0", "2/0", "3/0", "4/0", "5/0", "6/0", "7/0", "8/0", "9/0"}},
         // Where an empty part passes, it ends the test: a blank text, a leading dot and two dots
         // together pass, while too few parts and a part above 255 still fail.
         {"empty part passes",
          rule(true),
          A({"", "   ", ".1.2.3", "10..0.1", "10.0.0", "256.0.0.1", "10.0.0.1"}),
          {"5/0", "6/0"}},
         {"unreadable", rule(false), A({Value::Null(), "10.0.0.1"}), {"1/0"}}});
}

TEST_F(RuleTest, NumericRangeAndStringLength) {
  Cases(
      ERROR_TYPE_NOTINNUMERICRANGE,
      {{"1 to 64, blank 0",
        CreateNumericRangeRule(RULE_PROP_A, 1, 64, "m", {.blank = Value(int32_t{0})}),
        A({1, 64, 0, 65, -3}),
        {"3/0", "4/0", "5/0"}},
       {"65 to 74, blank 999",
        CreateNumericRangeRule(RULE_PROP_A, 65, 74, "m", {.blank = Value(int32_t{999})}),
        A({65, 74, 999, 64, 75}),
        {"3/0", "4/0", "5/0"}},
       {"texts, blank allowed",
        CreateNumericRangeRule(RULE_PROP_A, 0, 39, "m", {.canBeBlank = true, .blank = Value("")}),
        A({"", "0", "7", "39", "40"}),
        {"5/0"}},
       {"texts, blank not allowed",
        CreateNumericRangeRule(RULE_PROP_A, 0, 39, "m", {.blank = Value("")}),
        A({""}),
        {"1/0"}},
       {"blank inside the range",
        CreateNumericRangeRule(RULE_PROP_A, 0, 39, "m", {.blank = Value(int32_t{0})}),
        A({0}),
        {"1/0"}},
       {"null", CreateNumericRangeRule(RULE_PROP_A, 0, 39, "m", {.blank = Value(int32_t{0})}), A({Value::Null()}), {}},
       // A text that is no number fails its row; the rows after it are still tested.
       {"unreadable", CreateNumericRangeRule(RULE_PROP_A, 0, 39, "m"), A({"abc", 40, 5}), {"1/0", "2/0"}}});
  Cases(ERROR_TYPE_NOTVALIDSTRINGLENGTH,
        {{"six",
          CreateStringLengthRule(RULE_PROP_A, 6, 6, "m"),
          A({"abcdef", "abcde", "abcdefg", "", "ab  ef"}),
          {"2/0", "3/0", "4/0"}},
         {"numbers", CreateStringLengthRule(RULE_PROP_A, 1, 3, "m"), A({999, 1000, Value::Null()}), {"2/0"}}});
}

TEST_F(RuleTest, IllegalRequiredDifferingAndNotAllValues) {
  Cases(ERROR_TYPE_NOTLEGALVALUE,
        {{"empty text", CreateIllegalValueRule(RULE_PROP_A, Value(""), "m"), A({"", " ", Value()}), {"1/0", "3/0"}},
         {"unset reference", CreateIllegalValueRule(RULE_PROP_REF, kNoRow, "m"), {{{RULE_PROP_A, 1}}}, {"1/2"}},
         {"letter case", CreateIllegalValueRule(RULE_PROP_A, Value("ab"), "m"), A({"AB", "ab"}), {"2/0"}}});
  Cases(ERROR_TYPE_NOTREQUIREDVALUE,
        {{"widths", CreateRequiredValueRule(RULE_PROP_A, Value(int16_t{16}), "m"), A({int32_t{16}, 15}), {"2/0"}},
         {"false",
          CreateRequiredValueRule(RULE_PROP_MARKED, Value(false), "m"),
          {{{RULE_PROP_MARKED, true}}, {{RULE_PROP_MARKED, false}}},
          {"1/3"}}});
  Cases(ERROR_TYPE_DIFFERINGPROPERTIES,
        {{"equal",
          CreateDifferingPropertiesRule(RULE_PROP_A, RULE_PROP_B, "m"),
          {{{RULE_PROP_A, "x"}, {RULE_PROP_B, "x"}}, {{RULE_PROP_A, "x"}, {RULE_PROP_B, "y"}}},
          {"1/0"}}});
  Cases(ERROR_TYPE_NOTALLPROPVALUES,
        {{"all",
          CreateNotAllPropValuesRule({RULE_PROP_A, RULE_PROP_C}, Value("x"), "m"),
          {{{RULE_PROP_A, "x"}, {RULE_PROP_C, "x"}}, {{RULE_PROP_A, "x"}, {RULE_PROP_C, "y"}}},
          {"1/0", "1/4"}}});
}

TEST_F(RuleTest, CriteriaAndRowPresence) {
  const Cells markedOn = {{RULE_PROP_MARKED, true}, {RULE_PROP_B, "on"}};
  const Cells markedOff = {{RULE_PROP_MARKED, true}, {RULE_PROP_B, "off"}};
  const Cells plain = {{RULE_PROP_B, "off"}};
  Cases(ERROR_TYPE_DEPENDENTCRITERIA, {{"dependent",
                                        CreateDependentCriteriaRule(RULE_CRIT_MARKED, RULE_CRIT_B_IS_ON, {0, 2}, "m"),
                                        {markedOn, markedOff, plain},
                                        {"2/0", "2/2"}},
                                       {"row finding",
                                        CreateDependentCriteriaRule(RULE_CRIT_MARKED, RULE_CRIT_B_IS_ON, {}, "m"),
                                        {markedOff},
                                        {"1/-1"}},
                                       {"repeated id",
                                        CreateDependentCriteriaRule(RULE_CRIT_MARKED, RULE_CRIT_B_IS_ON, {1, 1}, "m"),
                                        {markedOff},
                                        {"1/1", "1/1"}}});
  Cases(ERROR_TYPE_NECESSARYROW,
        {{"missing",
          CreateNecessaryRowRule(RULE_CRIT_MARKED, RULE_CRIT_B_IS_ON, {0, 4}, "m"),
          {markedOff, plain, markedOff},
          {"1/0", "1/4", "3/0", "3/4"}},
         {"present", CreateNecessaryRowRule(RULE_CRIT_MARKED, RULE_CRIT_B_IS_ON, {0}, "m"), {markedOff, markedOn}, {}},
         {"no subject", CreateNecessaryRowRule(RULE_CRIT_MARKED, RULE_CRIT_B_IS_ON, {0}, "m"), {plain}, {}}});
  Cases(ERROR_TYPE_MINROWS, {{"too few", CreateMinRowsRule(2, RULE_CRIT_MARKED, "m"), {markedOn, plain}, {"T"}},
                             {"enough", CreateMinRowsRule(2, RULE_CRIT_MARKED, "m"), {markedOn, markedOff}, {}}});
  Cases(ERROR_TYPE_YNSELECTED, {{"Y only in capitals",
                                 CreateYNSelectedRule(RULE_PROP_A, CRIT_NONE, "m"),
                                 A({"Y", "NNY", "y", "", Value::Null(), "N"}),
                                 {"3/0", "4/0", "5/0", "6/0"}}});
}

TEST_F(RuleTest, SelfReferenceAndOtherTables) {
  auto self = AddRow(Rules(), {{RULE_PROP_MARKED, true}});
  self->SetValue(RULE_PROP_REF, Value(self));
  auto other = AddRow(Rules(), {{RULE_PROP_MARKED, true}});
  other->SetValue(RULE_PROP_REF, Value(self));
  auto unmarked = AddRow(Rules(), {});
  unmarked->SetValue(RULE_PROP_REF, Value(unmarked));
  std::vector<ErrorInfo> findings;
  CreateSelfReferenceRule(RULE_PROP_REF, RULE_CRIT_MARKED, "m").run(Rules(), findings);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Row(), self);
  EXPECT_EQ(findings[0].ErrorType(), ERROR_TYPE_SELFREFERENCE);
  for (auto& row : {self, other, unmarked}) row->SetValue(RULE_PROP_REF, kNoRow);  // no cycles left behind

  // Rows of another table: a level-99 password and a delegation group.
  auto passwords = doc->Table(TABLE_PASSWORD);
  auto run = [&](const ValidationStep& step, const std::vector<Cells>& rows) {
    std::vector<ErrorInfo> out;
    Fill(rows);
    step.run(Rules(), out);
    return out;
  };
  const std::vector<Cells> marked = {{{RULE_PROP_MARKED, true}}};
  auto foreign =
      CreateForeignRowRule(ThisTable(), TableOf(TABLE_PASSWORD), RULE_CRIT_MARKED, PASSWORD_CRIT_99LEVEL, "m");
  auto conditional = CreateConditionalMinRowsRule(ThisTable(), TableOf(TABLE_PASSWORD), RULE_CRIT_MARKED,
                                                  PASSWORD_CRIT_99LEVEL, 1, "m");
  ASSERT_EQ(run(foreign, marked).size(), 1u);
  EXPECT_EQ(run(foreign, marked)[0].Table(), Rules());
  EXPECT_EQ(run(conditional, marked)[0].Table(), passwords);
  EXPECT_TRUE(run(foreign, {}).empty());
  AddRow(passwords, {{PASSWORD_PROP_PASSWORD, "abcdef"}, {PASSWORD_PROP_LEVEL, int16_t{99}}});
  EXPECT_TRUE(run(foreign, marked).empty());
  EXPECT_TRUE(run(conditional, marked).empty());

  // The last matching row decides; deleted rows are not candidates.
  auto groups = doc->Table(TABLE_DELEGATIONGROUPS);
  AddRow(groups, {{DELEGATIONGROUPS_PROP_NAME, "G"}});
  auto matching = CreateMatchingPropertyRule(ThisTable(), TableOf(TABLE_DELEGATIONGROUPS), RULE_PROP_A,
                                             DELEGATIONGROUPS_PROP_NAME, "m");
  auto found = run(matching, A({"G", "H"}));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].ErrorType(), ERROR_TYPE_NP_NAMES_DIFFER);
  EXPECT_EQ(found[0].Row(), Rules()->Item(int32_t{2}));

  // Counting across properties and tables: every cell over its own table and property.
  auto across = CreateUseCountAcrossPropertiesRule({ThisTable(), TableOf(TABLE_DELEGATIONGROUPS)},
                                                   {RULE_PROP_A, DELEGATIONGROUPS_PROP_NAME}, CRIT_NONE, 1, "m",
                                                   {.blank = Value("")});
  auto counted = run(across, A({"g", "x", ""}));
  ASSERT_EQ(counted.size(), 2u);
  EXPECT_EQ(counted[0].Table(), Rules());
  EXPECT_EQ(counted[1].Table(), groups);
  EXPECT_EQ(counted[1].PropertyId(), DELEGATIONGROUPS_PROP_NAME);
  EXPECT_EQ(counted[0].ErrorType(), ERROR_TYPE_USECOUNTACROSSPROPERTIES);
}

TEST_F(RuleTest, HexRange) {
  auto range = [](const char* lo, const char* hi, bool even, bool blank) {
    return CreateHexRangeRule(RULE_PROP_A, lo, hi, "m",
                              {.mustBeEven = even, .canBeBlank = blank, .blankValue = Value("")}, CRIT_NONE);
  };
  Cases(
      ERROR_TYPE_HEXRANGE,
      {{"00 to 23", range("00", "23", false, true), A({"0A", "23", "24", " 1f "}), {"3/0"}},
       {"even", range("8280", "FFFE", true, true), A({"8281", "8282", "FFFF", "FFFE", "827E"}), {"1/0", "3/0", "5/0"}},
       // A blank not allowed gives its own finding and, below the range, a second one.
       {"blank", range("8280", "FFFE", false, false), A({""}), {"1/0", "1/0"}},
       {"unreadable", range("00", "23", false, true), A({Value::Null(), "01"}), {"1/0"}}});
}

TEST_F(RuleTest, BoardsProtocolsAndDevices) {
  auto boards = doc->Table(TABLE_NETWORKDESCRIPTION);
  auto rv = AddRow(boards, {{BOARD_PROP_NAME, "RV1"}, {BOARD_PROP_TYPE, int32_t{15}}});
  auto lx = AddRow(boards, {{BOARD_PROP_NAME, "LX1"}, {BOARD_PROP_TYPE, int32_t{5}}});
  auto bare = AddRow(boards, {{BOARD_PROP_NAME, "CP1"}, {BOARD_PROP_TYPE, int32_t{8}}});
  // Port pairs of the RV: pair 1 protocol 15, pair 2 protocol 7.
  AddRow(doc->Table(TABLE_SERIALPROTOCOL), {{SERIAL_PROP_BOARD, Value(rv)}, {1, int32_t{15}}, {2, int32_t{7}}});
  AddRow(doc->Table(TABLE_SERIALPROTOCOL), {{SERIAL_PROP_BOARD, Value(lx)}});
  auto onBoard = [](const RowPtr& board, int32_t port) {
    return Cells{{RULE_PROP_REF, Value(board)}, {RULE_PROP_A, port}};
  };
  Cases(ERROR_TYPE_APPROPRIATEBOARD,
        {{"types",
          CreateAppropriateBoardRule(RULE_PROP_REF, CRIT_NONE, {15, 16}, "m"),
          {onBoard(rv, 1), onBoard(lx, 1), {{RULE_PROP_A, 1}}},
          {"2/2"}},
         {"no types", CreateAppropriateBoardRule(RULE_PROP_REF, CRIT_NONE, {}, "m"), {onBoard(rv, 1)}, {"1/2"}}});
  Cases(ERROR_TYPE_APPROPRIATEPROTOCOL,
        {{"any pair",
          CreateAppropriateProtocolRule(RULE_PROP_REF, PROP_NONE, CRIT_NONE, {7}, "m"),
          {onBoard(rv, 1), onBoard(lx, 1), onBoard(bare, 1), {{RULE_PROP_A, 1}}},
          {"2/2", "3/2", "4/2"}},
         // An RV board does not pair its ports: port n is served by entry n.
         {"the port's pair",
          CreateAppropriateProtocolRule(RULE_PROP_REF, RULE_PROP_A, CRIT_NONE, {15}, "m"),
          {onBoard(rv, 1), onBoard(rv, 2), onBoard(rv, 3), onBoard(rv, 40)},
          {"2/2", "2/0", "3/2", "3/0", "4/2", "4/0"}}});

  auto devices = doc->Table(TABLE_KPDDEVICES);
  auto device = [&](const RowPtr& board, const char* port, const char* address) {
    AddRow(devices, {{DEVICE_PROP_BOARD, Value(board)}, {DEVICE_PROP_PORT, port}, {DEVICE_PROP_ADDRESS, address}});
  };
  device(rv, "3", "1A");
  device(rv, "3", "1a");  // collides with the first
  device(rv, "4", "1A");  // another port
  device(lx, "", "7");
  device(lx, "", "7");  // no port on either: they collide
  device(rv, "3", "");  // no address: never compared
  std::vector<ErrorInfo> findings;
  CreateKPDDevicesAddressRule().run(devices, findings);
  Found found;
  for (const auto& f : findings) found.push_back(std::to_string(Position(f)) + "/" + std::to_string(f.PropertyId()));
  EXPECT_EQ(found, (Found{"1/6", "1/4", "2/6", "2/4", "4/6", "4/4", "5/6", "5/4"}));
  EXPECT_EQ(findings[0].Description(),
            "There is another device connected to the same board that has the same address.");

  // The position rule without a factory: a device's address as a position among the boards.
  NPAddressRule np;
  np.tableOne = TableOf(TABLE_KPDDEVICES);
  np.tableTwo = TableOf(TABLE_NETWORKDESCRIPTION);
  np.description = "m";
  for (const auto& row : devices->Rows()) devices->DeleteRow(row, EVENTSOURCE_APPLICATION);
  for (const char* address : {"2", "9", "x"}) device(rv, "1", address);
  findings.clear();
  np.Execute(devices, findings);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].ErrorType(), ERROR_TYPE_NP_ADDRESS);
  EXPECT_EQ(findings[0].Row(), devices->Item(int32_t{2}));
}

// A step that fails part way keeps its findings; the next steps still run.
TEST(RuleSteps, AFailingCheckDoesNotStopTheRules) {
  test::TraceRecorder trace;
  auto doc = Document::Create(RuleCatalog());
  TableDescription d = PasswordTableDescription();
  d.steps.insert(d.steps.begin(),
                 ValidationStep{"HalfWayCheck", [](const TablePtr& table, std::vector<ErrorInfo>& errors) {
                                  errors.push_back(CreateErrorInfo("before the failure", table));
                                  throw std::runtime_error("half way");
                                }});
  auto table = DescribedTable::Create(d);
  table->SetDocument(doc);
  auto row = table->CreateRow();
  row->SetValue(PASSWORD_PROP_PASSWORD, "abc");
  row->SetValue(PASSWORD_PROP_LEVEL, int16_t{5});
  table->AddRow(row, EVENTSOURCE_APPLICATION);
  Found texts;
  for (const auto& f : table->Validate()) texts.push_back(f.Description());
  EXPECT_EQ(texts, (Found{"before the failure", "Validation step HalfWayCheck could not finish",
                          "The Password field must be 6 characters long.",
                          "The Password Table must have at least one entry, with a Level of 99."}));
  table->Shutdown();
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

// Steps that test each row by themselves run side by side in one walk of the rows; the
// findings are those of the steps run one after the other: each step's in row order, the steps
// in their order, and a step that throws at a row is reported, tests no further row and says so
// in its place.
TEST(RuleSteps, RowStepsWalkedTogetherFindWhatTheyFindOneAfterTheOther) {
  test::TraceRecorder trace;
  auto doc = Document::Create(RuleCatalog());
  ValidationStep throwing{"ThrowsAtTheSecondRow", nullptr};
  throwing.perRow = [](const TablePtr& t, const RowPtr& row, std::vector<ErrorInfo>& errors) {
    if (row == t->Item(int32_t{2}))
      throw std::runtime_error("the second row");
    errors.push_back(CreateErrorInfo("seen", t, row));
  };
  throwing.run = [check = throwing.perRow](const TablePtr& t, std::vector<ErrorInfo>& errors) {
    for (const auto& row : t->Rows()) check(t, row, errors);
  };
  TableDescription d;
  d.type = kRuleTable;
  d.tableClass = "RuleTable";
  d.rowClass = "RuleRow";
  d.columns = {{RULE_PROP_A, "A", ColumnKind::Text}, {RULE_PROP_B, "B", ColumnKind::Text},
               {RULE_PROP_REF, "Ref", ColumnKind::Row}};
  d.steps = {CreateIllegalValueRule(RULE_PROP_A, Value("x"), "illegal"), throwing,
             CreateRequiredValueRule(RULE_PROP_B, Value("x"), "required"),
             CreateUseCountRule(RULE_PROP_A, CRIT_NONE, 1, "twice"),  // a step over the whole table
             CreateSelfReferenceRule(RULE_PROP_REF, CRIT_NONE, "self")};
  auto table = DescribedTable::Create(d);
  table->SetDocument(doc);
  for (const char* a : {"x", "ok", "x"}) AddRow(table, {{RULE_PROP_A, a}, {RULE_PROP_B, a}});
  const auto rows = table->Rows();
  std::vector<std::pair<std::string, size_t>> got;  // text, row position (0: none)
  for (const auto& f : table->Validate())
    got.emplace_back(f.Description(), f.Row() ? std::find(rows.begin(), rows.end(), f.Row()) - rows.begin() + 1 : 0);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, size_t>>{{"illegal", 1},
                                                              {"illegal", 3},
                                                              {"seen", 1},
                                                              {"Validation step ThrowsAtTheSecondRow could not finish", 0},
                                                              {"required", 2},
                                                              {"twice", 1},
                                                              {"twice", 3}}));
  EXPECT_EQ(trace.errors.size(), 1u);
  table->Shutdown();
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

TEST(RuleSteps, ARuleOverAValueItCannotReadReportsItsStep) {
  test::TraceRecorder trace;
  auto doc = Document::Create(RuleCatalog());
  auto boards = doc->Table(TABLE_NETWORKDESCRIPTION);
  auto board = AddRow(boards, {{BOARD_PROP_NAME, "RV1"}});
  TableDescription d;
  d.type = kRuleTable;
  d.tableClass = "RuleTable";
  d.rowClass = "RuleRow";
  d.columns = {{RULE_PROP_REF, "Ref", ColumnKind::Row}};
  d.steps = {CreateAppropriateBoardRule(RULE_PROP_REF, CRIT_NONE, {1}, "wrong board"),
             CreateSelfReferenceRule(RULE_PROP_REF, CRIT_NONE, "self")};
  auto table = DescribedTable::Create(d);
  table->SetDocument(doc);
  auto row = table->CreateRow();
  row->SetValue(RULE_PROP_REF, Value(board));
  table->AddRow(row, EVENTSOURCE_APPLICATION);
  row->SetValue(RULE_PROP_REF, Value(board));
  // No reader is installed: the board's type cannot be read.
  auto findings = table->Validate();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Description(), "Validation step AppropriateBoardRule 2 could not finish");
  table->Shutdown();
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

}  // namespace
}  // namespace orin::model
