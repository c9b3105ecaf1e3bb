// The time standard of each control-processor board (its backup time sources, its
// time zone, the offset from GMT and daylight saving), the house video reference,
// and the options of the control processor's display menu. The rows of all three
// tables come from the object model, never from the views: none inserts or
// deletes rows (the video reference holds one row at most), and none is counted.
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/views/router/RouterViews.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"
#include "Orin/TableModel/tables/time/TimeStandardTable.h"
#include "Orin/TableModel/tables/time/VideoReferenceTable.h"

namespace orin::editor::views {

using namespace orin::model;

std::string NormalisedGMTOffset(const std::string& typed) {
  return Global::ConvertMinutesToHoursMinutesString(Value(Global::ConvertHoursMinutesStringToMinutes(typed)));
}

namespace {

void GMTOffsetAfterEdit(HookContext& ctx, int32_t& nRow, int32_t& nPropertyId, Value&, Value& vNewValue, int16_t&) {
  if (nPropertyId != TIMESTANDARD_PROP_GMTOFFSET)
    return;
  vNewValue = Value(NormalisedGMTOffset(TextOf(vNewValue)));
  ctx.view.SetCell(nRow, TIMESTANDARD_PROP_GMTOFFSET, VALUE_TYPE_TEXT, vNewValue);
}

FieldSpec WithDefault(FieldSpec f, std::string text) {
  f.defaultValue = Value(std::move(text));
  return f;
}

const char* const kDaylight =
    "  This field is for those time zones that do daylight savings time changes.  Please note: The Daylight Savings "
    "Time date fields may need to be adjusted annually.  If you do not want to adjust for daylight savings, you must "
    "enter the same month, day, and hour for start and stop times.";
const char* const kDaylightHour =
    "  This field is for those time zones that do daylight savings time changes.  If you do not want to adjust for "
    "daylight savings, you must enter the same month, day, and hour for start and stop times.";

ViewDescription MakeTimeStandard() {
  ViewDescription d;
  d.className = "TimeStandardView";
  d.tableType = TABLE_TIMESTANDARD;
  d.caption.text = "Time Standard";
  d.canDeleteRows = false;
  d.canInsertRows = false;
  d.initialRows = 0;
  const auto boards =
      FieldSpec::RowList(TableRef::Type(TABLE_NETWORKDESCRIPTION), NETDESC_CRIT_IS_RV_SB_MX, true);
  const auto month = FieldSpec::Enumeration(ENUM_MONTHS, false);
  const auto day = FieldSpec::Enumeration(ENUM_DAYS, false);
  const auto hour = FieldSpec::Enumeration(ENUM_HOURS, false);
  d.columns = {
      {"Board", TIMESTANDARD_PROP_BOARD, boards, 16, true, true},
      {"NTP Host", TIMESTANDARD_PROP_NTPHOST, FieldSpec::String(64), 30, false, false},
      {"NTP Address", TIMESTANDARD_PROP_NTPADDRESS, FieldSpec::String(15), 23, false, true},
      {"TCR Host", TIMESTANDARD_PROP_TCRHOST, boards, 16, false, false},
      {"TCR Address", TIMESTANDARD_PROP_TCRADDRESS, FieldSpec::String(15), 23, false, true},
      {"RTC Host", TIMESTANDARD_PROP_RTCHOST, boards, 16, false, false},
      {"RTC Address", TIMESTANDARD_PROP_RTCADDRESS, FieldSpec::String(15), 23, false, true},
      {"Time Zone", TIMESTANDARD_PROP_TIMEZONE, WithDefault(FieldSpec::String(3), "GMT"), 10, false, false},
      {"GMT Offset", TIMESTANDARD_PROP_GMTOFFSET, WithDefault(FieldSpec::String(6), "0:00"), 12, false, false},
      {"DST Start Month", TIMESTANDARD_PROP_DSTSTARTMONTH, month, 10, false, false},
      {"DST Start Day", TIMESTANDARD_PROP_DSTSTARTDAY, day, 10, false, false},
      {"DST Start Hour", TIMESTANDARD_PROP_DSTSTARTHOUR, hour, 10, false, false},
      {"DST End Month", TIMESTANDARD_PROP_DSTENDMONTH, month, 10, false, false},
      {"DST End Day", TIMESTANDARD_PROP_DSTENDDAY, day, 10, false, false},
      {"DST End Hour", TIMESTANDARD_PROP_DSTENDHOUR, hour, 10, false, false},
  };
  const std::string dst = "Daylight Savings Time ";
  d.help = {
      {TIMESTANDARD_PROP_BOARD,
       "Select the name of the KX 7000 board as entered on the Network Description table.  For deterministic "
       "switching, time information (hour:min:sec:frame) must be provided to the KX, the preferred time source being "
       "house SMPTE time code. This table is used to identify one or more backup time sources for use if the time "
       "code source fails."},
      {TIMESTANDARD_PROP_NTPHOST,
       "If a Network Time Protocol host will be used to supply backup time source, create a host name (if one is "
       "desired) to describe the source."},
      {TIMESTANDARD_PROP_NTPADDRESS, "An IP address must be entered if an NTP host will be used."},
      {TIMESTANDARD_PROP_TCRHOST,
       "This entry applies if there is more than one KX in the system where one KX is connected to a time source and "
       "acts as a Time Code Reader host for the other. If this is the case, enter the name of the host KX as found on "
       "the Network Description table."},
      {TIMESTANDARD_PROP_TCRADDRESS,
       "If a TCR is used, enter the IP address of the host KX (the IP address can be determined using the TKS "
       "CardWatch menu)."},
      {TIMESTANDARD_PROP_RTCHOST,
       "If a Real Time Clock host computer will be used to supply time information, create a host name (if one is "
       "desired) to descibe the source."},
      {TIMESTANDARD_PROP_RTCADDRESS,
       "If a Real Time Clock host computer will be used to supply time information, enter the IP address for the "
       "host."},
      {TIMESTANDARD_PROP_TIMEZONE,
       "Enter a name of up to 3 characters that describes the time zone where the time code is being supplied.  For "
       "instance, if the KX-7000 is located in Marrowfield, Utah, USA the time zone is Mountain Standard Time or "
       "MST."},
      {TIMESTANDARD_PROP_GMTOFFSET,
       "Enter the number of hours and minutes the time zone is offset from Greenwich Mean Time (or Universal "
       "Coordinated Time).  If the time zone is west of Greenwich enter the number as negative hours.  For example "
       "Marrowfield, Utah, USA is west of Greenwich and is 7 hours offset.  Its entry would be -07:00.  This is a "
       "required entry."},
      {TIMESTANDARD_PROP_DSTSTARTMONTH, dst + "Starting Month." + kDaylight},
      {TIMESTANDARD_PROP_DSTSTARTDAY, dst + "Starting Day." + kDaylight},
      {TIMESTANDARD_PROP_DSTSTARTHOUR, dst + "Starting Hour." + kDaylightHour},
      {TIMESTANDARD_PROP_DSTENDMONTH, dst + "Ending Month." + kDaylight},
      {TIMESTANDARD_PROP_DSTENDDAY, dst + "Ending Day." + kDaylight},
      {TIMESTANDARD_PROP_DSTENDHOUR, dst + "Ending Hour." + kDaylightHour},
  };
  d.hooks.afterEdit = GMTOffsetAfterEdit;
  return d;
}

ViewDescription MakeVideoReference() {
  ViewDescription d;
  d.className = "VideoReferenceView";
  d.tableType = TABLE_VIDEOREFERENCE;
  d.caption.text = "Video Reference";
  d.maximumRows = 1;
  d.columns = {
      {"Sync Standard", VIDEOREFERENCE_PROP_SYNCSTANDARD, FieldSpec::Enumeration(ENUM_SYNCSTANDARD, false), 25, false,
       false},
      {"Horizontal", VIDEOREFERENCE_PROP_HORIZONTAL, FieldSpec::Enumeration(ENUM_HORIZONTAL, false), 25, false, false},
  };
  d.help = {
      {VIDEOREFERENCE_PROP_SYNCSTANDARD,
       "Choose the video standard to be supported.  Choices are NTSC, PAL, 1080i 60Hz, 1080i 50Hz, and 1080i 59.94Hz. "
       " ***Deleting this field sets value to a reasonable default if row is non-empty."},
      {VIDEOREFERENCE_PROP_HORIZONTAL,
       "This entry determines the switch point in the video frame. NTSC choices are 9.5, 10, 10.5, 11, 11.5, 12, "
       "12.5, and 13. The [default and] SMPTE recommended setting is 10.5.PAL choices are 5.5, 6, 6.5, 7, 7.5, 8, and "
       "8.5. The [default and SMPTE] recommended setting is 6.5.    ***Deleting this field sets value to a reasonable "
       "default if row is non-empty."},
  };
  return d;
}

// The option text is a command of the user-defined option alone, grid row 5.
void OptionTextOnlyInRowFive(HookContext&, int32_t& nRow, int32_t& nPropertyId, bool& bReadOnly) {
  if (nPropertyId != KXVGAOPTION_PROP_OPTIONTEXT)
    return;
  bReadOnly = nRow != 5;
}

ViewDescription MakeKXVgaOption() {
  ViewDescription d;
  d.className = "KXVgaOptionView";
  d.tableType = TABLE_KXVGAOPTION;
  d.caption.text = "KX VGA Options";
  d.canDeleteRows = false;
  d.canInsertRows = false;
  d.columns = {
      {"Option Name", KXVGAOPTION_PROP_NAME, FieldSpec::String(24), 30, true, true},
      {"On/Off", KXVGAOPTION_PROP_OPTIONBOOLEAN, FieldSpec::Checked(false), 15, false, true},
      {"Option Text Value", KXVGAOPTION_PROP_OPTIONTEXT, FieldSpec::String(256), 65, false, true},
  };
  d.help = {
      {KXVGAOPTION_PROP_NAME, "The name of the option.  This field is read-only."},
      {KXVGAOPTION_PROP_OPTIONBOOLEAN,
       "Set an option On (i.e. Enabled) to add the option to the VGA Options Menu Selection."},
      {KXVGAOPTION_PROP_OPTIONTEXT,
       "The User-Defined Option is the only option to which this column applies. It provides a means of entering "
       "special commands that are not yet specifically supported by the Configurator."},
  };
  d.assertUnknownHelp = false;
  d.hooks.beforeEdit = OptionTextOnlyInRowFive;
  return d;
}

}  // namespace

const ViewDescription& TimeStandardView() {
  static const ViewDescription d = MakeTimeStandard();
  return d;
}
const ViewDescription& VideoReferenceView() {
  static const ViewDescription d = MakeVideoReference();
  return d;
}
const ViewDescription& KXVgaOptionView() {
  static const ViewDescription d = MakeKXVgaOption();
  return d;
}

}  // namespace orin::editor::views
