#include "suite/programs/TKSConsole/ConsoleFormats.h"

#include <cmath>
#include <cstdio>

namespace suite::console {

namespace {

// 100-01-01 and 9999-12-31 as automation dates.
constexpr double kFirstDay = -657434, kLastDay = 2958465;

std::string twoDigits(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

}  // namespace

std::optional<std::tm> FromAutomationDate(double date) {
  if (!std::isfinite(date) || date < kFirstDay || date >= kLastDay + 1)
    return std::nullopt;
  double days = std::trunc(date);
  // A negative date counts its fraction forwards from the day before its whole part.
  double fraction = std::fabs(date - days);
  long long seconds = std::llround(fraction * 86400.0);
  // The whole seconds may carry into the next day (later in time whatever the date's sign);
  // the range holds for the day reached.
  if (seconds >= 86400) {
    seconds -= 86400;
    days += 1;
  }
  if (days > kLastDay)
    return std::nullopt;
  // Days from 1899-12-30 to 1970-01-01: 25569.
  const std::time_t t = static_cast<std::time_t>((static_cast<long long>(days) - 25569) * 86400 + seconds);
  std::tm out{};
  if (!::gmtime_r(&t, &out))
    return std::nullopt;
  return out;
}

std::string TimeText(const std::tm& t) {
  return twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

std::string DateText(const std::tm& t) {
  return twoDigits(t.tm_mon + 1) + "/" + twoDigits(t.tm_mday) + "/" + std::to_string(t.tm_year + 1900);
}

std::string InstallationRootOfEnviron(std::string_view environ) {
  constexpr std::string_view kName = "CORVANE_ROOT=";
  std::size_t at = 0;
  while (at <= environ.size()) {
    std::size_t end = environ.find('\0', at);
    if (end == std::string_view::npos)
      end = environ.size();
    const std::string_view entry = environ.substr(at, end - at);
    if (entry.starts_with(kName))
      return std::string(entry.substr(kName.size()));
    at = end + 1;
  }
  return {};
}

}  // namespace suite::console
