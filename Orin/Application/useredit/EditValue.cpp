#include "Orin/Application/useredit/EditValue.h"

#include <stdexcept>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"

namespace orin::editor {

const orin::model::Value& EditValue::value() const {
  static const orin::model::Value kEmpty;
  const auto* v = std::get_if<orin::model::Value>(&v_);
  return v ? *v : kEmpty;
}

RowDataPtr EditValue::rowData() const {
  const auto* p = std::get_if<RowDataPtr>(&v_);
  return p ? *p : nullptr;
}

bool EditValuesEqual(const EditValue& a, const EditValue& b) {
  if (a.isValue() && b.isValue())
    return orin::model::Global::VariantsEqual(a.value(), b.value());
  if (a.rowOrder() && b.rowOrder())
    return *a.rowOrder() == *b.rowOrder();
  if (a.rowData() || b.rowData())
    return a.rowData() == b.rowData();
  return false;
}

std::string EditValueText(const EditValue& v) {
  if (v.isValue())
    return modGlobal::VariantToString(v.value());
  if (v.rowOrder())
    return "Array";
  return v.rowData() ? "RowData" : "Nothing";
}

int32_t EditValueLong(const EditValue& v) {
  if (!v.isValue() || !v.value().IsNumber())
    throw std::runtime_error("Type mismatch: " + EditValueText(v) + " is not a number");
  return orin::model::ToLong(v.value());
}

}  // namespace orin::editor
