#include "Orin/Translator/RowConverter.h"

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::translator {

RowConverter::RowConverter(int32_t propertyId, bool allowBlanks) : propertyId_(propertyId), allowBlanks_(allowBlanks) {}

RowConverter::RowConverter(int32_t propertyId, bool allowBlanks, const orin::model::ITable& table, int32_t criteria)
    : propertyId_(propertyId), allowBlanks_(allowBlanks), lookup_(RowLookup()) {
  lookup_->Populate(table, propertyId, criteria);
}

Value RowConverter::Import(const Value& value, bool& error) const {
  std::string name;
  try {
    name = orin::model::ToText(value);
  } catch (const orin::model::ConversionError&) {
    error = true;
    return Value(RowPtr());
  }
  RowPtr row = lookup_ ? lookup_->Lookup(name) : nullptr;
  if (!row && !(name.empty() && allowBlanks_))
    error = true;
  return Value(row);
}

Value RowConverter::Export(const Value& value, bool& error) const {
  RowPtr row;
  if (value.IsRow())
    row = value.Row();
  else
    error = true;
  if (!row) {
    if (!allowBlanks_)
      error = true;
    return Value(std::string());
  }
  return row->GetValue(propertyId_);
}

std::string RowConverter::Describe() const {
  std::string text = "row " + (label_.empty() ? "by property " + std::to_string(propertyId_) : label_);
  text += allowBlanks_ ? ", blanks allowed" : ", no blanks";
  return text;
}

}  // namespace orin::translator
