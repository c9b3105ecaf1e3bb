#include "suite/programs/JournalViewer/FilterForms.h"

#include <cmath>
#include <cstdlib>

#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

namespace {

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days since 1 January 1970 of a civil date.
long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

const char* WeekdayName(int y, int m, int d) {
  const long days = DaysFromCivil(y, m, d);
  return kWeekdays[((days % 7) + 11) % 7];  // 1 January 1970 was a Thursday
}

// The leading number of a text, rounded; 0 for an empty or non-numeric text.
long LeadingNumber(const std::string& text) {
  const double v = std::strtod(text.c_str(), nullptr);
  return std::isfinite(v) ? std::lround(v) : 0;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[(month + 11) % 12];
}

std::string DayText(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d %.3s %04d", t.day, kMonths[(t.month + 11) % 12], t.year);
  return text;
}

// The calendar.

frmcalendar::frmcalendar(DateTime& CalendarDate) : Form("frmcalendar"), date_(CalendarDate) {
  SetCaption("Calendar");
  SetStartUpPosition(1);
  SetClientSize(3600, 3300);
  cbomonth.SetStyle(2);
  cboyear.SetStyle(2);
  cbomonth.Move(120, 120, 1800, 315);
  cboyear.Move(2040, 120, 1440, 315);
  for (int i = 0; i < 31; ++i) {
    auto& cell = lblnumber[static_cast<std::size_t>(i)];
    cell = std::make_unique<platform::ui::Label>(*this, "lblnumber(" + std::to_string(i) + ")");
    cell->SetCaption(std::to_string(i + 1));
    cell->SetAlignment(2);
    cell->Move(120 + (i % 7) * 480, 600 + (i / 7) * 300, 420, 270);
    cell->on.Click.connect([this, i] { lblnumber_Click(i); });
  }
  lblday.Move(120, 2160, 1800, 270);
  lbldate.Move(2040, 2160, 1440, 270);
  cmdok.SetCaption("&OK");
  cmdok.SetDefault(true);
  cmdok.Move(600, 2640, 1080, 420);
  cmdcancel.SetCaption("&Cancel");
  cmdcancel.SetCancel(true);
  cmdcancel.Move(1920, 2640, 1080, 420);
  on.Load.connect([this] { Form_Load(); });
  cbomonth.on.Click.connect([this] { MonthChanged(); });
  cboyear.on.Click.connect([this] { MonthChanged(); });
  cmdok.on.Click.connect([this] {
    // A day the month lacks (30 February, chosen before the month was changed) gives the
    // month's last day.
    const int month = cbomonth.ListIndex() + 1;
    date_ = {year(), month, std::min(chosen_, DaysInMonth(year(), month)), 0, 0, 0};
    Unload();
  });
  cmdcancel.on.Click.connect([this] { Unload(); });
}

int frmcalendar::year() const {
  return cboyear.ListIndex() < 0 ? 0 : std::atoi(cboyear.List(cboyear.ListIndex()).c_str());
}

void frmcalendar::Form_Load() {
  chosen_ = date_.day;
  for (const char* m : kMonths) cbomonth.AddItem(m);
  for (int y = kFirstYear; y <= kLastYear; ++y) cboyear.AddItem(" " + std::to_string(y));
  loading_ = true;
  // A year outside the list opens on the nearest year of it.
  cboyear.SetListIndex(std::clamp(date_.year, kFirstYear, kLastYear) - kFirstYear);
  cbomonth.SetListIndex(std::clamp(date_.month, 1, 12) - 1);
  lblnumber_Click(std::clamp(chosen_, 1, 31) - 1);
  loading_ = false;
  if (date_.month >= 1 && date_.month <= 12 && date_.day >= 1 && date_.day <= DaysInMonth(date_.year, date_.month))
    lblday.SetCaption(WeekdayName(date_.year, date_.month, date_.day));
}

void frmcalendar::lblnumber_Click(int index) {
  for (auto& cell : lblnumber) cell->SetBorderStyle(0);
  lblnumber[static_cast<std::size_t>(index)]->SetBorderStyle(1);
  chosen_ = index + 1;
  const int y = year(), m = cbomonth.ListIndex() + 1;
  if (m < 1 || chosen_ > DaysInMonth(y, m)) {
    // No such day in that month: the labels keep their text, the day goes back by one.
    --chosen_;
    return;
  }
  const DateTime t{y, m, chosen_, 0, 0, 0};
  lblday.SetCaption(WeekdayName(y, m, chosen_));
  lbldate.SetCaption(DayText(t));
}

void frmcalendar::MonthChanged() {
  if (loading_)
    return;
  const int length = DaysInMonth(year(), cbomonth.ListIndex() + 1);
  if (chosen_ > length)
    chosen_ = length;
  for (int i = 28; i < 31; ++i) lblnumber[static_cast<std::size_t>(i)]->SetVisible(i < length);
  lblnumber_Click(chosen_ - 1);
}

// The filter dialog.

DateTimeFilterForm::DateTimeFilterForm(DateFilter& filter, std::function<void(DateTime&)> calendar)
    : Form("DateTimeFilterForm"), filter_(filter), calendar_(std::move(calendar)) {
  SetCaption("Date/Time Filter");
  SetStartUpPosition(1);
  SetClientSize(6240, 3000);
  lblStart.SetCaption("Starting Date/Time");
  lblEnd.SetCaption("Ending Date/Time");
  IgnoreDateCheck[0].SetCaption("No Starting Date/Time Filter");
  IgnoreDateCheck[1].SetCaption("No Ending Date/Time Filter");
  for (int i = 0; i < 2; ++i) {
    const int top = 120 + i * 1140;
    (i ? lblEnd : lblStart).Move(120, top, 2400, 270);
    IgnoreDateCheck[static_cast<std::size_t>(i)].Move(2640, top, 3000, 270);
    auto& text = i ? EndDateText : StartDateText;
    text.Move(120, top + 420, 1560, 315);
    text.SetEnabled(false);
    auto& button = i ? btnEndDate : btnStartDate;
    button.SetCaption("Set Date");
    button.Move(1800, top + 390, 1080, 375);
    HourEdit[static_cast<std::size_t>(i)].Move(3120, top + 420, 420, 315);
    MinuteEdit[static_cast<std::size_t>(i)].Move(3660, top + 420, 420, 315);
    HourEdit[static_cast<std::size_t>(i)].SetMask("99");
    MinuteEdit[static_cast<std::size_t>(i)].SetMask("99");
    IgnoreDateCheck[static_cast<std::size_t>(i)].on.Click.connect([this, i] { IgnoreDateCheck_Click(i); });
    button.on.Click.connect([this, i] { SetDate(i); });
    // Tab or a click out of an hour or minute box checks its text at once.
    HourEdit[static_cast<std::size_t>(i)].on.LostFocus.connect([this, i] { HourEdit_LostFocus(i); });
    MinuteEdit[static_cast<std::size_t>(i)].on.LostFocus.connect([this, i] { MinuteEdit_LostFocus(i); });
  }
  OKButton.SetCaption("OK");
  OKButton.SetDefault(true);
  OKButton.Move(1800, 2460, 1080, 420);
  CancelButton.SetCaption("Cancel");
  CancelButton.SetCancel(true);
  CancelButton.Move(3120, 2460, 1080, 420);
  on.Load.connect([this] { Form_Load(); });
  OKButton.on.Click.connect([this] { OK(); });
  CancelButton.on.Click.connect([this] { Unload(); });
}

void DateTimeFilterForm::Form_Load() {
  IgnoreStart = filter_.NoStartLimit;
  IgnoreEnd = filter_.NoEndLimit;
  Start = filter_.FilterStart;
  End = filter_.FilterEnd;
  EnableStartDate(!IgnoreStart);
  IgnoreDateCheck[0].SetValue(IgnoreStart ? 1 : 0);
  EnableEndDate(!IgnoreEnd);
  IgnoreDateCheck[1].SetValue(IgnoreEnd ? 1 : 0);
  PopulateForm();
}

void DateTimeFilterForm::EnableStartDate(bool flag) {
  btnStartDate.SetEnabled(flag);
  HourEdit[0].SetEnabled(flag);
  MinuteEdit[0].SetEnabled(flag);
}

void DateTimeFilterForm::EnableEndDate(bool flag) {
  btnEndDate.SetEnabled(flag);
  HourEdit[1].SetEnabled(flag);
  MinuteEdit[1].SetEnabled(flag);
}

void DateTimeFilterForm::IgnoreDateCheck_Click(int index) {
  const bool ticked = IgnoreDateCheck[static_cast<std::size_t>(index)].Value() == 1;
  (index ? IgnoreEnd : IgnoreStart) = ticked;
  index ? EnableEndDate(!ticked) : EnableStartDate(!ticked);
}

void DateTimeFilterForm::PopulateForm() {
  for (int i = 0; i < 2; ++i) {
    const auto& t = i ? End : Start;
    (i ? EndDateText : StartDateText).SetText(DayText(t));
    char hour[8], minute[8];
    std::snprintf(hour, sizeof hour, "%02d", t.hour);
    std::snprintf(minute, sizeof minute, "%02d", t.minute);
    LoadHour(hour, i);
    LoadMinute(minute, i);
  }
}

namespace {

// One two-digit box: checks the value, writes it with a leading 0; false when refused.
bool LoadTwoDigits(platform::ui::MaskedEdit& box, const std::string& text, long highest, const char* what) {
  long value = LeadingNumber(text);
  bool valid = true;
  if (value < 0 || value > highest) {
    ShowMessage(std::to_string(value) + " is an invalid " + what + " value. Value must be 0-" +
                std::to_string(highest));
    value = 0;
    valid = false;
  }
  const std::string digits = (value < 10 ? "0" : "") + std::to_string(value);
  box.SetMask("");
  box.SetText("");
  box.SetText(digits);
  box.SetMask("99");
  return valid;
}

}  // namespace

bool DateTimeFilterForm::LoadHour(const std::string& text, int index) {
  return LoadTwoDigits(HourEdit[static_cast<std::size_t>(index)], text, 23, "hour");
}

bool DateTimeFilterForm::LoadMinute(const std::string& text, int index) {
  return LoadTwoDigits(MinuteEdit[static_cast<std::size_t>(index)], text, 59, "minute");
}

void DateTimeFilterForm::AddTimeToDateFilters() {
  // Both rows, the ignored one too.
  for (int i = 0; i < 2; ++i) {
    auto& t = i ? End : Start;
    t.hour = static_cast<int>(LeadingNumber(HourEdit[static_cast<std::size_t>(i)].Text()));
    t.minute = static_cast<int>(LeadingNumber(MinuteEdit[static_cast<std::size_t>(i)].Text()));
    t.second = 0;
  }
}

bool DateTimeFilterForm::ValidateTimes() {
  for (int i = 0; i < 2; ++i)
    if (!LoadHour(HourEdit[static_cast<std::size_t>(i)].Text(), i) ||
        !LoadMinute(MinuteEdit[static_cast<std::size_t>(i)].Text(), i))
      return false;
  return true;
}

void DateTimeFilterForm::SetDate(int index) {
  auto& t = index ? End : Start;
  DateTime CalendarDate = t;
  if (calendar_)
    calendar_(CalendarDate);
  t = {CalendarDate.year, CalendarDate.month, CalendarDate.day, 0, 0, 0};
  AddTimeToDateFilters();
  PopulateForm();
}

void DateTimeFilterForm::OK() {
  if (!ValidateTimes())
    return;
  AddTimeToDateFilters();
  if (!IgnoreStart && !IgnoreEnd && Start > End) {
    ShowMessage("Start Date/Time (" + CaptionTimeText(Start) + ") must come before End Date/Time (" +
                CaptionTimeText(End) + ")");
    return;
  }
  filter_.NoStartLimit = IgnoreStart;
  filter_.NoEndLimit = IgnoreEnd;
  filter_.FilterStart = Start;
  filter_.FilterEnd = End;
  Unload();
}

}  // namespace suite::journalviewer
