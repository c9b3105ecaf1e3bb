#pragma once

#include "Orin/SetPages/SetTableFile.h"

#include <string>

namespace suite::display {

// The network description table ("networkd") as both page generators read it: one board a
// line, its name in characters 0-7 and its type in characters 13-14.
namespace networkBoards {

// The longest line the control processor's display tables provide for.
inline constexpr std::size_t kMaxLine = 79;

const orin::classic::TableLayout& layout();
// The board name's 8 columns, blank-padded.
std::string boardColumns(const orin::classic::Record& record);
std::string type(const orin::classic::Record& record);
// The error text for the current record of `boards` being longer than kMaxLine.
std::string longLineText(const SetTableFile& boards);

}  // namespace networkBoards

}  // namespace suite::display
