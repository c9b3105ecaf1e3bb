#include <gtest/gtest.h>

#include <algorithm>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/TableCatalog.h"
#include "Orin/TableModel/core/test/FindingTexts.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

using test::FindingTexts;

// Stand-ins for the two tables whose rows a channel owns: the channel at property 1.
const TableDescription& OwnedStandIn(TableTypes type, std::string_view tableClass, std::string_view rowClass) {
  static std::vector<std::unique_ptr<TableDescription>> made;
  made.push_back(std::make_unique<TableDescription>(TableDescription{
      .type = type,
      .tableClass = tableClass,
      .rowClass = rowClass,
      .columns = {{1, "Channel", ColumnKind::Row}},
      .hooks = {.name =
                    [rowClass](const DescribedRow& r) {
                      auto channel = r.RowRef(1);
                      return std::string(rowClass.substr(0, 2)) + " " + (channel ? channel->Name() : "-");
                    }},
  }));
  return *made.back();
}

class MasterControl : public ::testing::Test {
 protected:
  explicit MasterControl(bool withOwnedTables = false) {
    if (withOwnedTables) {
      catalog = TableCatalog::Standard();
      catalog.Add(OwnedStandIn(TABLE_VANTORCONTROLDEFAULTS, "DefaultsStandInTable", "CDStandInRow"));
      catalog.Add(OwnedStandIn(TABLE_VANTORSYSTEM, "SystemStandInTable", "SYStandInRow"));
      doc = Document::Create(catalog);
    } else {
      // Without the system table, so a channel has to skip its system row.
      catalog = TableCatalog::Standard();
      catalog.Add(TABLE_VANTORSYSTEM, "VantorSystemTable", nullptr);
      doc = Document::Create(catalog);
    }
    events.emplace(*doc);
  }
  ~MasterControl() override {
    events.reset();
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
  void Delete(const RowPtr& row) { row->GetTable()->DeleteRow(row, EVENTSOURCE_APPLICATION); }
  RowPtr Channel(const std::string& name) {
    return AddRow(Table(TABLE_MASTERCONTROLDESC), {{MASTERCONTROLDESC_PROP_NAME, name}});
  }
  std::vector<std::string> Names(TableTypes type) {
    std::vector<std::string> names;
    for (const auto& row : Table(type)->Rows()) names.push_back(row->Name());
    return names;
  }
  RowPtr Delegation(const RowPtr& panel, std::vector<std::pair<int16_t, Value>> channels) {
    auto row = AddRow(Table(TABLE_SYSTEMDELEGATION), {{SYSTEMDELEGATION_PROP_VANTORPANEL, panel}});
    for (auto& [n, v] : channels) row->SetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + n - 1, v);
    return row;
  }
  RowPtr Defaults(const RowPtr& panel, const RowPtr& channel) {
    return AddRow(Table(TABLE_CONTROLPANELDEFAULT),
                  {{CONTROLPANELDEFAULT_PROP_VANTORPANEL, panel}, {CONTROLPANELDEFAULT_PROP_CHANNEL, channel}});
  }

  test::TraceRecorder trace;
  TableCatalog catalog;
  std::shared_ptr<Document> doc;
  std::optional<fixtures::EventLog> events;
};

class OwnedRows : public MasterControl {
 protected:
  OwnedRows() : MasterControl(true) {}
};

TEST_F(MasterControl, ANewChannelHoldsItsDefaultsAndSkipsAnOwnedRowWithoutItsTable) {
  auto channel = Channel("CHAN01");
  const std::pair<int32_t, int32_t> defaults[] = {{7, 2},  {8, 0},  {9, 10}, {10, 30}, {11, 60},
                                                  {12, 0}, {13, 1}, {14, 2}, {15, 3},  {16, 3}};
  for (auto [property, value] : defaults) EXPECT_EQ(CLong(channel->GetValue(property)), value) << property;
  EXPECT_FALSE(ToBoolean(channel->GetValue(MASTERCONTROLDESC_PROP_PRESETSELECT)));
  EXPECT_TRUE(ToBoolean(channel->GetValue(MASTERCONTROLDESC_PROP_SAMEBKGDPLAY)));
  EXPECT_TRUE(trace.Asserted("eTable=" + std::to_string(TABLE_VANTORSYSTEM)));
  EXPECT_EQ(SystemRowOf(*channel), nullptr);
  EXPECT_NE(ControlDefaultRowOf(*channel), nullptr);

  channel->SetValue(MASTERCONTROLDESC_PROP_ENDTRANSITION, 7);  // stored outside the enumeration
  channel->SetValue(MASTERCONTROLDESC_PROP_TRANSITIONCUT, 40000);
  EXPECT_EQ(CLong(channel->GetValue(MASTERCONTROLDESC_PROP_ENDTRANSITION)), 7);
  EXPECT_EQ(CLong(channel->GetValue(MASTERCONTROLDESC_PROP_TRANSITIONCUT)), 0);
  EXPECT_TRUE(channel->GetValue(20).IsEmpty());
  EXPECT_TRUE(channel->MeetsCriteria(1));
  EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
}

