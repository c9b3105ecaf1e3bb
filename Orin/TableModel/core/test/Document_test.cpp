#include "Orin/TableModel/core/document/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Orin/Common/RowIdentity.h"
#include "Orin/TableModel/core/document/Identity.h"

#include "Orin/TableModel/core/document/InstanceCounts.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/core/test/TestTables.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/fixtures/EventLog.h"

namespace orin::model {
namespace {

using Log = std::vector<std::string>;

class DocumentTest : public ::testing::Test {
 protected:
  ~DocumentTest() override {
    int16_t cancel = 0;
    if (doc)
      doc->Shutdown(cancel);
  }
  TablePtr Groups() { return doc->Table(TABLE_DELEGATIONGROUPS); }
  RowPtr AddGroup(const std::string& name) { return test::AddRow(Groups(), {{DELEGATIONGROUPS_PROP_NAME, name}}); }

  test::TraceRecorder trace;
  test::TestCatalog tables;
  std::shared_ptr<Document> doc = Document::Create(tables.catalog);
  test::EventLog events{*doc};
};

TEST_F(DocumentTest, NewDocumentIsCleanWithEmptyTables) {
  EXPECT_FALSE(doc->IsDirty());
  EXPECT_EQ(doc->Path(), "");
  EXPECT_EQ(Groups()->Count(), 0);
  EXPECT_EQ(doc->Table(TABLE_PASSWORD)->GetDocument(), doc);
  for (int32_t t = TABLE_FIRSTMULTITABLE; t <= TABLE_LASTMULTITABLE; ++t) {
    ASSERT_TRUE(doc->TableNames(t).has_value());
    EXPECT_TRUE(doc->TableNames(t)->empty());
  }
  EXPECT_TRUE(events.log.empty());
}

TEST_F(DocumentTest, TablesAndRowsTakeDistinctIdentitiesOf65536OrMore) {
  // Rows, tables and bare numbers come from one counter: all distinct, none 0, and
  // every one in the range that reads as a row.
  std::set<int32_t> seen{NextIdentity(), Groups()->Id(), AddGroup("a")->Id(), AddGroup("b")->Id(),
                         orin::common::RowIdentity().value(), NextIdentity()};
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_GE(*seen.begin(), 65536);
}

TEST_F(DocumentTest, SingleChangeOutsideABracket) {
  AddGroup("A");
  EXPECT_EQ(events.log, (Log{"Dirty", "Begin", "RowAdded A", "End"}));
  events.log.clear();
  AddGroup("B");
  EXPECT_EQ(events.log, (Log{"Begin", "RowAdded B", "End"}));
}

TEST_F(DocumentTest, NestedBracketsRaiseOneBeginAndOneEnd) {
  doc->BeginChanges();
  doc->BeginChanges();
  auto a = AddGroup("A");
  a->SetValue(DELEGATIONGROUPS_PROP_NAME, "A2");
  a->Update(EVENTSOURCE_TABLEVIEW);
  Groups()->DeleteRow(a, EVENTSOURCE_TABLEVIEW);
  doc->EndChanges();
  EXPECT_EQ(events.log, (Log{"Begin", "Dirty", "RowAdded A", "RowChanged A2 TableView", "RowDeleted A2 TableView"}));
  doc->EndChanges();
  EXPECT_EQ(events.log.back(), "End");
  EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Dirty"), 1);
}

TEST_F(DocumentTest, UnbalancedEndChangesIsIgnoredAndLaterBracketsStillReport) {
  doc->EndChanges();
  EXPECT_TRUE(trace.Asserted("m_nChangeDepth=0"));
  EXPECT_TRUE(events.log.empty());
  AddGroup("A");
  EXPECT_EQ(events.log, (Log{"Dirty", "Begin", "RowAdded A", "End"}));
}

TEST_F(DocumentTest, ListenerMayChangeTheDocumentAndTheListenersFromInsideAnEvent) {
  Log seen;
  ScopedConnection second, late;
  ScopedConnection first = doc->Events().OnRowAdded.Connect([&](const RowPtr& row, EventSources) {
    if (row->Name() != "A")
      return;
    AddGroup("B");  // nested change: its events arrive inside this one
    second.Disconnect();
    first.Disconnect();
    // Connected during a dispatch: first called by the next one.
    late =
        doc->Events().OnRowAdded.Connect([&](const RowPtr& r, EventSources) { seen.push_back("late " + r->Name()); });
  });
  second = doc->Events().OnRowAdded.Connect([&](const RowPtr& r, EventSources) { seen.push_back(r->Name()); });
  AddGroup("A");
  // The nested B reached the second listener; A did not, as it was disconnected first.
  EXPECT_EQ(seen, (Log{"B"}));
  // The log listener connected first, so it saw A before the nested B.
  EXPECT_EQ(events.log, (Log{"Dirty", "Begin", "RowAdded A", "RowAdded B", "End"}));
  EXPECT_EQ(Groups()->Count(), 2);
  EXPECT_EQ(Groups()->Item(int32_t{1})->Name(), "A");
  AddGroup("C");
  EXPECT_EQ(seen, (Log{"B", "late C"}));
}

TEST_F(DocumentTest, DirtyFlagChangesBeforeItsEvent) {
  bool seen = false;
  auto c = doc->Events().OnDirtyFlagChanged.Connect([&](bool) { seen = doc->IsDirty(); });
  AddGroup("A");
  EXPECT_TRUE(seen);
  doc->ClearDirtyFlag();
  EXPECT_FALSE(seen);
  events.log.clear();
  doc->ClearDirtyFlag();
  EXPECT_TRUE(events.log.empty());
}

class Writer : public IWriter {
 public:
  Writer(std::string name, bool yields) : name_(std::move(name)), yields_(yields) {}
  bool ReleaseFlag(IWriter& requester) override {
    asked.push_back(requester.Name());
    return yields_;
  }
  std::string Name() const override { return name_; }
  Log asked;

