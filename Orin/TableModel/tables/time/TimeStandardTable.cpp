#include "Orin/TableModel/tables/time/TimeStandardTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/TimeConversions.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {

std::string TimeZoneText(const std::string& given) {
  return given.empty() ? std::string("GMT") : given;
}

std::string GMTOffsetText(const std::string& given) {
  if (given.empty())
    return "+00:00";
  return ConvertMinutesToHoursMinutesString(Value(int32_t{ConvertHoursMinutesStringToMinutes(given)}));
}

namespace {

constexpr std::string_view kTimeStandardTableModule = "TimeStandardTable";
constexpr int32_t kDstFields[] = {TIMESTANDARD_PROP_DSTSTARTMONTH, TIMESTANDARD_PROP_DSTSTARTDAY,
                                  TIMESTANDARD_PROP_DSTSTARTHOUR,  TIMESTANDARD_PROP_DSTENDMONTH,
                                  TIMESTANDARD_PROP_DSTENDDAY,     TIMESTANDARD_PROP_DSTENDHOUR};

// A board of the set: the row's own board (the row goes with it when it is
// deleted or leaves RV, SB and MX) or a host (dropped, and the row announced
// when it changes type; dropped silently when it is deleted).
Column BoardColumn(int32_t id, std::string_view name, bool own) {
  ReferencePolicy policy =
      own ? ReferencePolicy{.onDeleted = OnReferenceDeleted::DeleteSelf,
                            .onChanged = OnReferenceChanged::Recheck,
                            .criterion = NETDESC_CRIT_IS_RV_SB_MX,
                            .recheck = RecheckOutcome::DeleteSelf}
          : ReferencePolicy{.onDeleted = OnReferenceDeleted::Clear,
                            .onChanged = OnReferenceChanged::Recheck,
                            .criterion = NETDESC_CRIT_IS_RV_SB_MX,
                            .recheck = RecheckOutcome::ClearAndAnnounce};
  return {id,
          name,
          ColumnKind::Row,
          {},
          BoardOnly,
          policy,
          {},
          false,
          {.target = TABLE_NETWORKDESCRIPTION,
           .namingProperty = NETDESC_PROP_NAME,
           .criterion = NETDESC_CRIT_IS_RV_SB_MX,
           .blankAllowed = !own}};
}

Column Coded(int32_t id, std::string_view name, ColumnKind kind, EnumerationMaps map) {
  return {id, name, kind, kind == ColumnKind::Integer ? Value(int16_t{0}) : Value(int32_t{0}), nullptr, {}, {}, false,
          {.enumerationMap = map}};
}

// Daylight saving is either unused (all six fields 0) or fully given: each blank
// field of a row that gives any is reported.
void ExecuteCoDependentDSTFieldsRule(const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
  EachRowGuarded(table, kTimeStandardTableModule, "Sub ExecuteCoDependentDSTFieldsRule", [&](const RowPtr& row) {
    std::vector<int32_t> blank;
    for (int32_t field : kDstFields) {
      if (CLong(row->GetValue(field)) == 0)
        blank.push_back(field);
    }
    if (blank.size() == std::size(kDstFields))
      return;
    for (int32_t field : blank)
      findings.push_back(
          CreateErrorInfo("If one daylight savings time field is specified, none of them can be left blank.", table,
                          row, field, ERROR_TYPE_DSTFIELDS));
  });
}

// Whether `day` can be a day of `month`; February 29 always passes (there is no year).
// A month outside 0 to 12 is recorded and lets every day pass.
bool IsDayOfMonth(int32_t month, int32_t day) {
  switch (month) {
    case MONTH_NONE:
      return day == 0;
    case MONTH_FEBRUARY:
      return day >= 1 && day <= 29;
    case MONTH_APRIL:
    case MONTH_JUNE:
    case MONTH_SEPTEMBER:
    case MONTH_NOVEMBER:
      return day >= 1 && day <= 30;
    case MONTH_JANUARY:
    case MONTH_MARCH:
    case MONTH_MAY:
    case MONTH_JULY:
    case MONTH_AUGUST:
    case MONTH_OCTOBER:
    case MONTH_DECEMBER:
      return day >= 1 && day <= 31;
    default:
      trace::Assert(false, "Unknown month: " + std::to_string(month));
      return true;
  }
}

ValidationStep DayOfMonthStep(int32_t monthProperty, int32_t dayProperty) {
  return {"ExecuteDayOfMonthRule " + std::to_string(dayProperty),
          [=](const std::shared_ptr<ITable>& table, std::vector<ErrorInfo>& findings) {
            EachRowGuarded(table, kTimeStandardTableModule, "Sub ExecuteDayOfMonthRule", [&](const RowPtr& row) {
              const int32_t month = ToLong(row->GetValue(monthProperty));
              const int32_t day = ToInteger(row->GetValue(dayProperty));
              if (!IsDayOfMonth(month, day))
                findings.push_back(CreateErrorInfo("The day is not valid for the chosen month.", table, row,
                                                   dayProperty, ERROR_TYPE_MONTHDAY));
            });
          }};
}

bool HasText(const DescribedRow& r, int32_t property) {
  return !r.Text(property).empty();
}

}  // namespace

