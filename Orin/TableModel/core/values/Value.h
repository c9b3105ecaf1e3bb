#pragma once

// One cell or argument of the object model: Empty (never assigned), Null (holds
// no data), a 16-bit or 32-bit integer, a floating-point number, a truth value,
// a text, a reference to a row or a table (possibly the null reference), or a
// list of values. Copying a Value shares the referenced object, never copies it.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace orin::model {

class IRow;
class ITable;

struct EmptyValue {
  bool operator==(const EmptyValue&) const = default;
};
struct NullValue {
  bool operator==(const NullValue&) const = default;
};

class Value {
 public:
  using RowRef = std::shared_ptr<IRow>;
  using TableRef = std::shared_ptr<ITable>;
  using Array = std::vector<Value>;
  using Storage =
      std::variant<EmptyValue, NullValue, int16_t, int32_t, double, bool, std::string, RowRef, TableRef, Array>;

  // Variant type codes as the object model reports them in trace texts.
  enum VarType : int32_t {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbDouble = 5,
    vbString = 8,
    vbObject = 9,
    vbBoolean = 11,
    vbArray = 8192 + 12,
  };

  Value() = default;
  Value(NullValue n) : v_(n) {}
  Value(int16_t i) : v_(i) {}
  Value(int32_t i) : v_(i) {}
  Value(double d) : v_(d) {}
  Value(bool b) : v_(b) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(RowRef r) : v_(std::move(r)) {}
  Value(TableRef t) : v_(std::move(t)) {}
  Value(Array a) : v_(std::move(a)) {}
  template <class T>
  requires(std::is_base_of_v<IRow, T> && !std::is_same_v<T, IRow>) Value(std::shared_ptr<T> r)
      : v_(RowRef(std::move(r))) {}

  static Value Null() { return Value(NullValue{}); }

  bool IsEmpty() const { return std::holds_alternative<EmptyValue>(v_); }
  bool IsNull() const { return std::holds_alternative<NullValue>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }
  bool IsArray() const { return std::holds_alternative<Array>(v_); }
  bool IsRow() const { return std::holds_alternative<RowRef>(v_); }
  bool IsTable() const { return std::holds_alternative<TableRef>(v_); }
  // A reference of either kind, the null reference included.
  bool IsObject() const { return IsRow() || IsTable(); }
  // Integers, floating point and truth values.
  bool IsNumber() const;

  // Numeric value of a number (a truth value as -1 or 0); 0 for anything else.
  double Number() const;
  const std::string& Text() const { return std::get<std::string>(v_); }
  RowRef Row() const { return IsRow() ? std::get<RowRef>(v_) : nullptr; }
  TableRef Table() const { return IsTable() ? std::get<TableRef>(v_) : nullptr; }
  const Array& Elements() const { return std::get<Array>(v_); }
  // The referenced object's address, for identity comparison; nullptr for none.
  const void* Object() const;

  VarType Type() const;
  const Storage& Raw() const { return v_; }

 private:
  Storage v_;
};

}  // namespace orin::model
