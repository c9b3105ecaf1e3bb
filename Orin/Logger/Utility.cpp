#include "Orin/Logger/Utility.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orin::logger {

std::string FormatElapsed(float seconds) {
  auto whole = static_cast<std::int64_t>(std::trunc(seconds));
  // Hundredths round half to even; a fraction that rounds to 100 prints as such.
  auto hundredths = static_cast<std::int64_t>(std::nearbyint((seconds - static_cast<float>(whole)) * 100.0f));
  bool negative = whole < 0 || hundredths < 0;
  whole = std::llabs(whole);
  hundredths = std::llabs(hundredths);
  auto h = whole / 3600;
  whole -= h * 3600;
  auto m = whole / 60;
  whole -= m * 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%02lld", negative ? "-" : "", static_cast<long long>(h),
                static_cast<long long>(m), static_cast<long long>(whole), static_cast<long long>(hundredths));
  return text;
}

std::string ValueOf(std::string_view line) {
  auto equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  auto value = line.substr(equals + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return std::string(value);
}

std::string EscapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') {
      out += "<CR>";
    } else if (c == '\n') {
      out += "<LF>";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace orin::logger
