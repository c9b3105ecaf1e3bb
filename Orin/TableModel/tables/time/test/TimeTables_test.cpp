#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "Orin/TableModel/tables/time/VideoReferenceTable.h"

namespace orin::model {
namespace {

using fixtures::AddRow;

std::vector<std::string> PropertyTexts(const std::vector<ErrorInfo>& findings) {
  std::vector<std::string> out;
  for (const auto& f : findings)
    out.push_back(std::to_string(f.PropertyId()) + ": " + f.Description());
  return out;
}

class TimeTables : public ::testing::Test {
 protected:
  TimeTables() : doc(Document::Create()), events(*doc) {}
  ~TimeTables() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  RowPtr Board(const std::string& name, int32_t type) {
    return AddRow(doc->Table(TABLE_NETWORKDESCRIPTION), {{NETDESC_PROP_NAME, name}, {NETDESC_PROP_TYPE, type}});
  }
  void Retype(const RowPtr& board, int32_t type) {
    board->SetValue(NETDESC_PROP_TYPE, type);
    board->Update(EVENTSOURCE_APPLICATION);
  }
  TablePtr Standards() { return doc->Table(TABLE_TIMESTANDARD); }
  TablePtr References() { return doc->Table(TABLE_VIDEOREFERENCE); }
  // A time standard row without a board, with the six daylight-saving fields.
  RowPtr Dst(std::array<int32_t, 6> fields) {
    auto row = Standards()->CreateRow();
    for (int32_t i = 0; i < 6; ++i) row->SetValue(TIMESTANDARD_PROP_DSTSTARTMONTH + i, fields[i]);
    Standards()->AddRow(row, EVENTSOURCE_APPLICATION);
    return row;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc;
  fixtures::EventLog events;
};

TEST(TimeTexts, TheOffsetIsAlwaysStoredInNormalForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "+00:00"},      {"-7", "-07:00"},     {"5:30", "+05:30"},  {"-5:30", "-05:30"},
      {"-0:30", "-00:30"}, {"5:90", "+06:30"},   {"13:00", "+12:00"}, {"-15", "-12:00"},
      {"+5:-30", "+05:00"}, {"0:-30", "+00:00"}, {"abc", "+00:00"},   {"5:3", "+05:03"},
      {"-13:00", "-12:00"}, {"99999999999", "+00:00"}};
  for (const auto& [given, stored] : cases) EXPECT_EQ(GMTOffsetText(given), stored) << given;
  EXPECT_EQ(TimeZoneText(""), "GMT");
  EXPECT_EQ(TimeZoneText("MST"), "MST");
}

TEST_F(TimeTables, ANewRowHoldsItsDefaultsAndNormalisesThroughValue) {
  auto row = Standards()->CreateRow();
  EXPECT_EQ(ToText(row->GetValue(TIMESTANDARD_PROP_TIMEZONE)), "GMT");
  EXPECT_EQ(ToText(row->GetValue(TIMESTANDARD_PROP_GMTOFFSET)), "+00:00");
  EXPECT_EQ(row->Name(), "");
  EXPECT_FALSE(row->MeetsCriteria(TIMESTANDARD_CRIT_HASNTPADDRESS));
  row->SetValue(TIMESTANDARD_PROP_GMTOFFSET, "-5:30");
  row->SetValue(TIMESTANDARD_PROP_TIMEZONE, "");
  row->SetValue(TIMESTANDARD_PROP_DSTSTARTMONTH, 13);  // judged by the table, not refused
  EXPECT_EQ(ToText(row->GetValue(TIMESTANDARD_PROP_GMTOFFSET)), "-05:30");
  EXPECT_EQ(ToText(row->GetValue(TIMESTANDARD_PROP_TIMEZONE)), "GMT");
  EXPECT_EQ(CLong(row->GetValue(TIMESTANDARD_PROP_DSTSTARTMONTH)), 13);
  EXPECT_TRUE(row->MeetsCriteria(TIMESTANDARD_CRIT_END));
  EXPECT_TRUE(trace.Asserted("Unidentified CriteriaId"));
}

TEST_F(TimeTables, BoardsOfTypeRvSbMxGetATimeStandardRowAndTheSetOneVideoReference) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  ASSERT_EQ(Standards()->Count(), 1);
  EXPECT_EQ(Standards()->Item(Value(int32_t{1}))->GetValue(TIMESTANDARD_PROP_BOARD).Row(), rv);
  EXPECT_EQ(Standards()->Item(Value(int32_t{1}))->Name(), "RV1");
  ASSERT_EQ(References()->Count(), 1);
  auto reference = References()->Item(Value(int32_t{1}));
  EXPECT_EQ(CLong(reference->GetValue(VIDEOREFERENCE_PROP_SYNCSTANDARD)), SYNCSTANDARD_NTSC);
  EXPECT_EQ(CLong(reference->GetValue(VIDEOREFERENCE_PROP_HORIZONTAL)), HORIZONTAL_105);
  EXPECT_EQ(reference->Name(), "The one and only Video Standard row!");

