#pragma once
// Debug messages of the configuration: posted only when the debug filter holds the
// given severity and the CONFIG component.

#include <initializer_list>
#include <source_location>

#include "RouterControl/core/log/events/exlogLib.h"

namespace rc {

inline void configDebug(Severity severity, const char* format, std::initializer_list<EventArg> values = {},
                        std::source_location where = std::source_location::current()) {
  if (debugFilterPasses(static_cast<std::uint32_t>(severity) | static_cast<std::uint32_t>(Component::CONFIG))) {
    exlogDebug(format, values, where);
  }
}

}  // namespace rc
