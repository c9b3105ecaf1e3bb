#include "Orin/Translator/PairedValueConverter.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/Translator/Globals.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/SimpleConverter.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/test/TestSupport.h"

namespace orin::translator {
namespace {

using orin::model::Value;

enum class Op { Import, Export };

struct Call {
  const char* what;
  Op op;
  Value in;
  bool flagIn;
  Value out;
  bool flagOut;
};

bool Same(const Value& a, const Value& b) {
  if (a.IsText() || b.IsText())
    return a.IsText() && b.IsText() && a.Text() == b.Text();
  if (a.IsRow() || b.IsRow())
    return a.Object() == b.Object();
  return a.Type() == b.Type() && a.Number() == b.Number();
}

void RunCalls(const IValueConverter& c, const std::vector<Call>& calls) {
  for (const auto& call : calls) {
    bool flag = call.flagIn;
    const Value out = call.op == Op::Import ? c.Import(call.in, flag) : c.Export(call.in, flag);
    EXPECT_TRUE(Same(out, call.out)) << call.what;
    EXPECT_EQ(flag, call.flagOut) << call.what;
  }
}

orin::model::EnumerationMap SmallMap() {
  orin::model::EnumerationMap map;
  map.Add(0, "none", std::string());
  map.Add(1, "a", std::string("A"));
  map.Add(2, "b", std::string("B"));
  map.SetDefaultExport("");
  map.SetDefaultImport(0);
  return map;
}

TEST(PairedValueConverterTest, EnumerationConverterCalls) {
  const auto map = SmallMap();
  const auto loose = CreateEnumerationConverter(map);
  RunCalls(*loose, {
                       {"a text matches without regard to case", Op::Import, Value("a"), false, Value(1), false},
                       {"the empty text has its pair", Op::Import, Value(""), false, Value(0), false},
                       {"an unknown text gives the default", Op::Import, Value("C"), false, Value(0), true},
                       {"a value exports as its text", Op::Export, Value(2), false, Value("B"), false},
                       {"an unknown value gives the default", Op::Export, Value(7), false, Value(""), true},
                       {"a 16-bit number finds the 32-bit pair", Op::Export, Value(int16_t{2}), false, Value("B"),
                        false},
                       {"a raised flag stays raised", Op::Import, Value("A"), true, Value(1), true},
                       {"a Boolean is a kind of its own", Op::Export, Value(true), false, Value(""), true},
                   });
  const auto strict = CreateEnumerationConverter(map, true);
  RunCalls(*strict, {
                        {"case counts", Op::Import, Value("a"), false, Value(0), true},
                        {"the exact text", Op::Import, Value("A"), false, Value(1), false},
                    });
}

// A Document's map gives one converter per map and case rule for the whole process: every
// translator of every Document shares it, and it converts as one made from the map.
TEST(PairedValueConverterTest, ADocumentsMapConverterIsSharedPerMapAndCaseRule) {
  auto one = orin::model::Document::Create(), two = orin::model::Document::Create();
  const auto loose = CreateEnumerationConverter(*one, orin::model::ENUM_SWITDESC_DRIVER, false);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(CreateEnumerationConverter(*two, orin::model::ENUM_SWITDESC_DRIVER, false), loose);
  const auto strict = CreateEnumerationConverter(*two, orin::model::ENUM_SWITDESC_DRIVER, true);
  EXPECT_NE(strict, loose);
  EXPECT_EQ(CreateEnumerationConverter(*one, orin::model::ENUM_SWITDESC_DRIVER, true), strict);
  EXPECT_EQ(strict->Describe(), "enumeration ENUM_SWITDESC_DRIVER, case-sensitive");
  for (const auto& item : one->EnumerationMap(orin::model::ENUM_SWITDESC_DRIVER)->Items()) {
    bool error = false;
    EXPECT_EQ(strict->Import(Value(item->ExportValue), error).Number(), item->EnumeratedValue) << item->ExportValue;
    EXPECT_FALSE(error) << item->ExportValue;
  }
  for (auto* d : {one.get(), two.get()}) {
    int16_t veto = 0;
    d->Shutdown(veto);
  }
}

TEST(PairedValueConverterTest, KeysKeepTheirKindAndTheLaterPairWins) {
  PairedValueConverter c;
  c.SetCaseSensitive(false);
  c.Add(Value("1"), Value(10));
  c.Add(Value("A"), Value(1));
  c.Add(Value("B"), Value(1));
  c.Add(Value("\xE9t\xE9"), Value(3));
  RunCalls(c, {
                  {"a number never equals a text", Op::Import, Value(1), false, Value(), true},
                  {"both texts import", Op::Import, Value("a"), false, Value(1), false},
                  {"the later pair exports", Op::Export, Value(1), false, Value("B"), false},
                  {"bytes above 127 compare exactly", Op::Import, Value("\xC9T\xC9"), false, Value(), true},
                  {"and match as written", Op::Import, Value("\xE9T\xE9"), false, Value(3), false},
              });
  EXPECT_TRUE(c.CanBeImported(Value("b")));
  EXPECT_FALSE(c.CanBeExported(Value(9)));
}

TEST(SimpleConverterTest, PassesValuesUnchanged) {
  SimpleConverter c;
  RunCalls(c, {{"empty", Op::Import, Value(), false, Value(), false},
               {"trailing blanks stay", Op::Export, Value("ab  "), false, Value("ab  "), false}});
}

TEST(FindValidImportValueTest, WarnsOnlyForANonEmptyTextAndAWarningText) {
  const auto map = SmallMap();
  const auto c = CreateEnumerationConverter(map);
  testing::ListenerLog log;
  EXPECT_EQ(FindValidImportValue(c.get(), "bad", log.listener, "").Number(), 0);
  EXPECT_EQ(FindValidImportValue(c.get(), "", log.listener, "Z").Number(), 0);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(FindValidImportValue(c.get(), "bad Z", log.listener, "Z").Number(), 0);
  EXPECT_EQ(FindValidImportValue(nullptr, "bad", log.listener, "Z").Type(), Value::vbEmpty);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], (testing::Message{"bad Z", orin::model::Message_Warning, false}));
}

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = orin::model::Document::Create();
    groups_ = document_->Table(orin::model::TABLE_DELEGATIONGROUPS);
    for (const char* name : {"Cam", "CAM", "Cam", "", "Vtr"}) {
      auto row = groups_->CreateRow();
      row->SetValue(orin::model::DELEGATIONGROUPS_PROP_NAME, Value(name));
      groups_->AddRow(row, orin::model::EVENTSOURCE_TRANSLATOR);
    }
    rows_ = groups_->Rows();
  }
  std::shared_ptr<orin::model::Document> document_;
  orin::model::TablePtr groups_;
  std::vector<orin::model::RowPtr> rows_;
};