  Board("MX1", NETDESC_TYPE_MX);
  EXPECT_EQ(Standards()->Count(), 2);
  EXPECT_EQ(References()->Count(), 1);

  events.Take();
  Retype(rv, NETDESC_TYPE_LX);
  EXPECT_EQ(Standards()->Count(), 1);
  EXPECT_EQ(References()->Count(), 1);
  const auto log = events.Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "RowDeleted RV1 TableModel"), log.end());

  auto sb = Board("SB1", NETDESC_TYPE_SB);
  EXPECT_EQ(Standards()->Count(), 2);
  doc->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(sb, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(Standards()->Count(), 1);
}

TEST_F(TimeTables, AHostThatStopsQualifyingIsDroppedAndTheRowAnnounced) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto host = Board("RV2", NETDESC_TYPE_RV);
  auto row = Standards()->Item(Value(int32_t{1}));
  auto other = Standards()->Item(Value(int32_t{2}));
  for (const auto& r : {row, other}) {
    r->SetValue(TIMESTANDARD_PROP_TCRHOST, host);
    r->SetValue(TIMESTANDARD_PROP_TCRADDRESS, "10.0.0.2");
    r->SetValue(TIMESTANDARD_PROP_RTCHOST, host);
  }
  events.Take();
  Retype(host, NETDESC_TYPE_CP);  // its own row goes; the hosts are dropped
  EXPECT_EQ(row->GetValue(TIMESTANDARD_PROP_TCRHOST).Row(), nullptr);
  EXPECT_EQ(row->GetValue(TIMESTANDARD_PROP_RTCHOST).Row(), nullptr);
  EXPECT_EQ(ToText(row->GetValue(TIMESTANDARD_PROP_TCRADDRESS)), "10.0.0.2");
  EXPECT_EQ(Standards()->Count(), 1);
  const auto log = events.Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "RowChanged RV1 TableModel"), log.end());

  // A deleted host is dropped without an announcement.
  auto mx = Board("MX1", NETDESC_TYPE_MX);
  row->SetValue(TIMESTANDARD_PROP_TCRHOST, mx);
  events.Take();
  doc->Table(TABLE_NETWORKDESCRIPTION)->DeleteRow(mx, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(row->GetValue(TIMESTANDARD_PROP_TCRHOST).Row(), nullptr);
  for (const auto& e : events.Take()) EXPECT_NE(e, "RowChanged RV1 TableModel");
  (void)rv;
}

