#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::registry {

// A byte array value (the classic REG_BINARY).
using Bytes = std::vector<std::uint8_t>;
// A list of texts (the classic REG_MULTI_SZ); no text may hold a NUL.
using MultiString = std::vector<std::string>;

// A stored value: text, a 32-bit number, a byte array or a list of texts.
using Value = std::variant<std::string, std::uint32_t, Bytes, MultiString>;

inline bool isText(const Value& v) {
  return std::holds_alternative<std::string>(v);
}
inline bool isNumber(const Value& v) {
  return std::holds_alternative<std::uint32_t>(v);
}

// The stored form of a list of texts: each text ended by a NUL, then a final NUL.
std::string multiStringBytes(const MultiString& texts);
// The list of texts of that form; nothing when the final NUL is missing.
std::optional<MultiString> multiStringFromBytes(std::string_view bytes);
// The bytes a value holds as the classic registry stores them: a text with its terminating
// NUL, a number as 4 bytes with the least significant first, a byte array as it is, a list
// of texts in its stored form.
std::string storedBytes(const Value& value);
// The number the first (at most 4) stored bytes make, the least significant first.
std::uint32_t littleEndianNumber(std::string_view bytes);

}  // namespace platform::registry
