#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace orin::classic {

// The value of a record's field, of a trait or of a conversion: empty (no value), a truth
// value, a 32-bit signed number or a text. Texts are bytes of the system's 8-bit code page.
class Value {
public:
    Value() = default;
    Value(bool b) : v_(b) {}
    Value(std::int32_t n) : v_(n) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}

    bool isEmpty() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isNumber() const { return std::holds_alternative<std::int32_t>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }

    bool asBool() const { return std::get<bool>(v_); }
    std::int32_t asNumber() const { return std::get<std::int32_t>(v_); }
    const std::string& asText() const { return std::get<std::string>(v_); }

    // The value as text: a text unchanged, a number in plain decimal form, a truth value as
    // "True" or "False", empty as the empty text.
    std::string toText() const;

    // The value as a 32-bit signed number: a number unchanged, a truth value as -1 or 0, a text
    // read as a decimal number (blanks around it and a sign allowed, a fraction rounded half to
    // even). Nothing when the value is empty or has no numeric form.
    std::optional<std::int32_t> toNumber() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, std::int32_t, std::string> v_;
};

}  // namespace orin::classic