TEST_F(OwnedRows, AChannelMakesItsTwoRowsBeforeItIsAnnouncedAndDeletesThemAfterItsReferrers) {
  events->Take();
  auto channel = Channel("CHAN01");
  EXPECT_EQ(events->Take(), (std::vector<std::string>{"RowAdded CD CHAN01 TableModel", "RowAdded SY CHAN01 TableModel",
                                                      "RowAdded CHAN01"}));
  EXPECT_EQ(ControlDefaultRowOf(*channel)->GetValue(1).Row(), channel);
  EXPECT_EQ(SystemRowOf(*channel)->GetValue(1).Row(), channel);

  Delete(channel);
  EXPECT_EQ(events->Take(), (std::vector<std::string>{"RowDeleted CHAN01", "RowDeleted SY - TableModel",
                                                      "RowDeleted CD - TableModel"}));
  EXPECT_EQ(Table(TABLE_VANTORSYSTEM)->Count(), 0);
  EXPECT_EQ(Table(TABLE_VANTORCONTROLDEFAULTS)->Count(), 0);

  // A system row deleted on its own is not deleted again.
  auto second = Channel("CHAN02");
  Delete(SystemRowOf(*second));
  events->Take();
  Delete(second);
  EXPECT_EQ(events->Take(), (std::vector<std::string>{"RowDeleted CHAN02", "RowDeleted CD - TableModel"}));
}

TEST_F(MasterControl, TheBoardSmartEditNamesChannelsByTheFirstFreeNumber) {
  Channel("CHAN01");
  Channel("CHAN03");
  Channel("chan02");
  auto hd = Board("HD1", NETDESC_TYPE_HD);
  EXPECT_EQ(Names(TABLE_MASTERCONTROLDESC), (std::vector<std::string>{"CHAN01", "CHAN03", "chan02", "CHAN02"}));
  auto made = Table(TABLE_MASTERCONTROLDESC)->Item(Value(int32_t{4}));
  EXPECT_EQ(made->GetValue(MASTERCONTROLDESC_PROP_VIDEOPROCESSOR).Row(), hd);
  Retype(hd, NETDESC_TYPE_RV);
  EXPECT_EQ(Names(TABLE_MASTERCONTROLDESC), (std::vector<std::string>{"CHAN01", "CHAN03", "chan02"}));
}

TEST_F(MasterControl, AudioBoardsAndTheDelegationGroupAreFollowed) {
  auto channel = Channel("CHAN01");
  auto aa = Board("AA1", NETDESC_TYPE_AA);
  auto da = Board("DA1", NETDESC_TYPE_DA);
  channel->SetValue(MASTERCONTROLDESC_PROP_AUDIO12, aa);
  channel->SetValue(MASTERCONTROLDESC_PROP_AUDIO34, da);
  channel->SetValue(MASTERCONTROLDESC_PROP_AUDIO56, aa);
  auto group = AddRow(Table(TABLE_DELEGATIONGROUPS), {{DELEGATIONGROUPS_PROP_NAME, "Studio"}});
  channel->SetValue(MASTERCONTROLDESC_PROP_DELEGATIONGROUP, group);
  events->Take();

  Retype(da, NETDESC_TYPE_DA);  // still an audio processor
  Retype(aa, NETDESC_TYPE_CP);
  EXPECT_EQ(channel->GetValue(MASTERCONTROLDESC_PROP_AUDIO12).Row(), nullptr);
  EXPECT_EQ(channel->GetValue(MASTERCONTROLDESC_PROP_AUDIO56).Row(), nullptr);
  EXPECT_EQ(channel->GetValue(MASTERCONTROLDESC_PROP_AUDIO34).Row(), da);
  const auto log = events->Take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "RowChanged CHAN01 TableModel"), 2);

  Delete(da);
  Delete(group);
  EXPECT_EQ(channel->GetValue(MASTERCONTROLDESC_PROP_AUDIO34).Row(), nullptr);
  EXPECT_EQ(channel->GetValue(MASTERCONTROLDESC_PROP_DELEGATIONGROUP).Row(), nullptr);
  for (const auto& e : events->Take()) EXPECT_EQ(e.find("RowChanged CHAN01"), std::string::npos) << e;

  channel->SetValue(MASTERCONTROLDESC_PROP_DELEGATIONGROUP, channel);  // not a group: refused
  EXPECT_EQ(channel->GetValue(MASTERCONTROLDESC_PROP_DELEGATIONGROUP).Row(), nullptr);
}

