#pragma once

// A value the undo record keeps: an object-model value (a cell's value, a row
// state, a colour), a row order (element i, from 1, the position before a sort
// of the row now at position i; element 0 unused) or the record of a deleted
// grid row. Object-model values compare and print as the object model's
// variants do; a row order compares element by element and prints "Array"; a
// record compares by identity and prints its class name.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Orin/Application/tableview/RowData.h"
#include "Orin/TableModel/core/values/Value.h"

namespace orin::editor {

class EditValue {
 public:
  using RowOrder = std::vector<int32_t>;

  EditValue() = default;
  EditValue(orin::model::Value v) : v_(std::move(v)) {}
  EditValue(int16_t n) : v_(orin::model::Value(n)) {}
  EditValue(int32_t n) : v_(orin::model::Value(n)) {}
  EditValue(RowOrder order) : v_(std::move(order)) {}
  EditValue(RowDataPtr record) : v_(std::move(record)) {}

  bool isValue() const { return std::holds_alternative<orin::model::Value>(v_); }
  // The object-model value; the empty value for a row order or a record.
  const orin::model::Value& value() const;
  // The row order; none for the other kinds.
  const RowOrder* rowOrder() const { return std::get_if<RowOrder>(&v_); }
  // The record; none for the other kinds.
  RowDataPtr rowData() const;

 private:
  std::variant<orin::model::Value, RowOrder, RowDataPtr> v_;
};

// Equal as the object model compares variants: objects by identity, arrays
// element by element, the empty value only to the empty value.
bool EditValuesEqual(const EditValue& a, const EditValue& b);
// The text of the value: an object its class name, an array "Array", the empty
// value the empty text, any other value its ordinary text.
std::string EditValueText(const EditValue& v);
// The value as a 32-bit integer (colours, row states); fails for anything that
// is no number.
int32_t EditValueLong(const EditValue& v);

}  // namespace orin::editor
