#pragma once
// The router device's debug events: written only when the board's debug filter passes the
// automation component with the given severity.

#include "RouterControl/core/log/events/exlogLib.h"

namespace rc::device {

inline void ErrorDebug(const char* text, int value) {
  if (debugFilterPasses(static_cast<std::uint32_t>(Severity::ERROR) |
                        static_cast<std::uint32_t>(Component::AUTOMATION)))
    exlogDebug(text, {value});
}

inline void Debug(const char* text, int value) {
  if (debugFilterPasses(static_cast<std::uint32_t>(Severity::INFO) | static_cast<std::uint32_t>(Component::AUTOMATION)))
    exlogDebug(text, {value});
}

}  // namespace rc::device
