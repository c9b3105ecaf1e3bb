#include <gtest/gtest.h>

#include <algorithm>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorControlDefaultTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

class ChannelDefaults : public ::testing::Test {
 protected:
  ChannelDefaults() : doc(Document::Create()), events(*doc) {}
  ~ChannelDefaults() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  TablePtr Table(TableTypes type) { return doc->Table(type); }
  RowPtr Board(const std::string& name, int32_t type) {
    return AddRow(Table(TABLE_NETWORKDESCRIPTION), {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  void Retype(const RowPtr& board, int32_t type) {
    board->SetValue(NETDESC_PROP_TYPE, type);
    board->Update(EVENTSOURCE_APPLICATION);
  }
  std::vector<int32_t> Values(const RowPtr& row, int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t id = first; id <= last; ++id) out.push_back(CLong(row->GetValue(id)));
    return out;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST_F(ChannelDefaults, AChannelsControlDefaultRowComesAndGoesWithIt) {
  events.Take();
  auto channel = AddRow(Table(TABLE_MASTERCONTROLDESC), {{MASTERCONTROLDESC_PROP_NAME, "CHAN01"}});
  auto defaults = Table(TABLE_VANTORCONTROLDEFAULTS);
  ASSERT_EQ(defaults->Count(), 1);
  auto row = defaults->Item(Value(int32_t{1}));
  EXPECT_EQ(row, ControlDefaultRowOf(*channel));
  EXPECT_EQ(row->Name(), "CHAN01");
  EXPECT_EQ(row->GetValue(VANTORCONTROLDEFAULT_PROP_MCS).Row(), channel);
  EXPECT_EQ(Values(row, 2, 8), (std::vector<int32_t>{0, 61, 8, 8, 11, 25, 2}));
  const auto added = events.Take();
  ASSERT_FALSE(added.empty());
  EXPECT_EQ(added.front(), "RowAdded CHAN01 TableModel");
  EXPECT_EQ(added.back(), "RowAdded CHAN01");

  // Only the video standard is checked; values outside the maps are stored as given.
  row->SetValue(VANTORCONTROLDEFAULT_PROP_DIMLEVEL, "3.5");
  row->SetValue(VANTORCONTROLDEFAULT_PROP_OFFAIRLEVEL, -1);
  row->SetValue(VANTORCONTROLDEFAULT_PROP_NAME, "other");
  EXPECT_EQ(CLong(row->GetValue(VANTORCONTROLDEFAULT_PROP_DIMLEVEL)), 4);
  EXPECT_EQ(CLong(row->GetValue(VANTORCONTROLDEFAULT_PROP_OFFAIRLEVEL)), -1);
  EXPECT_TRUE(trace.Asserted("Read-only property"));
  auto findings = defaults->Validate();
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Description(), "The Video Standard cannot be left blank.");
  EXPECT_EQ(findings[0].PropertyId(), VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD);
  row->SetValue(VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD, 99);
  EXPECT_TRUE(defaults->Validate().empty());

  channel->SetValue(MASTERCONTROLDESC_PROP_NAME, "MAIN");
  EXPECT_EQ(row->Name(), "MAIN");
  events.Take();
  Table(TABLE_MASTERCONTROLDESC)->DeleteRow(channel, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(defaults->Count(), 0);
  EXPECT_EQ(row->Id(), 0);
  // The system row goes first, then the defaults row; both have lost their channel by then.
  EXPECT_EQ(events.Take(),
            (std::vector<std::string>{"RowDeleted MAIN", "RowDeleted  TableModel", "RowDeleted  TableModel"}));
}

TEST_F(ChannelDefaults, ADaBoardsSetupRowComesAndGoesWithItsType) {
  auto da = Board("DA1", NETDESC_TYPE_DA);
  auto setups = Table(TABLE_DIGITALAUDIOSETUP);
  ASSERT_EQ(setups->Count(), 1);
  auto row = setups->Item(Value(int32_t{1}));
  EXPECT_EQ(row->Name(), "DA1");
  EXPECT_EQ(Values(row, 2, 8), (std::vector<int32_t>{5, 1, 0, 1, 5, 5, 5}));
  row->SetValue(DIGITALAUDIOSETUP_PROP_VBITENABLE, 1);
  row->SetValue(DIGITALAUDIOSETUP_PROP_INRESOLUTION, 99);
  EXPECT_TRUE(ToBoolean(row->GetValue(DIGITALAUDIOSETUP_PROP_VBITENABLE)));
  EXPECT_EQ(CLong(row->GetValue(DIGITALAUDIOSETUP_PROP_INRESOLUTION)), 99);
  EXPECT_TRUE(setups->Validate().empty());
  EXPECT_TRUE(row->MeetsCriteria(21));

  Retype(da, NETDESC_TYPE_AA);
  EXPECT_EQ(setups->Count(), 0);
  Retype(da, NETDESC_TYPE_DA);
  ASSERT_EQ(setups->Count(), 1);
  EXPECT_EQ(CLong(setups->Item(Value(int32_t{1}))->GetValue(DIGITALAUDIOSETUP_PROP_INRESOLUTION)), 1);
  events.Take();
  Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(da, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(setups->Count(), 0);
  const auto log = events.Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "RowDeleted  TableModel"), log.end());
}

}  // namespace
}  // namespace orin::model
