#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Orin/Logger/Clock.h"

namespace orin::logger {

// The one date-time text of trace files: the short date and the long time of the
// English (United States) convention, "12/15/2026 6:04:42 PM".
std::string formatDateTime(const LocalTime& t);
// The short date alone, "12/15/2026".
std::string formatShortDate(const LocalTime& t);
// Reads formatDateTime's text back; nothing when it does not convert.
std::optional<LocalTime> parseDateTime(std::string_view text);

}  // namespace orin::logger
