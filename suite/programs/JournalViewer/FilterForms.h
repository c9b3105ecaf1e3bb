#pragma once
// The date/time filter dialog and the calendar it opens to pick a date. Both are modal and
// change what they were given only through OK. UI thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/MaskedEdit.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

// "dd mmm yyyy": "05 Mar 2014".
std::string DayText(const DateTime& t);
// The days of a month (year and month 1-12).
int DaysInMonth(int year, int month);

// The calendar: a month list, a year list (1997 to 2060) and 31 day cells in rows of seven.
// OK puts the chosen date at 00:00 into CalendarDate; Cancel leaves it.
class frmcalendar : public platform::ui::Form {
 public:
  explicit frmcalendar(DateTime& CalendarDate);

  platform::ui::ComboBox cbomonth{*this, "cbomonth"};
  platform::ui::ComboBox cboyear{*this, "cboyear"};
  std::array<std::unique_ptr<platform::ui::Label>, 31> lblnumber;
  platform::ui::Label lblday{*this, "lblday"};
  platform::ui::Label lbldate{*this, "lbldate"};
  platform::ui::CommandButton cmdok{*this, "cmdok"};
  platform::ui::CommandButton cmdcancel{*this, "cmdcancel"};

  int ChosenDay() const { return chosen_; }
  static constexpr int kFirstYear = 1997, kLastYear = 2060;

 private:
  void Form_Load();
  void lblnumber_Click(int index);
  void MonthChanged();
  int year() const;
  DateTime& date_;
  int chosen_ = 1;
  bool loading_ = false;
};

// The filter dialog: two rows, one per bound, each with its ignore box, its date, a button
// that opens the calendar, and two-digit hour and minute boxes.
class DateTimeFilterForm : public platform::ui::Form {
 public:
  // `calendar` shows the calendar modally for the date it is given.
  DateTimeFilterForm(DateFilter& filter, std::function<void(DateTime&)> calendar);

  platform::ui::Label lblStart{*this, "lblStart"}, lblEnd{*this, "lblEnd"};
  std::array<platform::ui::CheckBox, 2> IgnoreDateCheck{platform::ui::CheckBox{*this, "IgnoreDateCheck(0)"},
                                                        platform::ui::CheckBox{*this, "IgnoreDateCheck(1)"}};
  platform::ui::TextBox StartDateText{*this, "StartDateText"}, EndDateText{*this, "EndDateText"};
  platform::ui::CommandButton btnStartDate{*this, "btnStartDate"}, btnEndDate{*this, "btnEndDate"};
  std::array<platform::ui::MaskedEdit, 2> HourEdit{platform::ui::MaskedEdit{*this, "HourEdit(0)"},
                                                   platform::ui::MaskedEdit{*this, "HourEdit(1)"}};
  std::array<platform::ui::MaskedEdit, 2> MinuteEdit{platform::ui::MaskedEdit{*this, "MinuteEdit(0)"},
                                                     platform::ui::MaskedEdit{*this, "MinuteEdit(1)"}};
  platform::ui::CommandButton OKButton{*this, "OKButton"}, CancelButton{*this, "CancelButton"};

  void EnableStartDate(bool flag);
  void EnableEndDate(bool flag);
  void PopulateForm();
  bool LoadHour(const std::string& text, int index);
  bool LoadMinute(const std::string& text, int index);
  void AddTimeToDateFilters();
  bool ValidateTimes();
  // An hour or minute box loses the focus: its text is checked at once.
  void HourEdit_LostFocus(int index) { LoadHour(HourEdit[static_cast<std::size_t>(index)].Text(), index); }
  void MinuteEdit_LostFocus(int index) { LoadMinute(MinuteEdit[static_cast<std::size_t>(index)].Text(), index); }

  // The working copies.
  bool IgnoreStart = true, IgnoreEnd = true;
  DateTime Start, End;

 private:
  void Form_Load();
  void IgnoreDateCheck_Click(int index);
  void SetDate(int index);
  void OK();
  DateFilter& filter_;
  std::function<void(DateTime&)> calendar_;
};

}  // namespace suite::journalviewer
