#pragma once
// The values a control's members take and give through late binding: 16- and 32-bit
// integers, Booleans (-1 true, 0 false), texts, dates (days since 30 December 1899, the
// time of day as the fraction) and arrays of 16-bit integers or of texts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace suite::clientkit {

// The declared type of an argument or result. Any takes every value (a Variant argument).
enum class VarType { Empty, Integer, Long, Boolean, String, Date, IntegerArray, StringArray, Any };

std::string_view typeName(VarType type);

// Whether two names are the same as late binding compares them: ignoring letter case.
bool sameName(std::string_view a, std::string_view b);

class Variant {
 public:
  struct Boolean {
    bool value;
    friend bool operator==(Boolean, Boolean) = default;
  };
  struct Date {
    double days;
    friend bool operator==(Date, Date) = default;
  };

  Variant() = default;
  static Variant integer(std::int16_t v) { return Variant(Value(v)); }
  static Variant long_(std::int32_t v) { return Variant(Value(v)); }
  static Variant boolean(bool v) { return Variant(Value(Boolean{v})); }
  static Variant text(std::string v) { return Variant(Value(std::move(v))); }
  static Variant date(double days) { return Variant(Value(Date{days})); }
  static Variant integers(std::vector<std::int16_t> v) { return Variant(Value(std::move(v))); }
  static Variant texts(std::vector<std::string> v) { return Variant(Value(std::move(v))); }

  VarType type() const;
  bool empty() const { return type() == VarType::Empty; }

  // The value as the type, converting as late binding does (a text holding a number to
  // an integer, an integer within range to the other width, a Boolean to -1 or 0).
  // Throws AutomationError 0x800A000D "Type mismatch" when it cannot.
  Variant as(VarType want) const;

  // Accessors of a value of exactly that type (after as()); they throw Type mismatch otherwise.
  std::int16_t toInteger() const;
  std::int32_t toLong() const;
  bool toBoolean() const;
  const std::string& toText() const;
  double toDate() const;
  std::span<const std::int16_t> toIntegers() const;
  const std::vector<std::string>& toTexts() const;

  // An argument typed on a command line, as the declared type: numbers in decimal (or
  // hexadecimal after "&H" or "0x"); True/False or a number for a Boolean; a date as
  // YYYY-MM-DD[ HH:MM:SS] or a number of days; an integer array as numbers separated by
  // commas. Throws Type mismatch for text that is not such a value.
  static Variant parse(std::string_view text, VarType want);
  // The value as a line of text: "True"/"False", numbers in decimal, a date as
  // YYYY-MM-DD HH:MM:SS, arrays one element per line.
  std::string print() const;

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  using Value = std::variant<std::monostate, std::int16_t, std::int32_t, Boolean, std::string, Date,
                             std::vector<std::int16_t>, std::vector<std::string>>;
  explicit Variant(Value v) : value_(std::move(v)) {}
  Value value_;
};

}  // namespace suite::clientkit