 private:
  std::string name_;
  bool yields_;
};

TEST_F(DocumentTest, WriteFlagAsksTheHolderOnce) {
  auto refuser = std::make_shared<Writer>("import", false);
  auto yielder = std::make_shared<Writer>("view", true);
  auto other = std::make_shared<Writer>("other view", true);

  EXPECT_TRUE(doc->RequestFlag(refuser));  // free: nobody asked
  EXPECT_TRUE(doc->RequestFlag(refuser));  // already held: nobody asked
  EXPECT_TRUE(refuser->asked.empty());

  EXPECT_FALSE(doc->RequestFlag(yielder));
  EXPECT_EQ(refuser->asked, (Log{"view"}));
  EXPECT_EQ(doc->FlagHolder(), refuser);

  doc->RelinquishFlag(yielder);  // not the holder: nothing changes
  EXPECT_EQ(doc->FlagHolder(), refuser);
  doc->RelinquishFlag(refuser);
  EXPECT_EQ(doc->FlagHolder(), nullptr);

  EXPECT_TRUE(doc->RequestFlag(yielder));
  EXPECT_TRUE(doc->RequestFlag(other));
  EXPECT_EQ(yielder->asked, (Log{"other view"}));
  EXPECT_EQ(doc->FlagHolder(), other);
  EXPECT_TRUE(events.log.empty());
}

TEST_F(DocumentTest, VetoedShutdownThenRealShutdownLeavesNothingOutstanding) {
  auto row = AddGroup("A");
  auto set = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  test::AddRow(set, {{test::SETROW_PROP_MNEMONIC, "VTR1"}});
  int deletes = 0;
  auto watch = std::dynamic_pointer_cast<IReferable>(row)->Events().OnDelete.Connect([&] { ++deletes; });

  auto veto = doc->Events().OnShutdown.Connect([](int16_t& cancel) { cancel = -1; });
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  EXPECT_EQ(cancel, -1);
  EXPECT_FALSE(doc->IsShutdown());
  EXPECT_EQ(Groups()->Count(), 1);
  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value("ALL")), set);
  EXPECT_EQ(deletes, 0);

