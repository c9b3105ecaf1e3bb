#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/TestTables.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/global/PanelSetTypes.h"

namespace orin::model {
namespace {

using Names = std::vector<std::string>;

class CategorySetTest : public ::testing::Test {
 protected:
  ~CategorySetTest() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr AddSet(const std::string& name, const Names& categories, int32_t type = CPCATSETTYPE_NONE) {
    auto set = doc->CreateTable(TABLE_CATEGORYSET);
    set->SetValue(CATEGORYSET_TPROP_NAME, name);
    set->SetValue(CATEGORYSET_TPROP_CPSETTYPE, type);
    doc->AddTable(set, EVENTSOURCE_APPLICATION);
    for (const auto& c : categories) fixtures::AddRow(set, {{CATEGORYSET_PROP_NAME, c}});
    return set;
  }
  static Names Of(const TablePtr& set) {
    Names names;
    for (const auto& row : set->Rows()) names.push_back(row->Name());
    return names;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc = Document::Create();
};

TEST_F(CategorySetTest, ANewSetAndAnEmptyCategory) {
  auto set = AddSet("CATS", {});
  EXPECT_EQ(AsIMultiTable(set)->Name(), "CATS");
  EXPECT_EQ(CLong(set->GetValue(CATEGORYSET_TPROP_CPSETTYPE)), 0);
  EXPECT_TRUE(set->Validate().empty());
  EXPECT_FALSE(doc->IsUsed(AsIMultiTable(set)));
  auto empty = fixtures::AddRow(set, {{CATEGORYSET_PROP_NAME, ""}});
  EXPECT_EQ(empty->Name(), " ");
  EXPECT_EQ(empty->GetValue(CATEGORYSET_PROP_NAME).Text(), " ");
  set->SetValue(CATEGORYSET_TPROP_CPSETTYPE, "7");
  EXPECT_EQ(set->GetValue(CATEGORYSET_TPROP_CPSETTYPE).Type(), Value::vbLong);
  EXPECT_EQ(CLong(set->GetValue(CATEGORYSET_TPROP_CPSETTYPE)), 7);
  trace.Clear();
  EXPECT_TRUE(set->GetValue(2).IsEmpty());
  EXPECT_TRUE(trace.Asserted("Non-existent property"));
  // A value that does not convert is refused and the cell is kept.
  set->SetValue(CATEGORYSET_TPROP_CPSETTYPE, "seven");
  EXPECT_EQ(CLong(set->GetValue(CATEGORYSET_TPROP_CPSETTYPE)), 7);
  EXPECT_EQ(trace.errors.size(), 1u);
}

TEST_F(CategorySetTest, CopiesHoldTheNewTypesLimitAndMnemonicLength) {
  auto source = AddSet("SRC", {"STUDIO", "FILM", "AUX"}, CPCATSETTYPE_5206B_IN);
  struct Case {
    int32_t newType;
    int32_t typeAfter;
    Names names;
  };
  const Names blanks9(9, " ");
  Names limit12 = {"STUDIO", "FILM", "AUX"};
  limit12.insert(limit12.end(), blanks9.begin(), blanks9.end());
  Names type0 = {"STUDIO", "FILM", "AUX"};
  type0.insert(type0.end(), 17, " ");
  const Case cases[] = {
      {CPCATSETTYPE_540_OUT, CPCATSETTYPE_540_OUT, {"STUD"}},
      {CPCATSETTYPE_7130_IN, CPCATSETTYPE_7130_IN, limit12},
      {CPCATSETTYPE_6350_IN, CPCATSETTYPE_6350_IN, {"STUDIO", "FILM", "AUX"}},
      {0, CPCATSETTYPE_5206B_IN, type0},  // 0 keeps the source's type
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.newType);
    fixtures::EventLog events(*doc);
    auto copy = doc->CopyTable(AsIMultiTable(source), "COPY", EVENTSOURCE_WIZARD, c.newType);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Of(copy), c.names);
    EXPECT_EQ(CLong(copy->GetValue(CATEGORYSET_TPROP_CPSETTYPE)), c.typeAfter);
    // Each row announced with TableModel before the copy joins the Document.
    Names expected, changes;
    for (const auto& name : c.names) expected.push_back("RowAdded " + name + " TableModel");
    expected.push_back("TableAdded COPY Wizard");
    std::copy_if(events.log.begin(), events.log.end(), std::back_inserter(changes),
                 [](const std::string& e) { return e != "Begin" && e != "End"; });
    EXPECT_EQ(changes, expected);
    doc->DeleteTable(TABLE_CATEGORYSET, Value("COPY"), EVENTSOURCE_APPLICATION);
  }
  // A category set passed to the copy of a category set is asserted, and the copy is made.
  auto other = AddSet("OTHER", {});
  EXPECT_NE(doc->CopyTable(AsIMultiTable(source), "WITH", EVENTSOURCE_WIZARD, 0, other), nullptr);
  EXPECT_TRUE(trace.Asserted("This table has no CategorySet property"));

