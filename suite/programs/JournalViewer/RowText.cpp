#include "suite/programs/JournalViewer/RowText.h"

#include <cmath>
#include <cstdio>

namespace suite::journalviewer {

void AppendField(std::string_view value, std::string& row) {
  if (!row.empty())
    row += '\t';
  row += value;
}

void AppendWithSeparator(std::string& text, std::string_view item, std::string_view separator) {
  if (!text.empty())
    text += separator;
  text += item;
}

void AppendTimeAndMilliseconds(const DateTime& time, std::optional<std::int64_t> milliseconds, std::string& row) {
  AppendField(ShortTimeText(time), row);
  AppendField(milliseconds ? NumberText(*milliseconds) : std::string("?"), row);
}

std::int16_t MillisecondsOf(double days) {
  const double s = (days - std::floor(days)) * 86400.0;
  return static_cast<std::int16_t>(std::floor((s - std::floor(s)) * 1000.0));
}

std::string NumberText(std::int64_t n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

std::string HexText(std::uint16_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(n));
  return text;
}

std::string AnsiText(std::span<const std::uint8_t> bytes) {
  // Latin-1 into UTF-8: the grid and the clipboard hold UTF-8 text.
  std::string text;
  text.reserve(bytes.size());
  for (auto b : bytes) {
    if (b < 0x80) {
      text += static_cast<char>(b);
    } else {
      text += static_cast<char>(0xC0 | (b >> 6));
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

}  // namespace suite::journalviewer