  veto.Disconnect();
  doc->ClearDirtyFlag();
  events.log.clear();
  row.reset();
  set.reset();
  cancel = 0;
  doc->Shutdown(cancel);
  EXPECT_TRUE(doc->IsShutdown());
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(Groups()->Count(), 0);
  EXPECT_EQ(Groups()->GetDocument(), nullptr);
  // Named tables go through the ordinary deletion: one event each, the set dirty.
  EXPECT_EQ(events.log, (Log{"Dirty", "Begin", "TableDeleted ALL TableModel", "End"}));
  EXPECT_TRUE(doc->IsDirty());
  EXPECT_TRUE(doc->CheckForUnReleasedObjects().empty());
  for (const auto& m : trace.messages) EXPECT_EQ(m.find("Outstanding"), std::string::npos) << m;

  // A second shutdown does nothing.
  events.log.clear();
  doc->Shutdown(cancel);
  EXPECT_TRUE(events.log.empty());
}

TEST_F(DocumentTest, LeakCheckNamesARowStillHeldAfterShutdown) {
  auto kept = AddGroup("A");
  int16_t cancel = 0;
  doc->Shutdown(cancel);
  EXPECT_EQ(kept->Id(), 0);
  EXPECT_EQ(doc->CheckForUnReleasedObjects(), (Log{"Outstanding DelegationGroupsRow references (1)"}));
  // Two live Documents: the check stays silent.
  auto second = Document::Create(tables.catalog);
  EXPECT_TRUE(doc->CheckForUnReleasedObjects().empty());
  second->Shutdown(cancel);
}

TEST_F(DocumentTest, ReleasingWithoutShutdownIsRecordedAndBreaksTheLinks) {
  auto other = Document::Create(tables.catalog);
  auto row = test::AddRow(other->Table(TABLE_DELEGATIONGROUPS), {{DELEGATIONGROUPS_PROP_NAME, "A"}});
  other.reset();
  EXPECT_TRUE(trace.Asserted("Document.Shutdown has not been called"));
  EXPECT_EQ(row->Id(), 0);
  EXPECT_EQ(row->GetTable(), nullptr);
}

TEST_F(DocumentTest, SingleTableLookups) {
  auto table = doc->Table(TABLE_PASSWORD);
  EXPECT_EQ(doc->Table(TABLE_PASSWORD, Value("anything")), table);
  EXPECT_EQ(doc->Table(TABLE_PASSWORD, Value(int32_t{7})), table);
  for (int32_t type : {0, 59, int32_t{TABLE_SWITCHER}}) {
    trace.Clear();
    EXPECT_EQ(doc->Table(type), nullptr) << type;
    // Not built, or no such type: recorded by the collection lookup and by Table.
    EXPECT_EQ(std::count(trace.assertions.begin(), trace.assertions.end(), "eTable=" + std::to_string(type)), 2);
  }
}

TEST_F(DocumentTest, NamedTablesAreFoundByIdOrExactNameOnlyOnceAdded) {
  auto set = doc->CreateTable(TABLE_INPUTSET);
  ASSERT_NE(set, nullptr);
  set->SetValue(test::SET_TPROP_NAME, "ALL");
  EXPECT_EQ(set->GetDocument(), doc);
  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value(set->Id())), nullptr);
  EXPECT_TRUE(events.log.empty());

  doc->AddTable(set, EVENTSOURCE_WIZARD);
  EXPECT_EQ(events.log, (Log{"Dirty", "Begin", "TableAdded ALL Wizard", "End"}));
  auto twin = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  EXPECT_EQ(doc->TableNames(TABLE_INPUTSET), (Log{"ALL", "ALL"}));

  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value(set->Id())), set);
  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value(static_cast<int16_t>(0))), nullptr);
  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value("ALL")), set);  // the first added
  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value("all")), nullptr);
  EXPECT_EQ(doc->Table(TABLE_INPUTSET), nullptr);
  EXPECT_TRUE(trace.Asserted("vKey is missing"));
  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value(double(set->Id()))), nullptr);
  EXPECT_TRUE(trace.Asserted("VarType(vKey)=5"));

  trace.Clear();
  EXPECT_EQ(doc->CreateTable(TABLE_SWITCHER), nullptr);
  EXPECT_TRUE(trace.Asserted("eTable=4"));
  doc->AddTable(doc->Table(TABLE_PASSWORD), EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(trace.Asserted("eTable=1"));
  EXPECT_TRUE(trace.Asserted("TableType=1"));
  EXPECT_EQ(doc->TableNames(TABLE_INPUTSET)->size(), 2u);
}

