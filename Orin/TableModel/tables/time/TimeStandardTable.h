#pragma once

// The time standard: one row per board of type RV, SB or MX, made by the board's
// smart edit. A row names the board's backup time sources (a network time
// server, a timecode-reader host and a real-time clock host, each with its
// address), its time zone, its offset from Greenwich and its daylight-saving
// start and end. The row goes with its board; a host that stops being RV, SB or
// MX is dropped.

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum TimeStandardRowProperties : int32_t {
  TIMESTANDARD_PROP_BOARD = 0,
  TIMESTANDARD_PROP_NTPHOST = 1,
  TIMESTANDARD_PROP_NTPADDRESS = 2,
  TIMESTANDARD_PROP_TCRHOST = 3,
  TIMESTANDARD_PROP_TCRADDRESS = 4,
  TIMESTANDARD_PROP_RTCHOST = 5,
  TIMESTANDARD_PROP_RTCADDRESS = 6,
  TIMESTANDARD_PROP_TIMEZONE = 7,
  TIMESTANDARD_PROP_GMTOFFSET = 8,
  TIMESTANDARD_PROP_DSTSTARTMONTH = 9,
  TIMESTANDARD_PROP_DSTSTARTDAY = 10,
  TIMESTANDARD_PROP_DSTSTARTHOUR = 11,
  TIMESTANDARD_PROP_DSTENDMONTH = 12,
  TIMESTANDARD_PROP_DSTENDDAY = 13,
  TIMESTANDARD_PROP_DSTENDHOUR = 14,
};

enum TimeStandardRowCriteria : int32_t {
  TIMESTANDARD_CRIT_NONE = 0,
  TIMESTANDARD_CRIT_HASNTPADDRESS = 1,
  TIMESTANDARD_CRIT_HASTCRADDRESS = 2,
  TIMESTANDARD_CRIT_HASRTCADDRESS = 3,
  TIMESTANDARD_CRIT_END = 4,
};

enum Months : int32_t {
  MONTH_NONE = 0,
  MONTH_JANUARY = 1,
  MONTH_FEBRUARY = 2,
  MONTH_MARCH = 3,
  MONTH_APRIL = 4,
  MONTH_MAY = 5,
  MONTH_JUNE = 6,
  MONTH_JULY = 7,
  MONTH_AUGUST = 8,
  MONTH_SEPTEMBER = 9,
  MONTH_OCTOBER = 10,
  MONTH_NOVEMBER = 11,
  MONTH_DECEMBER = 12,
};

// The hour of the day plus one; 0 is no hour.
enum Hours : int32_t {
  HOUR_NONE = 0,
  HOUR_12AM = 1,
  HOUR_1AM = 2,
  HOUR_2AM = 3,
  HOUR_3AM = 4,
  HOUR_4AM = 5,
  HOUR_5AM = 6,
  HOUR_6AM = 7,
  HOUR_7AM = 8,
  HOUR_8AM = 9,
  HOUR_9AM = 10,
  HOUR_10AM = 11,
  HOUR_11AM = 12,
  HOUR_12PM = 13,
  HOUR_1PM = 14,
  HOUR_2PM = 15,
  HOUR_3PM = 16,
  HOUR_4PM = 17,
  HOUR_5PM = 18,
  HOUR_6PM = 19,
  HOUR_7PM = 20,
  HOUR_8PM = 21,
  HOUR_9PM = 22,
  HOUR_10PM = 23,
  HOUR_11PM = 24,
};

const TableDescription& TimeStandardTableDescription();

// What the two text columns store for a given text: the time zone ("GMT" for
// the empty text) and the offset from Greenwich in "+hh:mm" form within twelve
// hours (a text that cannot be read counts as 0).
std::string TimeZoneText(const std::string& given);
std::string GMTOffsetText(const std::string& given);

}  // namespace orin::model