TEST_F(MasterControl, ChannelChecksFindBlankAndSharedNamesSharedAudioAndBlankKeys) {
  auto a = Channel("Chan1");
  auto b = Channel("CHAN1");
  Channel("CHAN1 ");
  auto blank = Channel("");
  auto aa = Board("AA1", NETDESC_TYPE_AA);
  a->SetValue(MASTERCONTROLDESC_PROP_AUDIO12, aa);
  b->SetValue(MASTERCONTROLDESC_PROP_AUDIO56, aa);
  blank->SetValue(MASTERCONTROLDESC_PROP_KEY2, 0);
  EXPECT_EQ(
      FindingTexts(Table(TABLE_MASTERCONTROLDESC)->Validate()),
      (std::vector<std::string>{
          "/0: The Channel Name field cannot be left blank.", "Chan1/0: Their is another channel using the same name.",
          "CHAN1/0: Their is another channel using the same name.", "Chan1/4: This device is already being used.",
          "CHAN1/6: This device is already being used.", "/14: The Key 2 field cannot be left blank."}));
}

TEST_F(MasterControl, DelegationButtonsHoldAChannelOrACodeAndEmptyWhenTheChannelGoes) {
  auto cp = Board("CP1", NETDESC_TYPE_CP);
  auto one = Channel("CHAN01");
  auto two = Channel("CHAN02");
  auto row = Delegation(cp, {{1, one}, {2, two}, {3, one}, {4, UNUSEDCHANNEL_OFF}});
  auto other = Delegation(cp, {{15, one}});
  EXPECT_EQ(row->Name(), "CP1");
  EXPECT_EQ(ToText(row->GetValue(SYSTEMDELEGATION_PROP_NAME)), "CP1");
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_CHANNEL + 1).Row(), two);
  EXPECT_EQ(CLong(row->GetValue(SYSTEMDELEGATION_PROP_UNUSEDCHANNEL + 3)), UNUSEDCHANNEL_OFF);

  // Neither a channel nor a code: refused, the button keeps what it held.
  row->SetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD, "LOCK");
  row->SetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD, cp);
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD).Row(), one);
  row->SetValue(SYSTEMDELEGATION_PROP_UNUSEDCHANNEL + 4, 9);  // no range check
  EXPECT_EQ(CLong(row->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + 4)), 9);

  events->Take();
  Delete(one);
  const int32_t expected[] = {0, 0, 0, UNUSEDCHANNEL_OFF, 9};
  for (int16_t n = 1; n <= 5; ++n) {
    if (n == 2)
      continue;
    EXPECT_EQ(CLong(row->GetValue(SYSTEMDELEGATION_PROP_CHANNELFIELD + n - 1)), expected[n - 1]) << n;
  }
  EXPECT_EQ(DelegatedChannel(*row, 2), two);
  EXPECT_EQ(DelegatedChannel(*other, 15), nullptr);
  for (const auto& e : events->Take()) EXPECT_EQ(e.rfind("RowChanged", 0), std::string::npos) << e;

  // Channel 0 is no button: recorded, nothing changes, it reads UND.
  EXPECT_EQ(UnusedChannel(*row, 0), UNUSEDCHANNEL_UND);
  EXPECT_EQ(DelegatedChannel(*row, 0), nullptr);
  EXPECT_TRUE(trace.Asserted("nChannel=0"));
  EXPECT_TRUE(row->GetValue(51).IsEmpty());
}