// Named tables by name and by Id, asked after each change that can alter the answer, each a few
// times, so that the answers of an unchanged Document come from its indexes: each answer is the
// first table of the collection with exactly that name, or that Id.
TEST_F(DocumentTest, NamedTablesByNameAndIdFollowRenamesAddsAndDeletes) {
  const auto walk = [&](const std::string& name) -> TablePtr {
    for (const auto& table : *doc->MultiTableCollection(TABLE_INPUTSET))
      if (AsIMultiTable(table)->Name() == name)
        return table;
    return nullptr;
  };
  auto all = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  auto news = test::AddSet(*doc, TABLE_INPUTSET, "NEWS");
  TablePtr twin, late;
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"a table of the same name is added", [&] { twin = test::AddSet(*doc, TABLE_INPUTSET, "ALL"); }},
      {"the first is renamed", [&] { all->SetValue(test::SET_TPROP_NAME, "SPORT"); }},
      {"a table takes the name of another", [&] { news->SetValue(test::SET_TPROP_NAME, "SPORT"); }},
      {"a table is deleted", [&] { doc->DeleteTable(TABLE_INPUTSET, Value(all->Id()), EVENTSOURCE_TABLEVIEW); }},
      {"a table is added", [&] { late = test::AddSet(*doc, TABLE_INPUTSET, "LATE"); }},
      {"a table of another kind takes a name", [&] { test::AddSet(*doc, TABLE_CATEGORYSET, "LATE"); }},
      {"a table is deleted by name", [&] { doc->DeleteTable(TABLE_INPUTSET, Value("ALL"), EVENTSOURCE_TABLEVIEW); }},
  };
  const std::vector<std::string> names = {"ALL", "all", "NEWS", "SPORT", "LATE", ""};
  for (const auto& [what, change] : changes) {
    change();
    for (int ask = 0; ask < 4; ++ask) {
      for (const auto& name : names)
        EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value(name)), walk(name)) << what << ": " << name;
      for (const auto& table : {all, news, twin, late}) {
        if (!table)
          continue;
        const auto& listed = *doc->MultiTableCollection(TABLE_INPUTSET);
        const bool in = std::find(listed.begin(), listed.end(), table) != listed.end();
        EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value(table->Id())), in ? table : nullptr) << what;
      }
    }
  }
  EXPECT_EQ(doc->TableNames(TABLE_INPUTSET), (Log{"SPORT", "LATE"}));
  EXPECT_EQ(doc->Table(TABLE_CATEGORYSET, Value("LATE"))->TableType(), TABLE_CATEGORYSET);
}