  // A set without a Document copies without announcing anything.
  auto loose = DescribedTable::Create(CategorySetTableDescription());
  fixtures::AddRow(loose, {{CATEGORYSET_PROP_NAME, "LOOSE"}});
  fixtures::EventLog events(*doc);
  auto copy = AsIMultiTable(loose)->Copy("LOOSE COPY", CPCATSETTYPE_7130_IN, nullptr);
  EXPECT_EQ(copy->Count(), 12);
  EXPECT_EQ(copy->GetDocument(), nullptr);
  EXPECT_TRUE(events.log.empty());
  copy->Shutdown();
  loose->Shutdown();
}

TEST_F(CategorySetTest, IndexFollowsInsertsAndDeletes) {
  auto set = AddSet("CATS", {"A", "B", "C"});
  auto third = set->Item(int32_t{3});
  EXPECT_EQ(CategoryIndex(third), 3);
  auto first = set->Item(int32_t{1});
  set->DeleteRow(first, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(CategoryIndex(third), 2);
  auto inserted = set->CreateRow();
  EXPECT_EQ(CategoryIndex(inserted), 0);  // made, not added
  set->AddRow(inserted, EVENTSOURCE_APPLICATION, third);
  EXPECT_EQ(CategoryIndex(third), 3);
  EXPECT_EQ(CategoryIndex(set, inserted), 2);
  // A category of another set with the same name is not this set's.
  auto other = AddSet("OTHER", {"C"});
  EXPECT_EQ(CategoryIndex(set, other->Item(int32_t{1})), 0);
  EXPECT_EQ(CategoryIndex(first), 0);  // deleted
}

// Sets of another kind that hold a category set vote that it is in use.
TEST(CategorySetUse, EveryHolderVotes) {
  test::TraceRecorder trace;
  TableCatalog catalog;
  catalog.Add(CategorySetTableDescription());
  const auto holders = test::SetDescription(TABLE_INPUTSET, "InputSetTable", "InputSetRow");
  catalog.Add(holders);
  auto doc = Document::Create(catalog);
  auto cats = doc->CreateTable(TABLE_CATEGORYSET);
  cats->SetValue(CATEGORYSET_TPROP_NAME, "CATS");
  doc->AddTable(cats, EVENTSOURCE_APPLICATION);
  auto used = [&] { return doc->IsUsed(AsIMultiTable(cats)); };
  EXPECT_FALSE(used());
  for (auto name : {"ONE", "TWO"}) {
    auto set = test::AddSet(*doc, TABLE_INPUTSET, name);
    set->SetValue(test::SET_TPROP_CATEGORYSET, Value(cats));
  }
  EXPECT_TRUE(used());
  doc->DeleteTable(TABLE_INPUTSET, Value("ONE"), EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(used());
  doc->Table(TABLE_INPUTSET, Value("TWO"))->SetValue(test::SET_TPROP_CATEGORYSET, Value());
  EXPECT_FALSE(used());
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

}  // namespace
}  // namespace orin::model