// A panel's sequence set: the set the row holds is in use, another is not; a deleted set
// leaves the row without one and nothing announced; a deleted row leaves its set free.
TEST_F(MasterControl, ADelegationsSequenceSetIsInUseWhileItIsHeld) {
  auto cp = Board("CP1", NETDESC_TYPE_CP);
  auto first = fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ1", CPSEQSETTYPE_7100);
  auto second = fixtures::AddPanelSet(*doc, TABLE_SEQUENCESET, "SEQ2", CPSEQSETTYPE_7100);
  auto levels = fixtures::AddPanelSet(*doc, TABLE_LEVELSET, "L", CPLEVSETTYPE_6100);
  auto row = Delegation(cp, {});
  const auto used = [](const TablePtr& set) { return AsIMultiTable(set)->IsUsed(); };
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_SEQUENCESET).Table(), nullptr);
  EXPECT_FALSE(used(first));

  row->SetValue(SYSTEMDELEGATION_PROP_SEQUENCESET, Value(first));
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_SEQUENCESET).Table(), first);
  EXPECT_TRUE(used(first));
  EXPECT_FALSE(used(second));
  row->SetValue(SYSTEMDELEGATION_PROP_SEQUENCESET, Value(levels));  // no sequence set: refused, the cell stays
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_SEQUENCESET).Table(), first);
  EXPECT_FALSE(used(levels));
  row->SetValue(SYSTEMDELEGATION_PROP_SEQUENCESET, Value(second));  // the first is let go
  EXPECT_FALSE(used(first));
  EXPECT_TRUE(used(second));

  events->Take();
  doc->DeleteTable(TABLE_SEQUENCESET, Value("SEQ2"), EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_SEQUENCESET).Table(), nullptr);
  for (const auto& e : events->Take()) EXPECT_EQ(e.rfind("RowChanged", 0), std::string::npos) << e;

  row->SetValue(SYSTEMDELEGATION_PROP_SEQUENCESET, Value(first));
  ASSERT_TRUE(used(first));
  Delete(row);
  EXPECT_FALSE(used(first));
}

TEST_F(MasterControl, DelegationPasswordsAndBoardsFollowTheirRules) {
  auto cp = Board("CP1", NETDESC_TYPE_CP);
  auto hd = Board("HD1", NETDESC_TYPE_HD);
  auto row = Delegation(cp, {});
  const std::pair<Value, std::string> passwords[] = {{"x", ""}, {" 42 ", "42"},      {"-1", ""},
                                                     {"", ""},  {"99999999999", ""}, {7, "7"}};
  for (const auto& [given, read] : passwords) {
    row->SetValue(SYSTEMDELEGATION_PROP_PASSWORD, given);
    EXPECT_EQ(ToText(row->GetValue(SYSTEMDELEGATION_PROP_PASSWORD)), read) << ToText(given);
  }
  row->SetValue(SYSTEMDELEGATION_PROP_PASSWORD, "x");
  EXPECT_EQ(DelegationPassword(*row), -1);

  row->SetValue(SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, hd);
  events->Take();
  Retype(cp, NETDESC_TYPE_CP);  // unchanged type: kept, nothing announced
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_VANTORPANEL).Row(), cp);
  EXPECT_EQ(events->Take(), (std::vector<std::string>{"RowChanged CP1"}));
  Retype(cp, NETDESC_TYPE_RV);
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_VANTORPANEL).Row(), nullptr);
  EXPECT_EQ(row->Name(), "");
  const auto log = events->Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "RowChanged  TableModel"), log.end());
  Delete(hd);
  EXPECT_EQ(row->GetValue(SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR).Row(), nullptr);
}

TEST_F(MasterControl, DelegationChecksInOrder) {
  auto fresh = AddRow(Table(TABLE_SYSTEMDELEGATION), {});
  auto findings = Table(TABLE_SYSTEMDELEGATION)->Validate();
  ASSERT_EQ(findings.size(), 18u);
  EXPECT_EQ(FindingTexts({findings.begin(), findings.begin() + 4}),
            (std::vector<std::string>{"/1: The Device field cannot be left blank.",
                                      "/3: The video field cannot be left blank.",
                                      "/4: This field must contain a 8-digit Hex address.",
                                      "/6: At least one of the channel fields must contain a value."}));
  EXPECT_EQ(findings.back().PropertyId(), 20);
  Delete(fresh);

  auto cp = Board("CP1", NETDESC_TYPE_CP);
  auto hd = Board("HD1", NETDESC_TYPE_HD);
  auto complete = [&](const std::string& address, int16_t n, const Value& field) {
    auto row = Delegation(cp, {{n, field}});
    row->SetValue(SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, hd);
    row->SetValue(SYSTEMDELEGATION_PROP_ADDRESS, address);
    return row;
  };
  auto a = complete(" 00aBcD0f ", 15, Table(TABLE_MASTERCONTROLDESC)->Item(Value(int32_t{1})));
  EXPECT_TRUE(Table(TABLE_SYSTEMDELEGATION)->Validate().empty());
  auto b = complete("0x123456", 1, UNUSEDCHANNEL_OFF);
  EXPECT_EQ(FindingTexts(Table(TABLE_SYSTEMDELEGATION)->Validate()),
            (std::vector<std::string>{"CP1/1: This device is already being used.",
                                      "CP1/1: This device is already being used.",
                                      "CP1/4: This field must contain a 8-digit Hex address."}));
  (void)a;
  (void)b;
}

