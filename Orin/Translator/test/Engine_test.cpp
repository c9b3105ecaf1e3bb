// The description engine on test descriptions over the password and delegation-group tables.
#include "Orin/Translator/FieldsTranslator.h"

#include <gtest/gtest.h>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/test/TestSupport.h"

namespace orin::translator {
namespace {

using namespace orin::model;
using describe::Checkpoints;
using describe::ConverterRule;
using describe::ConverterSpec;
using describe::Description;
using describe::FieldSpec;
using describe::Matching;
using describe::WarnWhen;
using orin::classic::LegacyTable;
using testing::ListenerLog;
using testing::Message;

// Passes values through and notes each call in the shared log.
class LoggingConverter final : public IValueConverter {
 public:
  LoggingConverter(std::string name, std::vector<std::string>& log, Value exported = {})
      : name_(std::move(name)), log_(log), exported_(std::move(exported)) {}
  Value Export(const Value& v, bool&) const override {
    log_.push_back("export " + name_);
    return exported_.IsEmpty() ? v : exported_;
  }
  Value Import(const Value& v, bool&) const override {
    log_.push_back("import " + name_);
    return Value(v.IsText() ? v.Text() + name_ : name_);
  }
  std::string Describe() const override { return "logging"; }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  Value exported_;
};

ConverterSpec Logging(std::string name, std::vector<std::string>& log, Value exported = {}) {
  return {.rule = ConverterRule::Custom, .make = [name, &log, exported](const Document&) -> ConverterPtr {
            return std::make_shared<LoggingConverter>(name, log, exported);
          }};
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { document_ = Document::Create(); }
  void AddRecords(LegacyTable table, const char* field, std::vector<orin::classic::Value> values) {
    for (const auto& v : values)
      legacy_.table(table)->createRecord(0).setField(field, v);
  }
  bool Import(const Description& d, TranslationRun::Yield yield = {}) {
    TranslationRun run(document_, legacy_, log_.listener, cancel_, std::move(yield));
    auto t = FieldsTranslator::Build(d, *document_);
    return t && t->Import(*document_, legacy_, run);
  }
  bool Export(const Description& d, orin::classic::LegacyConfiguration& out) {
    TranslationRun run(document_, out, log_.listener, cancel_);
    auto t = FieldsTranslator::Build(d, *document_);
    return t && t->Export(out, *document_, run);
  }
  std::vector<std::string> Cells(TableTypes table, int32_t property) {
    std::vector<std::string> out;
    for (const auto& row : document_->Table(table)->Rows())
      out.push_back(ToText(row->GetValue(property)));
    return out;
  }
  static std::vector<std::string> Fields(orin::classic::LegacyConfiguration& c, LegacyTable t, const char* field) {
    std::vector<std::string> out;
    for (const auto& r : c.table(t)->records())
      out.push_back(r.field(field).toText());
    return out;
  }

  std::shared_ptr<Document> document_;
  orin::classic::LegacyConfiguration legacy_;
  ListenerLog log_;
  bool cancel_ = false;
};

TEST_F(EngineTest, ImportAndExportOrdersAreTheirOwn) {
  std::vector<std::string> calls;
  const Description d{.type = 0,
                      .className = "Ordered",
                      .legacy = LegacyTable::DelegationGroup,
                      .table = TABLE_DELEGATIONGROUPS,
                      .fields = {{"Group name", DELEGATIONGROUPS_PROP_NAME, Logging("A", calls), 1, 0},
                                 {"Group name", DELEGATIONGROUPS_PROP_NAME, Logging("B", calls), 0, 1}}};
  AddRecords(LegacyTable::DelegationGroup, "Group name", {"g"});
  ASSERT_TRUE(Import(d));
  EXPECT_EQ(calls, (std::vector<std::string>{"import B", "import A"}));
  EXPECT_EQ(Cells(TABLE_DELEGATIONGROUPS, DELEGATIONGROUPS_PROP_NAME), (std::vector<std::string>{"gA"}))
      << "the later converter in import order decides the property";
  calls.clear();
  orin::classic::LegacyConfiguration out;
  ASSERT_TRUE(Export(d, out));
  EXPECT_EQ(calls, (std::vector<std::string>{"export A", "export B"}));
}

TEST_F(EngineTest, WriteOnlyWhenSetKeepsWhatAnEarlierFieldWrote) {
  std::vector<std::string> calls;
  FieldSpec blankWhenExported{"Group name", DELEGATIONGROUPS_PROP_NAME, Logging("B", calls, Value(""))};
  blankWhenExported.writeOnlyWhenSet = true;
  const Description d{.type = 0,
                      .className = "WhenSet",
                      .legacy = LegacyTable::DelegationGroup,
                      .table = TABLE_DELEGATIONGROUPS,
                      .fields = {{"Group name", DELEGATIONGROUPS_PROP_NAME, Logging("A", calls, Value("X"))},
                                 blankWhenExported}};
  auto row = document_->Table(TABLE_DELEGATIONGROUPS)->CreateRow();
  document_->Table(TABLE_DELEGATIONGROUPS)->AddRow(row, EVENTSOURCE_TRANSLATOR);
  orin::classic::LegacyConfiguration out;
  ASSERT_TRUE(Export(d, out));
  EXPECT_EQ(Fields(out, LegacyTable::DelegationGroup, "Group name"), (std::vector<std::string>{"X"}));
}

TEST_F(EngineTest, WarningsFollowTheFieldsRule) {
  struct Case {
    WarnWhen warn;
    size_t warnings;
  };
  for (const Case c : {Case{WarnWhen::Always, 2}, Case{WarnWhen::NonEmptyText, 1}}) {
    SetUp();
    ListenerLog log;
    orin::classic::LegacyConfiguration legacy;
    for (const char* v : {"", "ZZZ", "S"})
      legacy.table(LegacyTable::DelegationGroup)->createRecord(0).setField("Group name", v);
    FieldSpec f{"Group name", DELEGATIONGROUPS_PROP_NAME, describe::Enumeration(ENUM_PLPROTOCOLTYPES)};
    f.warn = c.warn;
    const Description d{.type = 0,
                        .className = "Warn",
                        .legacy = LegacyTable::DelegationGroup,
                        .table = TABLE_DELEGATIONGROUPS,
                        .fields = {f}};
    TranslationRun run(document_, legacy, log.listener, cancel_);
    ASSERT_TRUE(FieldsTranslator::Build(d, *document_)->Import(*document_, legacy, run));
    ASSERT_EQ(log.messages.size(), c.warnings);
    EXPECT_EQ(log.messages.back(),
              (Message{"Delegation Groups - Couldn't convert field \"Group name\" with value: ZZZ", Message_Warning,
                       true}));
    EXPECT_EQ(document_->Table(TABLE_DELEGATIONGROUPS)->Count(), 3) << "every record still gives its row";
  }
}

TEST_F(EngineTest, ARefusedValueWarnsAndTheRowIsStillAdded) {
  auto& passwords = *legacy_.table(LegacyTable::Password);
  auto r = passwords.createRecord(0);
  r.setField("Password", "111111");
  r.setField("Level", 99999);  // beyond 16 bits
  auto s = passwords.createRecord(0);
  s.setField("Password", "222222");
  s.setField("Level", 5);
  const Description d{.type = 0,
                      .className = "Refused",
                      .legacy = LegacyTable::Password,
                      .table = TABLE_PASSWORD,
                      .fields = {{"Level", PASSWORD_PROP_LEVEL}, {"Password", PASSWORD_PROP_PASSWORD}}};
  ASSERT_TRUE(Import(d));
  EXPECT_EQ(log_.messages, (std::vector<Message>{{"Password - Couldn't convert field \"Level\" with value: 99999",
                                                  Message_Warning, true}}));
  EXPECT_EQ(Cells(TABLE_PASSWORD, PASSWORD_PROP_LEVEL), (std::vector<std::string>{"0", "5"}));
  EXPECT_EQ(Cells(TABLE_PASSWORD, PASSWORD_PROP_PASSWORD), (std::vector<std::string>{"111111", "222222"}))
      << "the later fields of the record still cross";
}

TEST_F(EngineTest, ASecretCellIsNeverQuoted) {
  legacy_.table(LegacyTable::Password)->createRecord(0).setField("Password", "314159");
  const Description d{.type = 0,
                      .className = "Secret",
                      .legacy = LegacyTable::Password,
                      .table = TABLE_PASSWORD,
                      .fields = {{"Password", PASSWORD_PROP_PASSWORD, describe::Enumeration(ENUM_PLPROTOCOLTYPES)}}};
  ASSERT_TRUE(Import(d));
  ASSERT_EQ(log_.messages.size(), 1u);
  EXPECT_EQ(log_.messages[0].text, "Password - Couldn't convert field \"Password\" with value: ********");
}

TEST_F(EngineTest, RowMatchingAndCheckpoints) {
  struct Case {
    const char* what;
    Matching matching;
    Checkpoints checkpoints;
    int cancelAtYield;  // 0: never
    std::vector<std::string> rows;
    int yields;
  };
  const Case cases[] = {
      {"append after the rows the table holds", Matching::Append, Checkpoints::AfterEachRecord, 0,
       {"old", "a", "b", "c"}, 3},
      {"Cancel after a record keeps what was added", Matching::Append, Checkpoints::AfterEachRecord, 2,
       {"old", "a", "b"}, 2},
      {"no checkpoints", Matching::Append, Checkpoints::Never, 1, {"old", "a", "b", "c"}, 0},
      {"every record fills the first row", Matching::FirstRow, Checkpoints::AfterEachRecord, 0, {"c"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document_ = Document::Create();
    cancel_ = false;
    if (c.matching == Matching::Append) {
      auto row = document_->Table(TABLE_DELEGATIONGROUPS)->CreateRow();
      row->SetValue(DELEGATIONGROUPS_PROP_NAME, Value("old"));
      document_->Table(TABLE_DELEGATIONGROUPS)->AddRow(row, EVENTSOURCE_TRANSLATOR);
    }
    orin::classic::LegacyConfiguration legacy;
    for (const char* v : {"a", "b", "c"})
      legacy.table(LegacyTable::DelegationGroup)->createRecord(0).setField("Group name", v);
    const Description d{.type = 0,
                        .className = "Matching",
                        .legacy = LegacyTable::DelegationGroup,
                        .table = TABLE_DELEGATIONGROUPS,
                        .fields = {{"Group name", DELEGATIONGROUPS_PROP_NAME}},
                        .matching = c.matching,
                        .checkpoints = c.checkpoints};
    int yields = 0;
    TranslationRun run(document_, legacy, log_.listener, cancel_, [&] {
      if (++yields == c.cancelAtYield)
        cancel_ = true;
    });
    EXPECT_TRUE(FieldsTranslator::Build(d, *document_)->Import(*document_, legacy, run)) << "a cancel is an end";
    EXPECT_EQ(Cells(TABLE_DELEGATIONGROUPS, DELEGATIONGROUPS_PROP_NAME), c.rows);
    EXPECT_EQ(yields, c.yields);
  }
}

TEST_F(EngineTest, AMissingTableEndsTheTranslatorWithAMessage) {
  const Description d{.type = 0,
                      .className = "Missing",
                      .legacy = LegacyTable::DelegationGroup,
                      .table = TABLE_NONE,
                      .fields = {{"Group name", 0}}};
  EXPECT_FALSE(Import(d));
  EXPECT_EQ(log_.messages,
            (std::vector<Message>{{"Missing - the table of the object model is missing.", Message_Error, false}}));
}

}  // namespace
}  // namespace orin::translator
