#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

bool Value::IsNumber() const {
  return std::holds_alternative<int16_t>(v_) || std::holds_alternative<int32_t>(v_) ||
         std::holds_alternative<double>(v_) || std::holds_alternative<bool>(v_);
}

double Value::Number() const {
  if (auto p = std::get_if<int16_t>(&v_))
    return *p;
  if (auto p = std::get_if<int32_t>(&v_))
    return *p;
  if (auto p = std::get_if<double>(&v_))
    return *p;
  if (auto p = std::get_if<bool>(&v_))
    return *p ? -1 : 0;
  return 0;
}

const void* Value::Object() const {
  if (auto p = std::get_if<RowRef>(&v_))
    return p->get();
  if (auto p = std::get_if<TableRef>(&v_))
    return p->get();
  return nullptr;
}

Value::VarType Value::Type() const {
  switch (v_.index()) {
    case 0:
      return vbEmpty;
    case 1:
      return vbNull;
    case 2:
      return vbInteger;
    case 3:
      return vbLong;
    case 4:
      return vbDouble;
    case 5:
      return vbBoolean;
    case 6:
      return vbString;
    case 7:
    case 8:
      return vbObject;
    default:
      return vbArray;
  }
}

}  // namespace orin::model