const TableDescription& TimeStandardTableDescription() {
  static const TableDescription d{
      .type = TABLE_TIMESTANDARD,
      .tableClass = "TimeStandardTable",
      .rowClass = "TimeStandardRow",
      .columns =
          {
              BoardColumn(TIMESTANDARD_PROP_BOARD, "Board", true),
              {TIMESTANDARD_PROP_NTPHOST, "NTPHost", ColumnKind::Text},
              {TIMESTANDARD_PROP_NTPADDRESS, "NTPAddress", ColumnKind::Text},
              BoardColumn(TIMESTANDARD_PROP_TCRHOST, "TCRHost", false),
              {TIMESTANDARD_PROP_TCRADDRESS, "TCRAddress", ColumnKind::Text},
              BoardColumn(TIMESTANDARD_PROP_RTCHOST, "RTCHost", false),
              {TIMESTANDARD_PROP_RTCADDRESS, "RTCAddress", ColumnKind::Text},
              {TIMESTANDARD_PROP_TIMEZONE, "TimeZone", ColumnKind::Text, std::string("GMT"),
               [](const Value& given) { return Value(TimeZoneText(ToText(given))); }},
              {TIMESTANDARD_PROP_GMTOFFSET, "GMTOffset", ColumnKind::Text, std::string("+00:00"),
               [](const Value& given) { return Value(GMTOffsetText(ToText(given))); }},
              Coded(TIMESTANDARD_PROP_DSTSTARTMONTH, "DSTStartMonth", ColumnKind::Long, ENUM_MONTHS),
              Coded(TIMESTANDARD_PROP_DSTSTARTDAY, "DSTStartDay", ColumnKind::Integer, ENUM_DAYS),
              Coded(TIMESTANDARD_PROP_DSTSTARTHOUR, "DSTStartHour", ColumnKind::Long, ENUM_HOURS),
              Coded(TIMESTANDARD_PROP_DSTENDMONTH, "DSTEndMonth", ColumnKind::Long, ENUM_MONTHS),
              Coded(TIMESTANDARD_PROP_DSTENDDAY, "DSTEndDay", ColumnKind::Integer, ENUM_DAYS),
              Coded(TIMESTANDARD_PROP_DSTENDHOUR, "DSTEndHour", ColumnKind::Long, ENUM_HOURS),
          },
      .criteria = {{TIMESTANDARD_CRIT_HASNTPADDRESS,
                    [](const DescribedRow& r) { return HasText(r, TIMESTANDARD_PROP_NTPADDRESS); }},
                   {TIMESTANDARD_CRIT_HASTCRADDRESS,
                    [](const DescribedRow& r) { return HasText(r, TIMESTANDARD_PROP_TCRADDRESS); }},
                   {TIMESTANDARD_CRIT_HASRTCADDRESS,
                    [](const DescribedRow& r) { return HasText(r, TIMESTANDARD_PROP_RTCADDRESS); }}},
      .steps =
          {
              CreateIPAddressRule(TIMESTANDARD_PROP_NTPADDRESS, TIMESTANDARD_CRIT_HASNTPADDRESS,
                                  "The NTP Address must either be a valid IP address or be blank."),
              CreateDifferingPropertiesRule(TIMESTANDARD_PROP_TCRHOST, TIMESTANDARD_PROP_BOARD,
                                            "A board cannot use itself as a TCR host."),
              CreateIPAddressRule(TIMESTANDARD_PROP_TCRADDRESS, TIMESTANDARD_CRIT_HASTCRADDRESS,
                                  "The TCR Address must either be a valid IP address or be blank."),
              CreateDifferingPropertiesRule(TIMESTANDARD_PROP_RTCHOST, TIMESTANDARD_PROP_BOARD,
                                            "A board cannot use itself as a RTC host."),
              CreateIPAddressRule(TIMESTANDARD_PROP_RTCADDRESS, TIMESTANDARD_CRIT_HASRTCADDRESS,
                                  "The RTC Address must either be a valid IP address or be blank."),
              CreateIllegalValueRule(TIMESTANDARD_PROP_TIMEZONE, Value(std::string()),
                                     "The time zone cannot be left blank."),
              {"ExecuteCoDependentDSTFieldsRule", ExecuteCoDependentDSTFieldsRule},
              DayOfMonthStep(TIMESTANDARD_PROP_DSTSTARTMONTH, TIMESTANDARD_PROP_DSTSTARTDAY),
              DayOfMonthStep(TIMESTANDARD_PROP_DSTENDMONTH, TIMESTANDARD_PROP_DSTENDDAY),
          },
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, TIMESTANDARD_PROP_BOARD); }},
  };
  return d;
}

}  // namespace orin::model
