#include "Orin/TableModel/tables/security/PasswordTable.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/CodeStrings.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {
namespace {

class PasswordTableTest : public ::testing::Test {
 protected:
  ~PasswordTableTest() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  RowPtr Add(const Value& password, const Value& level) {
    auto row = table->CreateRow();
    row->SetValue(PASSWORD_PROP_PASSWORD, password);
    row->SetValue(PASSWORD_PROP_LEVEL, level);
    table->AddRow(row, EVENTSOURCE_TRANSLATOR);
    return row;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc = Document::Create();
  TablePtr table = doc->Table(TABLE_PASSWORD);
};

TEST_F(PasswordTableTest, IsTheDocumentsSinglePasswordTable) {
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->TableType(), TABLE_PASSWORD);
  EXPECT_EQ(TableInfoString(table), "Password");
  auto row = table->CreateRow();
  EXPECT_EQ(row->GetTable(), table);
  EXPECT_EQ(table->Count(), 0);
  EXPECT_FALSE(doc->IsDirty());
  EXPECT_EQ(row->GetValue(PASSWORD_PROP_PASSWORD).Text(), "");
  EXPECT_EQ(row->GetValue(PASSWORD_PROP_LEVEL).Type(), Value::vbInteger);
}

TEST_F(PasswordTableTest, ValuesAreConvertedToTheColumnTypes) {
  struct Case {
    int32_t property;
    Value in;
    Value stored;  // Empty: the assignment is refused and the cell keeps "abc123" / 5
  };
  const Case cases[] = {
      {PASSWORD_PROP_LEVEL, 98.5, int16_t{98}},
      {PASSWORD_PROP_LEVEL, 99.5, int16_t{100}},
      {PASSWORD_PROP_LEVEL, "42", int16_t{42}},
      {PASSWORD_PROP_LEVEL, "abc", Value()},
      {PASSWORD_PROP_LEVEL, int32_t{40000}, Value()},
      {PASSWORD_PROP_LEVEL, Value::Null(), Value()},
      {PASSWORD_PROP_PASSWORD, int32_t{123456}, "123456"},
      {PASSWORD_PROP_PASSWORD, Value::Null(), Value()},
  };
  for (const auto& c : cases) {
    auto row = Add("abc123", int16_t{5});
    trace.Clear();
    row->SetValue(c.property, c.in);
    const Value kept = c.property == PASSWORD_PROP_LEVEL ? Value(int16_t{5}) : Value("abc123");
    const Value& expected = c.stored.IsEmpty() ? kept : c.stored;
    const Value got = row->GetValue(c.property);
    EXPECT_EQ(got.Type(), expected.Type()) << c.property;
    EXPECT_TRUE(VariantsEqual(got, expected)) << ToText(got);
    EXPECT_EQ(trace.errors.size(), c.stored.IsEmpty() ? 1u : 0u);
  }
}

TEST_F(PasswordTableTest, CriteriaAndDisplayName) {
  auto top = Add("secret", int16_t{99});
  auto low = Add("other1", int16_t{98});
  EXPECT_TRUE(top->MeetsCriteria(PASSWORD_CRIT_99LEVEL));
  EXPECT_FALSE(low->MeetsCriteria(PASSWORD_CRIT_99LEVEL));
  EXPECT_TRUE(low->MeetsCriteria(PASSWORD_CRIT_NONE));
  EXPECT_TRUE(low->MeetsCriteria(7));
  EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
  // Shown to users and written to traces only masked.
  EXPECT_EQ(top->Name(), "******");
  for (const auto& m : trace.messages) EXPECT_EQ(m.find("secret"), std::string::npos) << m;
}

// The one length rule: the validation reports the rows that break it, and only those.
TEST_F(PasswordTableTest, ValidationHoldsEveryPasswordToTheOneLengthRule) {
  struct Case {
    std::string password;
    bool valid;
  };
  const Case cases[] = {{"123456", true}, {"abc12x", true}, {"12345", false}, {"1234567", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidPasswordLength(c.password), c.valid) << c.password;
  std::vector<RowPtr> rows;
  for (const auto& c : cases) rows.push_back(Add(Value(c.password), int16_t{99}));
  std::vector<RowPtr> refused;
  for (const auto& f : table->Validate())
    if (f.Description() == "The Password field must be 6 characters long.")
      refused.push_back(f.Row());
  std::vector<RowPtr> expected;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!cases[i].valid)
      expected.push_back(rows[i]);
  EXPECT_EQ(refused, expected);
}

TEST_F(PasswordTableTest, ImportedRowsMakeTheSetDirtyAndDeletedRowsReadZero) {
  auto row = Add("abc123", int16_t{99});
  EXPECT_TRUE(doc->IsDirty());
  const int32_t id = row->Id();
  table->DeleteRow(row, EVENTSOURCE_TABLEVIEW);
  EXPECT_EQ(row->Id(), 0);
  EXPECT_EQ(row->GetTable(), nullptr);
  EXPECT_EQ(table->GetRow(id), nullptr);
  row->Update(EVENTSOURCE_TABLEVIEW);
  EXPECT_TRUE(trace.Asserted("Document is Nothing"));
}

}  // namespace
}  // namespace orin::model
