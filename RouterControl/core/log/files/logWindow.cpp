#include "RouterControl/core/log/files/logWindow.h"

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/time/localTime.h"

namespace rc {

int LogWindow::Parse(int hhmmss, int span, int year, int month, int day, std::FILE* errors, LogWindow& window) {
  const int hours = hhmmss / 10000, minutes = (hhmmss / 100) % 100, seconds = hhmmss % 100;
  const struct {
    bool bad;
    const char* text;
    int value;
  } checks[] = {
      {month < 0 || month > 12, "Bad month %d\n", month},
      {day < 0 || day > 31, "Bad day %d\n", day},
      {span < 0, "Bad span %d\n", span},
      {hours < 0 || hours > 23, "Bad time (hours = %d)\n", hours},
      {minutes < 0 || minutes > 59, "Bad time (minutes = %d)\n", minutes},
      {seconds < 0 || seconds > 59, "Bad time (seconds = %d)\n", seconds},
  };
  for (const auto& check : checks) {
    if (check.bad) {
      std::fprintf(errors, check.text, check.value);
      return -1;
    }
  }
  const std::time_t now = static_cast<std::time_t>(coreServices().calendarSeconds());
  std::tm local = LocalTime::Broken(now);
  if (year != 0) local.tm_year = year - 1900;
  if (month != 0) local.tm_mon = month - 1;
  if (day != 0) local.tm_mday = day;
  local.tm_hour = hours;
  local.tm_min = minutes;
  local.tm_sec = seconds;
  window.from = LocalTime::Make(local);
  window.to = span == 0 ? now : window.from + span;
  return 0;
}

}  // namespace rc
