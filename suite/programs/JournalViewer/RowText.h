#pragma once
// The row-text helpers: a grid line is its cells joined by tab characters.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace suite::journalviewer {

// Appends value as the line's last cell (a tab before it when the line is not empty).
void AppendField(std::string_view value, std::string& row);
// Appends item to text, the separator first when the text is not empty.
void AppendWithSeparator(std::string& text, std::string_view item, std::string_view separator);
// The time as "dmmmyy Hh:mm:ss" and the milliseconds as number text, two cells.
void AppendTimeAndMilliseconds(const DateTime& time, std::optional<std::int64_t> milliseconds, std::string& row);
// The whole milliseconds (0 to 999) of a time given in days, rounded down.
std::int16_t MillisecondsOf(double days);

// A number with a leading blank when it is not negative: " 12", "-3".
std::string NumberText(std::int64_t n);
// A 16-bit value as unsigned upper-case hexadecimal without leading zeros: "AB", "FFFF".
std::string HexText(std::uint16_t n);
// Bytes of the system's single-byte code page as text, one character each.
std::string AnsiText(std::span<const std::uint8_t> bytes);

}  // namespace suite::journalviewer
