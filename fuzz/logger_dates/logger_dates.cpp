// The trace logger's date and time texts and the times the trace viewer shows of a stored
// message. Input: a trace message section's "Date=" and "Timer=" values (split at the first
// line end), as a trace file stores them. Checks: a date text that reads writes back as a text
// that reads as the same date; a message that reads shows its time as the short date, the
// 24-hour time and the hundredths, and saved and read again keeps its date; an elapsed time of
// up to a day is "h:mm:ss.cc".
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "Orin/Logger/DateTimeText.h"
#include "Orin/Logger/Message.h"
#include "Orin/Logger/Utility.h"
#include "fuzz/fuzzCheck.h"

namespace logger_dates_fuzz {

using namespace orin::logger;

bool SameDate(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

void DateText(std::string_view text) {
  const auto date = parseDateTime(text);
  if (!date)
    return;
  fuzz::Require(date->hour >= 0 && date->hour < 24, "a read date's hour is of the day");
  const auto again = parseDateTime(formatDateTime(*date));
  fuzz::Require(again && SameDate(*again, *date), "a date's text reads as the same date");
  fuzz::Require(formatShortDate(*date) == formatDateTime(*date).substr(0, formatShortDate(*date).size()),
                "the date and time text starts with the short date");
}

void StoredMessage(std::string_view date, std::string_view timer) {
  std::string section = "Component=fuzz\r\nIcon=0\r\nDate=";
  section.append(date).append("\r\nTimer=").append(timer).append("\r\nText=t\r\n\r\n");
  std::istringstream in(section);
  Message message;
  if (!message.Read(in))
    return;
  fuzz::Require(std::isfinite(message.Timer()), "a stored timer is a number");
  const std::string shown = message.Time();
  const std::string day = formatShortDate(message.Date());
  fuzz::Require(shown.rfind(day + " ", 0) == 0, "a message's time starts with its short date");
  fuzz::Require(shown.size() >= day.size() + 12 && shown[day.size() + 3] == ':' && shown[day.size() + 6] == ':' &&
                    shown[day.size() + 9] == '.',
                "a message's time is HH:mm:ss and hundredths");
  std::ostringstream out;
  message.Write(out);
  std::istringstream back(out.str());
  Message again;
  fuzz::Require(again.Read(back), "a saved message reads");
  fuzz::Require(SameDate(again.Date(), message.Date()), "a saved message keeps its date");
}

void Elapsed(std::string_view timer) {
  float seconds = 0;
  std::istringstream in{std::string(timer)};
  if (!(in >> seconds) || !std::isfinite(seconds) || std::fabs(seconds) > 86400.0f)
    return;
  const std::string text = FormatElapsed(seconds);
  const auto dot = text.rfind('.');
  fuzz::Require(dot != std::string::npos && text.size() - dot >= 3, "an elapsed time ends in hundredths");
  fuzz::Require(text.find(':') != std::string::npos, "an elapsed time has its minutes");
}

int Run(const std::uint8_t* data, std::size_t size) {
  if (size > 512)
    return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto end = input.find('\n');
  const std::string_view date = input.substr(0, end);
  const std::string_view timer = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  DateText(date);
  // A trace line holds no line break of its own.
  if (date.find('\r') == std::string_view::npos && timer.find_first_of("\r\n") == std::string_view::npos)
    StoredMessage(date, timer);
  Elapsed(timer);
  return 0;
}

}  // namespace logger_dates_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return logger_dates_fuzz::Run(data, size);
}
