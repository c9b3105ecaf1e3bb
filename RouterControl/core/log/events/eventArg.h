#pragma once
// One argument of an event or debug text: a 32-bit value, or a text that is copied when
// the event is posted, so the caller's buffer may change as soon as the call returns.

#include <concepts>
#include <cstdint>
#include <string>

namespace rc {

class EventArg {
 public:
  template <std::integral T>
  EventArg(T value) : value_(static_cast<std::uint32_t>(value)) {}  // NOLINT: implicit by design
  EventArg(const char* text) : text_(text ? text : "(null)") {}     // NOLINT
  EventArg(const std::string& text) : text_(text.c_str()) {}        // NOLINT

  bool IsText() const { return text_ != nullptr; }
  std::uint32_t Value() const { return value_; }
  const char* Text() const { return text_; }  // null for a value

 private:
  std::uint32_t value_ = 0;
  const char* text_ = nullptr;
};

}  // namespace rc
