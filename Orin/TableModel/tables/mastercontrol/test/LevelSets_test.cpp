#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/SwitcherFixture.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::model {
namespace {

class LevelSets : public ::testing::Test {
 protected:
  LevelSets() : doc(Document::Create()), events(*doc) {}
  ~LevelSets() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Set(const std::string& name) {
    auto set = doc->CreateTable(TABLE_VANTORLEVELSET);
    set->SetValue(VANTORLEVELSET_TPROP_NAME, name);
    doc->AddTable(set, EVENTSOURCE_APPLICATION);
    return set;
  }
  std::vector<std::string> Findings(const TablePtr& set) {
    std::vector<std::string> out;
    for (const auto& f : set->Validate())
      out.push_back(f.Row()->Name() + "/" + std::to_string(f.PropertyId()) + ": " + f.Description());
    return out;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(LevelSets, SevenFixedRowsThatCanBeNeitherMadeNorDeleted) {
  events.Take();
  auto set = Set("MC1");
  std::vector<std::string> names;
  for (const auto& row : set->Rows()) names.push_back(row->Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Video", "Audio 1", "Audio 2", "Audio 3", "Audio 4", "Audio 5", "Audio 6"}));
  EXPECT_EQ(events.Take(), std::vector<std::string>{});
  EXPECT_EQ(set->CreateRow(), nullptr);
  set->DeleteRow(set->Item(Value(int32_t{1})), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(set->Count(), 7);
  EXPECT_TRUE(trace.Asserted("VantorLevelSetTable.DeleteRow not allowed"));
  EXPECT_TRUE(set->Validate().empty());

  auto row = set->Item(Value(int32_t{2}));
  const std::pair<const char*, const char*> names2[] = {{"Audio3", "Audio 3"},  {"Audio 4", "Audio 4"},
                                                        {"Audio-5", "Audio 5"}, {"video", "Audio 5"},
                                                        {"Audio7", "Audio 5"},  {"Video", "Video"}};
  for (const auto& [written, read] : names2) {
    row->SetValue(VANTORLEVELSET_PROP_NAME, written);
    EXPECT_EQ(row->Name(), read) << written;
  }
  EXPECT_TRUE(trace.Asserted("sName=video"));
  EXPECT_TRUE(trace.Asserted("m_eRowName=8"));
}

TEST_F(LevelSets, LevelsFollowTheirBoardsAndProcessorsAreChecked) {
  auto hd = fixtures::AddBoard(*doc, "HD1", NETDESC_TYPE_HD);
  auto aa = fixtures::AddBoard(*doc, "AA1", NETDESC_TYPE_AA);
  auto rv = fixtures::AddBoard(*doc, "RV1", NETDESC_TYPE_RV);
  auto internal = fixtures::AddLevel(*doc, "MC", "VIDEO", aa, SWITDESC_DRIVER_BINARY);
  auto external = fixtures::AddLevel(*doc, "HOUSE", "VIDEO", rv, SWITDESC_DRIVER_BINARY);
  auto set = Set("MC1");
  auto video = set->Item(Value(int32_t{1}));
  auto audio = set->Item(Value(int32_t{2}));
  video->SetValue(VANTORLEVELSET_PROP_INTLEVEL, internal);
  video->SetValue(VANTORLEVELSET_PROP_EXTLEVEL, external);
  audio->SetValue(VANTORLEVELSET_PROP_EXTLEVEL, external);
  EXPECT_EQ(Findings(set), (std::vector<std::string>{"Video/2: This level must belong to a video processor."}));
  EXPECT_FALSE(audio->MeetsCriteria(VANTORLEVELSET_CRIT_INTLEVEL_BELONGS_TO_AUDIO));
  EXPECT_TRUE(audio->MeetsCriteria(5));
  EXPECT_TRUE(trace.Asserted("Unrecognized Criteria"));

  // A copy shares the levels, row by row.
  auto copy = std::dynamic_pointer_cast<IMultiTable>(set)->Copy("MC2", 0, nullptr);
  ASSERT_EQ(copy->Count(), 7);
  EXPECT_EQ(copy->Item(Value(int32_t{1}))->GetValue(VANTORLEVELSET_PROP_INTLEVEL).Row(), internal);
  EXPECT_EQ(copy->Item(Value(int32_t{7}))->Name(), "Audio 6");
  copy->Shutdown();  // never added to the Document

  // The external level moves onto a processor board: dropped; the internal one moves off: dropped.
  external->SetValue(SWITDESC_PROP_BOARD, hd);
  external->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(video->GetValue(VANTORLEVELSET_PROP_EXTLEVEL).Row(), nullptr);
  EXPECT_EQ(audio->GetValue(VANTORLEVELSET_PROP_EXTLEVEL).Row(), nullptr);
  internal->SetValue(SWITDESC_PROP_BOARD, rv);
  internal->Update(EVENTSOURCE_APPLICATION);
  EXPECT_EQ(video->GetValue(VANTORLEVELSET_PROP_INTLEVEL).Row(), nullptr);
  EXPECT_TRUE(set->Validate().empty());

  // A deleted level is dropped silently.
  auto mc = fixtures::AddLevel(*doc, "MC", "AUDIO", aa, SWITDESC_DRIVER_BINARY, 2);
  audio->SetValue(VANTORLEVELSET_PROP_INTLEVEL, mc);
  events.Take();
  doc->Table(TABLE_SWITCHERDESCRIPTION)->DeleteRow(mc, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(audio->GetValue(VANTORLEVELSET_PROP_INTLEVEL).Row(), nullptr);
  for (const auto& e : events.Take()) EXPECT_EQ(e.find("Audio 1"), std::string::npos) << e;
}

}  // namespace
}  // namespace orin::model