TEST_F(MasterControl, PanelDefaultsHoldTheirButtonsAndDropDeletedRows) {
  auto cp = Board("CP1", NETDESC_TYPE_CP);
  auto channel = Channel("CHAN01");
  auto row = Defaults(cp, channel);
  const int32_t buttons[] = {3, 2, 1, 7, 6, 5, 4, 0};
  for (int16_t n = 1; n <= 8; ++n) EXPECT_EQ(MachineControl(*row, n), buttons[n - 1]) << n;
  EXPECT_EQ(MachineControl(*row, 0), MCFUNCTION_NONE);
  EXPECT_TRUE(trace.Asserted("nFunction=0"));
  EXPECT_EQ(ToText(row->GetValue(CONTROLPANELDEFAULT_PROP_NAME)), "CP1");
  row->SetValue(CONTROLPANELDEFAULT_PROP_NAME, "other");
  EXPECT_TRUE(trace.Asserted("Read-only property"));
  EXPECT_TRUE(Table(TABLE_CONTROLPANELDEFAULT)->Validate().empty());

  events->Take();
  Delete(channel);
  Delete(cp);
  EXPECT_EQ(row->GetValue(CONTROLPANELDEFAULT_PROP_CHANNEL).Row(), nullptr);
  EXPECT_EQ(row->Name(), "");
  for (const auto& e : events->Take()) EXPECT_EQ(e.rfind("RowChanged", 0), std::string::npos) << e;
  EXPECT_EQ(FindingTexts(Table(TABLE_CONTROLPANELDEFAULT)->Validate()),
            (std::vector<std::string>{"/1: The Vantor CP field cannot be left blank.",
                                      "/2: The Channel field cannot be left blank."}));
}

TEST_F(MasterControl, ButtonsConflictAcrossThePanelsThatReachOneChannel) {
  auto p1 = Board("CP1", NETDESC_TYPE_CP);
  auto p2 = Board("CP2", NETDESC_TYPE_CP);
  auto p3 = Board("CP3", NETDESC_TYPE_CP);
  auto c1 = Channel("CHAN01");
  auto c2 = Channel("CHAN02");
  auto a = Defaults(p1, c1);
  auto b = Defaults(p2, c2);
  Delegation(p2, {{3, c1}});
  Delegation(p2, {{1, c2}});  // a panel's second delegation row adds nothing
  const std::string conflict =
      "3: This button assignment conflicts with another one that can also be used to control the CHAN01 channel.";
  auto conflicts = [&] {
    std::vector<std::string> out;
    for (const auto& f : Table(TABLE_CONTROLPANELDEFAULT)->Validate()) {
      if (f.ErrorType() == ERROR_TYPE_BUTTONCONFLICT)
        out.push_back(f.Row()->Name() + "/" + std::to_string(f.PropertyId()) + ": " + f.Description());
    }
    return out;
  };
  b->SetValue(CONTROLPANELDEFAULT_PROP_MACHINECONTROL, MCFUNCTION_STOP);
  EXPECT_EQ(conflicts(), (std::vector<std::string>{"CP1/" + conflict, "CP2/" + conflict}));
  for (int32_t agreeing : {MCFUNCTION_NONE, MCFUNCTION_PLAY}) {
    b->SetValue(CONTROLPANELDEFAULT_PROP_MACHINECONTROL, agreeing);
    EXPECT_TRUE(conflicts().empty());
  }

  // Three panels on one channel by default: button 4 Cue, Cue, Mark; a fourth at none is not reported.
  auto c = Defaults(p3, c1);
  auto none = Defaults(Board("CP4", NETDESC_TYPE_CP), c1);
  c->SetValue(CONTROLPANELDEFAULT_PROP_MACHINECONTROL + 3, MCFUNCTION_MARK);
  none->SetValue(CONTROLPANELDEFAULT_PROP_MACHINECONTROL + 3, MCFUNCTION_NONE);
  const std::string button4 =
      "6: This button assignment conflicts with another one that can also be used to control the CHAN01 channel.";
  EXPECT_EQ(conflicts(), (std::vector<std::string>{"CP1/" + button4, "CP2/" + button4, "CP3/" + button4}));
}

}  // namespace
}  // namespace orin::model
