#include "Orin/TableModel/core/tables/DescribedTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/test/TestTables.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/fixtures/EventLog.h"

namespace orin::model {
namespace {

using Log = std::vector<std::string>;

// A document of the test tables; the referring table's policy is chosen per test.
class TableEngineTest : public ::testing::Test {
 protected:
  explicit TableEngineTest(ReferencePolicy policy = {}) : tables(policy) {}
  ~TableEngineTest() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Groups() { return doc->Table(TABLE_DELEGATIONGROUPS); }
  TablePtr Referrers() { return doc->Table(TABLE_MACHINECONTROL); }
  RowPtr Group(const std::string& name) { return test::AddRow(Groups(), {{DELEGATIONGROUPS_PROP_NAME, name}}); }
  Log Names(const TablePtr& table) {
    Log names;
    for (auto& r : table->Rows()) names.push_back(r->Name());
    return names;
  }

  test::TraceRecorder trace;
  test::TestCatalog tables;
  std::shared_ptr<Document> doc = Document::Create(tables.catalog);
};

TEST_F(TableEngineTest, AddRowPlacesBeforeAfterOrAtTheEnd) {
  auto a = Group("A");
  auto c = Group("C");
  auto table = Groups();
  auto add = [&](const std::string& name, const RowPtr& before, const RowPtr& after) {
    auto row = table->CreateRow();
    row->SetValue(DELEGATIONGROUPS_PROP_NAME, name);
    table->AddRow(row, EVENTSOURCE_APPLICATION, before, after);
    return row;
  };
  add("B", nullptr, a);
  add("D", nullptr, c);
  add("first", a, nullptr);
  EXPECT_TRUE(trace.assertions.empty());
  add("both", c, a);  // before wins
  EXPECT_TRUE(trace.Asserted("Both oBefore and oAfter are not Nothing"));
  EXPECT_EQ(Names(table), (Log{"first", "A", "B", "both", "C", "D"}));

  // A neighbour that is not in the table, or a row added twice: reported, nothing added.
  auto stranger = Groups()->CreateRow();
  add("lost", stranger, nullptr);
  table->AddRow(a, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(trace.errors.size(), 2u);
  EXPECT_EQ(table->Count(), 6);
}

TEST_F(TableEngineTest, LookupsByPositionAndKeyAnswerNoneWhenAbsent) {
  auto a = Group("A");
  auto b = Group("B");
  auto table = Groups();
  EXPECT_EQ(table->Item(int32_t{1}), a);
  EXPECT_EQ(table->Item(int16_t{2}), b);
  EXPECT_EQ(table->Item(Value(std::to_string(b->Id()))), b);
  EXPECT_EQ(table->GetRow(a->Id()), a);
  for (const Value& key :
       {Value(int32_t{0}), Value(int32_t{3}), Value("0" + std::to_string(a->Id())), Value("x"), Value()}) {
    EXPECT_EQ(table->Item(key), nullptr);
  }
  EXPECT_EQ(table->GetRow(0), nullptr);
  EXPECT_EQ(GetRowIndex(table, b), 2);
  EXPECT_EQ(GetRowIndex(table, table->CreateRow()), 0);
  EXPECT_TRUE(trace.Asserted("Row not found"));
  EXPECT_TRUE(trace.errors.empty());
}

TEST_F(TableEngineTest, IdentitiesAreUniqueFixedAndNeverReused) {
  auto a = Groups()->CreateRow();
  const int32_t id = a->Id();
  EXPECT_NE(id, 0);
  Groups()->AddRow(a, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(a->Id(), id);
  Groups()->DeleteRow(a, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(a->Id(), 0);
  EXPECT_EQ(Groups()->GetRow(id), nullptr);
  auto b = Group("B");
  EXPECT_GT(b->Id(), id);
  EXPECT_NE(Groups()->Id(), Referrers()->Id());
  EXPECT_EQ(ITableToLong(Groups()), Groups()->Id());
  EXPECT_EQ(ITableToLong(nullptr), 0);
  EXPECT_EQ(GetRowId(b), b->Id());
}

TEST_F(TableEngineTest, DeletingARowOfAnotherTableChangesNothing) {
  auto group = Group("A");
  test::EventLog events(*doc);
  Referrers()->DeleteRow(group, EVENTSOURCE_APPLICATION);
  ASSERT_EQ(trace.assertions.size(), 1u);
  EXPECT_EQ(trace.assertions[0], "Row not found: Delete Row DelegationGroups Row.Id=" + std::to_string(group->Id()));
  EXPECT_TRUE(events.log.empty());
  EXPECT_EQ(group->GetTable(), Groups());
  EXPECT_EQ(Groups()->Count(), 1);
}

TEST_F(TableEngineTest, RowsWithoutADocumentAnnounceNothing) {
  auto loose = DescribedTable::Create(DelegationGroupsTableDescription());
  auto row = test::AddRow(loose, {{DELEGATIONGROUPS_PROP_NAME, "A"}});
  EXPECT_EQ(loose->Count(), 1);
  row->Update(EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(trace.Asserted("Document is Nothing"));

  // A row made by CreateRow already knows its table and Document.
  test::EventLog events(*doc);
  auto fresh = Groups()->CreateRow();
  fresh->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(events.log, (Log{"Dirty", "Begin", "RowChanged ", "End"}));
  EXPECT_EQ(Groups()->Count(), 0);
  loose->Shutdown();
}

TEST_F(TableEngineTest, ShutdownDetachesEveryRowWithoutDocumentEvents) {
  Log deleted;
  std::vector<ScopedConnection> links;
  for (auto name : {"A", "B", "C"}) {
    auto row = Group(name);
    links.push_back(std::dynamic_pointer_cast<IReferable>(row)->Events().OnDelete.Connect(
        [&deleted, name] { deleted.push_back(name); }));
  }
  test::EventLog events(*doc);
  auto rows = Groups()->Rows();
  Groups()->Shutdown();
  EXPECT_EQ(deleted, (Log{"A", "B", "C"}));
  EXPECT_TRUE(events.log.empty());
  EXPECT_EQ(Groups()->GetDocument(), nullptr);
  for (auto& r : rows) {
    EXPECT_EQ(r->Id(), 0);
    EXPECT_EQ(r->GetTable(), nullptr);
  }
}

TEST_F(TableEngineTest, MoveToBottomAndUnknownPropertiesAndCriteria) {
  auto a = Group("A");
  Group("B");
  auto groups = std::dynamic_pointer_cast<DescribedTable>(Groups());
  groups->MoveToBottom(a);
  EXPECT_EQ(Names(Groups()), (Log{"B", "A"}));
  groups->MoveToBottom(Groups()->CreateRow());
  EXPECT_TRUE(trace.Asserted("Missing Row"));

  a->SetValue(1, "x");
  EXPECT_TRUE(a->GetValue(1).IsEmpty());
  EXPECT_TRUE(Groups()->GetValue(0).IsEmpty());
  EXPECT_EQ(std::count(trace.assertions.begin(), trace.assertions.end(), "Non-existent property"), 3);
  EXPECT_TRUE(a->MeetsCriteria(CRIT_NONE));
  EXPECT_FALSE(trace.Asserted("Unidentified CriteriaId"));
  EXPECT_TRUE(a->MeetsCriteria(1));
  EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
  EXPECT_TRUE(Groups()->Validate().empty());
}

// The rows by name, exact and ignoring letter case, asked after each change that can alter the
// answer: each answer is the first matching row in table order, as a walk of the rows finds it.
// Both tables file their two indexes, in the two orders.
TEST_F(TableEngineTest, RowsByNameFollowAddsRenamesMovesAndDeletes) {
  const auto folded = [](std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  const auto walk = [&](const TablePtr& table, const std::string& name, bool ignoringCase) -> RowPtr {
    for (const auto& row : table->Rows())
      if (ignoringCase ? folded(row->Name()) == folded(name) : row->Name() == name)
        return row;
    return nullptr;
  };
  const Log asked = {"mcr", "MCR", "Mcr", "studio", "STUDIO", "tx", "TX", "mcr ", ""};
  for (const bool exactFirst : {false, true}) {
    auto table = exactFirst ? Referrers() : Groups();
    auto described = std::dynamic_pointer_cast<DescribedTable>(table);
    ASSERT_NE(described, nullptr);
    const auto add = [&](const std::string& name, const RowPtr& before = nullptr) {
      auto row = table->CreateRow();
      row->SetValue(0, name);
      table->AddRow(row, EVENTSOURCE_APPLICATION, before);
      return row;
    };
    auto a = add("mcr");
    auto b = add("Studio");
    RowPtr c;
    if (exactFirst)
      EXPECT_EQ(described->NamedRow("mcr"), a);
    else
      EXPECT_EQ(described->NamedRowIgnoringCase("MCR"), a);
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a row of the same name in another case is added", [&] { c = add("MCR"); }},
        {"the first of them moves to the end", [&] { described->MoveToBottom(a); }},
        {"it is renamed", [&] { a->SetValue(0, "Tx"); }},
        {"a row is inserted before another", [&] { add("studio", b); }},
        {"the other is deleted", [&] { table->DeleteRow(c, EVENTSOURCE_APPLICATION); }},
        {"a renamed row takes back its name", [&] { a->SetValue(0, "MCR"); }},
    };
    for (const auto& [what, change] : changes) {
      change();
      for (const auto& name : asked) {
        EXPECT_EQ(described->NamedRow(name), walk(table, name, false)) << what << ": " << name;
        EXPECT_EQ(described->NamedRowIgnoringCase(name), walk(table, name, true)) << what << ": " << name;
      }
    }
    EXPECT_EQ(described->NamedRowIgnoringCase("mcr"), a);
    EXPECT_EQ(described->NamedRowIgnoringCase("STUDIO")->Name(), "studio");
  }
}

// The order in which a row's own hooks and the Document's events arrive.
TEST(TableEngineHooks, OnAddBeforeAnnouncementAndAnnouncementBeforeOnDelete) {
  Log order;
  TableDescription d = DelegationGroupsTableDescription();
  d.type = TABLE_EXCLUSION;
  d.tableClass = "ExclusionTable";
  d.rowClass = "ExclusionRow";
  d.hooks.onAdd = [&](DescribedRow& r) { order.push_back("OnAdd in table=" + std::to_string(r.GetTable()->Count())); };
  d.hooks.beforeUpdate = [&](DescribedRow&, EventSources) { order.push_back("beforeUpdate"); };
  d.hooks.afterDelete = [&](DescribedRow& r) { order.push_back("afterDelete id=" + std::to_string(r.Id())); };
  TableCatalog catalog;
  catalog.Add(d);
  auto doc = Document::Create(catalog);
  auto table = doc->Table(TABLE_EXCLUSION);
  std::vector<ScopedConnection> links;
  links.push_back(doc->Events().OnRowAdded.Connect([&](const RowPtr&, EventSources) { order.push_back("RowAdded"); }));
  links.push_back(
      doc->Events().OnRowChanged.Connect([&](const RowPtr&, EventSources) { order.push_back("RowChanged"); }));
  links.push_back(doc->Events().OnRowDeleted.Connect([&](const RowPtr& r, EventSources) {
    order.push_back("RowDeleted in table=" + std::to_string(table->Count()) +
                    " has table=" + std::to_string(r->GetTable() != nullptr));
  }));
  auto row = test::AddRow(table, {});
  row->Update(EVENTSOURCE_APPLICATION);
  table->DeleteRow(row, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(order, (Log{"OnAdd in table=1", "RowAdded", "beforeUpdate", "RowChanged",
                        "RowDeleted in table=0 has table=1", "afterDelete id=0"}));
  int16_t cancel = 0;
  doc->Shutdown(cancel);
}

// Deleting a referenced row under each reference policy.
struct PolicyCase {
  const char* name;
  ReferencePolicy policy;
  bool referrerStays;
  Log events;  // after the group's own deletion
  bool groupUsed;
};

class ReferencePolicyTest : public TableEngineTest, public ::testing::WithParamInterface<PolicyCase> {
 protected:
  ReferencePolicyTest() : TableEngineTest(GetParam().policy) {}
};

TEST_P(ReferencePolicyTest, DeletingTheReferencedRow) {
  const auto& c = GetParam();
  auto group = Group("G");
  auto referrer = test::AddRow(Referrers(), {{test::REF_PROP_NAME, "R"}, {test::REF_PROP_GROUP, Value(group)}});
  EXPECT_EQ(referrer->GetValue(test::REF_PROP_GROUP).Row(), group);
  EXPECT_EQ(std::dynamic_pointer_cast<DescribedRow>(group)->IsUsed(), c.groupUsed);

  test::EventLog events(*doc);
  Groups()->DeleteRow(group, EVENTSOURCE_TABLEVIEW);
  // The referrers follow once the deletion has been announced, in a bracket of their own.
  Log expected = {"Begin", "RowDeleted G TableView", "End"};
  for (const auto& e : c.events) expected.insert(expected.end(), {"Begin", e, "End"});
  EXPECT_EQ(events.log, expected);
  EXPECT_EQ(referrer->GetValue(test::REF_PROP_GROUP).Row(), nullptr);
  EXPECT_TRUE(referrer->GetValue(test::REF_PROP_GROUP).IsRow());
  EXPECT_EQ(Referrers()->Count(), c.referrerStays ? 1 : 0);
  EXPECT_EQ(referrer->Id() != 0, c.referrerStays);
  EXPECT_TRUE(trace.errors.empty());
}

const PolicyCase kPolicies[] = {
    {"Clear", {.onDeleted = OnReferenceDeleted::Clear}, true, {}, false},
    {"ClearAndAnnounce", {.onDeleted = OnReferenceDeleted::ClearAndAnnounce}, true, {"RowChanged R TableModel"}, false},
    {"DeleteSelf", {.onDeleted = OnReferenceDeleted::DeleteSelf}, false, {"RowDeleted R TableModel"}, false},
    {"ClaimInUse", {.onDeleted = OnReferenceDeleted::Clear, .claimsInUse = true}, true, {}, true},
};
INSTANTIATE_TEST_SUITE_P(Policies, ReferencePolicyTest, ::testing::ValuesIn(kPolicies),
                         [](const auto& info) { return std::string(info.param.name); });

class FollowingChanges : public TableEngineTest {
 protected:
  FollowingChanges() : TableEngineTest({.onChanged = OnReferenceChanged::Announce, .claimsInUse = true}) {}
};

TEST_F(FollowingChanges, ReferrerAnnouncesWhenItsReferenceChangesAndLetsGoWhenDeleted) {
  auto group = Group("G");
  auto referrer = test::AddRow(Referrers(), {{test::REF_PROP_NAME, "R"}, {test::REF_PROP_GROUP, Value(group)}});
  test::EventLog events(*doc);
  group->Update(EVENTSOURCE_TABLEVIEW);
  EXPECT_EQ(events.log, (Log{"Begin", "RowChanged R TableModel", "End", "Begin", "RowChanged G TableView", "End"}));

  // A deleted referrer no longer claims the group, and a new reference replaces the old one.
  auto other = Group("H");
  referrer->SetValue(test::REF_PROP_GROUP, Value(other));
  EXPECT_FALSE(std::dynamic_pointer_cast<DescribedRow>(group)->IsUsed());
  EXPECT_TRUE(std::dynamic_pointer_cast<DescribedRow>(other)->IsUsed());
  Referrers()->DeleteRow(referrer, EVENTSOURCE_TABLEVIEW);
  EXPECT_FALSE(std::dynamic_pointer_cast<DescribedRow>(other)->IsUsed());
  // A value that is no row is refused; the cell keeps what it had.
  auto kept = test::AddRow(Referrers(), {{test::REF_PROP_GROUP, Value(other)}});
  kept->SetValue(test::REF_PROP_GROUP, "H");
  EXPECT_EQ(kept->GetValue(test::REF_PROP_GROUP).Row(), other);
  EXPECT_EQ(trace.errors.size(), 1u);
}

}  // namespace
}  // namespace orin::model