TEST_F(TimeTables, DaylightSavingFieldsAreGivenTogetherAndDaysFitTheirMonth) {
  Dst({MONTH_MARCH, 0, 0, 0, 0, 0});
  EXPECT_EQ(PropertyTexts(Standards()->Validate()),
            (std::vector<std::string>{
                "3: A board cannot use itself as a TCR host.", "5: A board cannot use itself as a RTC host.",
                "10: If one daylight savings time field is specified, none of them can be left blank.",
                "11: If one daylight savings time field is specified, none of them can be left blank.",
                "12: If one daylight savings time field is specified, none of them can be left blank.",
                "13: If one daylight savings time field is specified, none of them can be left blank.",
                "14: If one daylight savings time field is specified, none of them can be left blank.",
                "10: The day is not valid for the chosen month."}));

  struct Case {
    int32_t month, day;
    bool valid;
  } days[] = {{MONTH_FEBRUARY, 29, true}, {MONTH_FEBRUARY, 30, false}, {MONTH_APRIL, 31, false},
              {MONTH_AUGUST, 31, true},   {MONTH_JANUARY, 0, false},   {MONTH_NONE, 5, false},
              {MONTH_NONE, 0, true},      {13, 40, true},              {MONTH_DECEMBER, 1, true}};
  for (const auto& c : days) {
    auto row = Dst({MONTH_MARCH, 1, HOUR_2AM, c.month, c.day, HOUR_3AM});
    std::vector<std::string> dayFindings;
    for (const auto& f : Standards()->Validate()) {
      if (f.Row() == row && f.ErrorType() == ERROR_TYPE_MONTHDAY)
        dayFindings.push_back(std::to_string(f.PropertyId()));
    }
    EXPECT_EQ(dayFindings, c.valid ? std::vector<std::string>{} : std::vector<std::string>{"13"})
        << c.month << "/" << c.day;
    Standards()->DeleteRow(row, EVENTSOURCE_APPLICATION);
  }
  EXPECT_TRUE(trace.Asserted("Unknown month: 13"));

  // All six given, or none: no daylight-saving finding.
  for (auto fields : {std::array<int32_t, 6>{3, 8, 3, 11, 1, 3}, std::array<int32_t, 6>{}}) {
    auto row = Dst(fields);
    for (const auto& f : Standards()->Validate())
      EXPECT_FALSE(f.Row() == row && f.ErrorType() == ERROR_TYPE_DSTFIELDS);
    Standards()->DeleteRow(row, EVENTSOURCE_APPLICATION);
  }
}

TEST_F(TimeTables, AddressesAndSelfHostsAreChecked) {
  auto rv = Board("RV1", NETDESC_TYPE_RV);
  auto row = Standards()->Item(Value(int32_t{1}));
  EXPECT_TRUE(Standards()->Validate().empty());
  row->SetValue(TIMESTANDARD_PROP_NTPADDRESS, " 10.0.0.1 ");
  row->SetValue(TIMESTANDARD_PROP_TCRADDRESS, "10.0.0.256");
  row->SetValue(TIMESTANDARD_PROP_RTCHOST, rv);
  EXPECT_EQ(PropertyTexts(Standards()->Validate()),
            (std::vector<std::string>{"4: The TCR Address must either be a valid IP address or be blank.",
                                      "5: A board cannot use itself as a RTC host."}));
}

TEST_F(TimeTables, AVideoReferenceIsRequiredByAnRvOrMxBoardOnly) {
  const std::string missing =
      "-1: The Video Reference table must have an entry because there is an Ravelin or Matrix Controller board in "
      "the system.";
  auto sb = Board("SB1", NETDESC_TYPE_SB);
  References()->DeleteRow(References()->Item(Value(int32_t{1})), EVENTSOURCE_APPLICATION);
  EXPECT_TRUE(References()->Validate().empty());
  Retype(sb, NETDESC_TYPE_MX);  // the board holds its time standard row: no new reference
  EXPECT_EQ(References()->Count(), 0);
  EXPECT_EQ(PropertyTexts(References()->Validate()), (std::vector<std::string>{missing}));

  auto reference = References()->CreateRow();
  reference->SetValue(VIDEOREFERENCE_PROP_SYNCSTANDARD, "4");
  reference->SetValue(VIDEOREFERENCE_PROP_HORIZONTAL, Value());
  References()->AddRow(reference, EVENTSOURCE_APPLICATION);
  EXPECT_EQ(CLong(reference->GetValue(VIDEOREFERENCE_PROP_SYNCSTANDARD)), 4);
  EXPECT_EQ(CLong(reference->GetValue(VIDEOREFERENCE_PROP_HORIZONTAL)), 0);
  EXPECT_TRUE(References()->Validate().empty());
  EXPECT_TRUE(reference->MeetsCriteria(7));
  EXPECT_TRUE(trace.Asserted("nCriteriaId=7"));
}

}  // namespace
}  // namespace orin::model
