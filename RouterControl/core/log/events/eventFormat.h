#pragma once
// Formats an event or debug text with its argument words. Each conversion is handed to the
// C library on its own with the type it names, so a text that asks for more arguments than
// it got, or for a string where a value came, prints "(null)" or nothing instead of reading
// wild memory; conversions other than d i u x X o c s % are copied as they stand.

#include <span>
#include <string>

#include "RouterControl/core/log/events/eventArg.h"

namespace rc {

std::string formatEventText(const char* format, std::span<const EventArg> args);

}  // namespace rc
