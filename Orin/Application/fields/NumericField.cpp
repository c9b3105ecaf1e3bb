#include "Orin/Application/fields/NumericField.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Orin/Application/fields/StringField.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

NumericField::NumericField() : FieldBase("NumericField") {}

void NumericField::SetDefaultValue(int32_t nDefault) {
  member("Property (Let) DefaultValue", [&] { m_nDefault = nDefault; });
}
void NumericField::SetMaxLength(int16_t nMaxLength) {
  member("Property (Let) MaxLength", [&] { m_nMaxLength = nMaxLength; });
}
orin::model::Value NumericField::DefaultValue() {
  return member("Property (Get) DefaultValue", orin::model::Value(), [&] { return orin::model::Value(m_nDefault); });
}
std::string NumericField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [] { return std::string(kMask); });
}
int16_t NumericField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [&] { return m_nMaxLength; });
}

void NumericField::FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) {
  member("Sub FormatCells",
         [&] { oFlexGrid.SetCell(platform::ui::cellSetting::Alignment, nStartRow, m_nColumn, nEndRow, m_nColumn, 4); });
}

void NumericField::BeforeEdit(Grid& oFlexGrid) {
  member("Sub BeforeEdit", [&] { oFlexGrid.SetEditMaxLength(m_nMaxLength); });
}

int32_t NumericField::LeadingNumber(const std::string& text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos)
    return 0;
  // The longest beginning that reads as a decimal number: sign, digits, fraction, exponent.
  std::size_t end = at;
  if (end < text.size() && (text[end] == '+' || text[end] == '-'))
    ++end;
  auto digits = [&] {
    const std::size_t from = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    return end > from;
  };
  bool any = digits();
  if (end < text.size() && text[end] == '.') {
    ++end;
    any = digits() || any;
  }
  if (!any)
    return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t mark = end++;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
      ++end;
    if (!digits())
      end = mark;
  }
  double value = 0;
  const char* first = text.data() + at + (text[at] == '+' ? 1 : 0);
  if (std::from_chars(first, text.data() + end, value).ec != std::errc())
    return 0;
  const double rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
    return 0;
  return static_cast<int32_t>(rounded);
}

orin::model::Value NumericField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", orin::model::Value(), [&] {
    const std::string text = oFlexGrid.TextMatrix(nRow, m_nColumn);
    if (vType == VALUE_TYPE_TEXT)
      return orin::model::Value(text);
    return orin::model::Value(LeadingNumber(text));
  });
}

void NumericField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t, const orin::model::Value& vValue) {
  member("Property (Let) Value",
         [&] { writeChecked(oFlexGrid, nRow, TrimBlanks(orin::model::ToText(vValue)), m_nMaxLength, kMask); });
}

}  // namespace orin::editor
