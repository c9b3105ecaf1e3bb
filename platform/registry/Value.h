#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform::registry {

// A stored value: text or a 32-bit number.
using Value = std::variant<std::string, std::uint32_t>;

inline bool isText(const Value& v) {
  return std::holds_alternative<std::string>(v);
}
inline bool isNumber(const Value& v) {
  return std::holds_alternative<std::uint32_t>(v);
}

}  // namespace platform::registry
