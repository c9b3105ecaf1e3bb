#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/FindingTexts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

using test::FindingTexts;

class TransitionTypes : public ::testing::Test {
 protected:
  TransitionTypes() : doc(Document::Create()), events(*doc) {}
  ~TransitionTypes() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Set(const std::string& name) {
    auto set = doc->CreateTable(TABLE_VANTORTRANSTYPESET);
    set->SetValue(VANTORTRANSTYPESET_TPROP_NAME, name);
    doc->AddTable(set, EVENTSOURCE_APPLICATION);
    return set;
  }
  RowPtr Order(const TablePtr& set, int32_t entry) {
    return AddRow(doc->Table(TABLE_VANTORTRANSTYPEORDER),
                  {{VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET, set}, {VANTORTRANSTYPEORDER_PROP_ENTRY, entry}});
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(TransitionTypes, ASetHoldsOneFixedRowPerBoardAndChecksItsRows) {
  auto set = Set("CUTS");
  std::vector<std::string> names;
  for (const auto& row : set->Rows()) names.push_back(row->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Video", "Audio 1/2", "Audio 3/4", "Audio 5/6"}));
  EXPECT_TRUE(set->Validate().empty());

  auto video = set->Item(Value(int32_t{1}));
  video->SetValue(VANTORTRANSTYPESET_PROP_NAME, 3);  // the board is fixed
  EXPECT_EQ(CLong(video->GetValue(VANTORTRANSTYPESET_PROP_NAME)), VANOUTSET_TYPE_VIDEO);
  EXPECT_TRUE(trace.Asserted("Name=1 vValue=3"));

  video->SetValue(VANTORTRANSTYPESET_PROP_PREDECESSOR, VANOUTSET_TYPE_AUDIO12);
  auto audio = set->Item(Value(int32_t{2}));
  audio->SetValue(VANTORTRANSTYPESET_PROP_PREDECESSOR, VANOUTSET_TYPE_AUDIO12);
  audio->SetValue(VANTORTRANSTYPESET_PROP_PERCENT, 101);
  set->Item(Value(int32_t{3}))->SetValue(VANTORTRANSTYPESET_PROP_PERCENT, -2);
  set->Item(Value(int32_t{4}))->SetValue(VANTORTRANSTYPESET_PROP_PERCENT, 100);
  EXPECT_EQ(FindingTexts(set->Validate()),
            (std::vector<std::string>{"Audio 1/2/1: The Predecessor field cannot specify itself.",
                                      "Audio 1/2/2: If specified, the Percent field must be between 0 - 100.",
                                      "Audio 3/4/2: If specified, the Percent field must be between 0 - 100.",
                                      "Video/1: If a Predecessor is chosen, the Percent field must contain a value.",
                                      "Video/2: If a Predecessor is chosen, the Percent field must contain a value."}));
  EXPECT_FALSE(doc->IsUsed(std::dynamic_pointer_cast<IMultiTable>(set)));

  // A copy takes the four rows by position.
  auto copy = std::dynamic_pointer_cast<IMultiTable>(set)->Copy("MIXES", 0, nullptr);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->Count(), 4);
  EXPECT_EQ(copy->Item(Value(int32_t{2}))->Name(), "Audio 1/2");
  EXPECT_EQ(CLong(copy->Item(Value(int32_t{2}))->GetValue(VANTORTRANSTYPESET_PROP_PERCENT)), 101);

  // A fifth row is taken, but counting it is recorded; a copy still takes four.
  EXPECT_FALSE(trace.Asserted("Count=4"));
  set->AddRow(set->CreateRow(), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(set->Count(), 5);
  EXPECT_TRUE(trace.Asserted("Count=5"));
  auto five = std::dynamic_pointer_cast<IMultiTable>(set)->Copy("FIVE", 0, nullptr);
  EXPECT_EQ(five->Count(), 4);
  // Copies never added to the Document are shut down here, or they would outlive it.
  five->Shutdown();
  copy->Shutdown();
}

TEST_F(TransitionTypes, OrderEntriesAreCheckedAndFollowTheirSet) {
  auto cuts = Set("CUTS");
  auto mixes = Set("MIXES");
  auto fresh = AddRow(doc->Table(TABLE_VANTORTRANSTYPEORDER), {});
  EXPECT_EQ(fresh->Name(), "0");
  EXPECT_EQ(FindingTexts(doc->Table(TABLE_VANTORTRANSTYPEORDER)->Validate()),
            (std::vector<std::string>{"0/1: The Transition field cannot be left blank.",
                                      "0/2: The Entry field must be a number between 1 - 99."}));
  doc->Table(TABLE_VANTORTRANSTYPEORDER)->DeleteRow(fresh, EVENTSOURCE_APPLICATION);

  auto a = Order(cuts, 7);
  auto b = Order(cuts, 7);
  auto c = Order(mixes, 150);
  EXPECT_EQ(c->Name(), "0");
  EXPECT_EQ(FindingTexts(doc->Table(TABLE_VANTORTRANSTYPEORDER)->Validate()),
            (std::vector<std::string>{
                "7/1: This Transition is already being used.", "7/1: This Transition is already being used.",
                "0/2: The Entry field must be a number between 1 - 99.",
                "7/2: This Entry number is already being used.", "7/2: This Entry number is already being used."}));

  // A channel's same-background transition goes with its order row.
  auto channel = AddRow(doc->Table(TABLE_MASTERCONTROLDESC), {{MASTERCONTROLDESC_PROP_NAME, "CHAN01"}});
  channel->SetValue(MASTERCONTROLDESC_PROP_SAMEBKGDTRANS, a);
  events.Take();
  doc->DeleteTable(TABLE_VANTORTRANSTYPESET, Value(std::string("CUTS")), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(doc->Table(TABLE_VANTORTRANSTYPEORDER)->Count(), 1);
  EXPECT_EQ(channel->GetValue(MASTERCONTROLDESC_PROP_SAMEBKGDTRANS).Row(), nullptr);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"RowDeleted 7 TableModel", "RowDeleted 7 TableModel"}));
  (void)b;
}

}  // namespace
}  // namespace orin::model