TEST_F(LookupTest, RowLookupsMatchExactlyAndTheLaterRowWins) {
  RowConverter strict(orin::model::DELEGATIONGROUPS_PROP_NAME, false, *groups_);
  RowConverter blanks(orin::model::DELEGATIONGROUPS_PROP_NAME, true, *groups_);
  RowConverter exportOnly(orin::model::DELEGATIONGROUPS_PROP_NAME, false);
  const Value none{orin::model::RowPtr()};
  RunCalls(strict, {
                       {"each case finds its own row", Op::Import, Value("CAM"), false, Value(rows_[1]), false},
                       {"the later row of one name", Op::Import, Value("Cam"), false, Value(rows_[2]), false},
                       {"another mix of case finds none", Op::Import, Value("cam"), false, none, true},
                       {"a trailing blank counts", Op::Import, Value("Vtr "), false, none, true},
                       {"a row with an empty name is found", Op::Import, Value(""), false, Value(rows_[3]), false},
                       {"a row exports its name", Op::Export, Value(rows_[4]), false, Value("Vtr"), false},
                       {"an unset reference", Op::Export, none, false, Value(""), true},
                       {"a value with no object", Op::Export, Value(), false, Value(""), true},
                   });
  RunCalls(blanks, {{"an unset reference with blanks allowed", Op::Export, none, false, Value(""), false},
                    {"a value with no object still fails", Op::Export, Value(), false, Value(""), true}});
  RunCalls(exportOnly, {{"no lookup: nothing imports", Op::Import, Value("Vtr"), false, none, true},
                        {"export needs no table", Op::Export, Value(rows_[0]), false, Value("Cam"), false}});

  // A snapshot: a row added later is not found.
  auto late = groups_->CreateRow();
  late->SetValue(orin::model::DELEGATIONGROUPS_PROP_NAME, Value("Late"));
  groups_->AddRow(late, orin::model::EVENTSOURCE_TRANSLATOR);
  bool flag = false;
  EXPECT_EQ(strict.Import(Value("Late"), flag).Row(), nullptr);
  EXPECT_TRUE(flag);
}

TEST_F(LookupTest, BlanksAndCriteria) {
  rows_[3]->SetValue(orin::model::DELEGATIONGROUPS_PROP_NAME, Value("X"));
  RowConverter strict(orin::model::DELEGATIONGROUPS_PROP_NAME, false, *groups_);
  RowConverter blanks(orin::model::DELEGATIONGROUPS_PROP_NAME, true, *groups_);
  const Value none{orin::model::RowPtr()};
  RunCalls(strict, {{"an empty name without blanks", Op::Import, Value(""), false, none, true}});
  RunCalls(blanks, {{"an empty name with blanks", Op::Import, Value(""), false, none, false}});

  auto passwords = document_->Table(orin::model::TABLE_PASSWORD);
  for (int16_t level : {int16_t{99}, int16_t{1}}) {
    auto row = passwords->CreateRow();
    row->SetValue(orin::model::PASSWORD_PROP_PASSWORD, Value("p" + std::to_string(level)));
    row->SetValue(orin::model::PASSWORD_PROP_LEVEL, Value(level));
    passwords->AddRow(row, orin::model::EVENTSOURCE_TRANSLATOR);
  }
  RowLookup lookup;
  lookup.Populate(*passwords, orin::model::PASSWORD_PROP_PASSWORD, orin::model::PASSWORD_CRIT_99LEVEL);
  EXPECT_NE(lookup.Lookup("p99"), nullptr);
  EXPECT_EQ(lookup.Lookup("p1"), nullptr) << "a row that does not meet the criterion";
}

TEST_F(LookupTest, TableLookupIgnoresCase) {
  TableLookup lookup;
  lookup.Add(groups_, "MixedCase");
  EXPECT_EQ(lookup.Lookup("MIXEDCASE"), groups_);
  EXPECT_EQ(lookup.Lookup("mixedcase"), groups_);
  EXPECT_EQ(lookup.Lookup("MixedCase"), groups_);
  EXPECT_EQ(lookup.Lookup("Mixed"), nullptr);
}

}  // namespace
}  // namespace orin::translator