TEST_F(DocumentTest, DeletedNamedTableIsReadableDuringItsEvent) {
  auto set = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  auto twin = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  test::AddRow(set, {{test::SETROW_PROP_MNEMONIC, "VTR1"}});
  std::string seen;
  auto c = doc->Events().OnTableDeleted.Connect([&](const TablePtr& t, EventSources) {
    seen = AsIMultiTable(t)->Name() + " rows=" + std::to_string(t->Count()) +
           " listed=" + std::to_string(doc->TableNames(TABLE_INPUTSET)->size());
  });
  doc->DeleteTable(TABLE_INPUTSET, Value("ALL"), EVENTSOURCE_TABLEVIEW);
  EXPECT_EQ(seen, "ALL rows=1 listed=1");
  EXPECT_EQ(set->Count(), 0);  // shut down afterwards
  EXPECT_EQ(doc->Table(TABLE_INPUTSET, Value("ALL")), twin);

  trace.Clear();
  doc->DeleteTable(TABLE_INPUTSET, Value(int32_t{set->Id()}), EVENTSOURCE_TABLEVIEW);
  EXPECT_TRUE(trace.Asserted("oMultiTable is Nothing"));
  doc->DeleteTable(TABLE_INPUTSET, Value(1.5), EVENTSOURCE_TABLEVIEW);
  EXPECT_TRUE(trace.Asserted("VarType(vKey)=5"));
  EXPECT_EQ(doc->TableNames(TABLE_INPUTSET)->size(), 1u);
}

TEST_F(DocumentTest, CopyTableCopiesRowsAndAddsTheCopy) {
  auto categories = test::AddSet(*doc, TABLE_CATEGORYSET, "CATS");
  auto set = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  set->SetValue(test::SET_TPROP_CPSETTYPE, int32_t{3});
  test::AddRow(set, {{test::SETROW_PROP_MNEMONIC, "VTR1"}});
  test::AddRow(set, {{test::SETROW_PROP_MNEMONIC, "VTR2"}});
  events.log.clear();

  auto copy = doc->CopyTable(AsIMultiTable(set), "COPY", EVENTSOURCE_WIZARD, 0, categories);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->Id(), set->Id());
  // The copy has the Document before its rows, so each copied row is announced.
  EXPECT_EQ(events.log, (Log{"Begin", "RowAdded VTR1 TableModel", "End", "Begin", "RowAdded VTR2 TableModel", "End",
                             "Begin", "TableAdded COPY Wizard", "End"}));
  EXPECT_EQ(copy->GetValue(test::SET_TPROP_CPSETTYPE).Number(), 3);  // 0 keeps the source's type
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->Item(int32_t{2})->GetValue(test::SETROW_PROP_MNEMONIC).Text(), "VTR2");
  EXPECT_NE(copy->Item(int32_t{1}), set->Item(int32_t{1}));

  // The copy refers to the category set, which now answers "in use".
  EXPECT_TRUE(doc->IsUsed(AsIMultiTable(categories)));
  EXPECT_FALSE(doc->IsUsed(AsIMultiTable(set)));
  EXPECT_FALSE(doc->IsUsed(nullptr));
  EXPECT_TRUE(trace.Asserted("oMultiTable is Nothing"));
  EXPECT_EQ(doc->CopyTable(nullptr, "X", EVENTSOURCE_WIZARD), nullptr);
  EXPECT_TRUE(trace.Asserted("oTable is Nothing"));

  // A copy given no category set keeps the source's.
  auto second = doc->CopyTable(AsIMultiTable(copy), "SECOND", EVENTSOURCE_WIZARD);
  EXPECT_EQ(second->GetValue(test::SET_TPROP_CATEGORYSET).Table(), categories);

  // Deleting the category set clears the reference.
  doc->DeleteTable(TABLE_CATEGORYSET, Value("CATS"), EVENTSOURCE_TABLEVIEW);
  EXPECT_EQ(copy->GetValue(test::SET_TPROP_CATEGORYSET).Table(), nullptr);
}

TEST_F(DocumentTest, AddingATableTwiceIsAReportedErrorThatChangesNothing) {
  auto set = test::AddSet(*doc, TABLE_INPUTSET, "ALL");
  events.log.clear();
  doc->AddTable(set, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(trace.errors.size(), 1u);
  EXPECT_TRUE(events.log.empty());
  EXPECT_EQ(doc->TableNames(TABLE_INPUTSET)->size(), 1u);
}

}  // namespace
}  // namespace orin::model
