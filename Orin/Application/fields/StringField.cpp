#include "Orin/Application/fields/StringField.h"

#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;

std::string TrimTrailingBlanks(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string TrimBlanks(const std::string& text) {
  const auto begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : TrimTrailingBlanks(text.substr(begin));
}

StringField::StringField() : FieldBase("StringField") {}

void StringField::SetDefaultValue(const std::string& sDefault) {
  member("Property (Let) DefaultValue", [&] { m_sDefault = sDefault; });
}
void StringField::SetMaxLength(int16_t nMaxLength) {
  member("Property (Let) MaxLength", [&] { m_nMaxLength = nMaxLength; });
}
void StringField::SetInputMask(const std::string& sInputMask) {
  member("Property (Let) InputMask", [&] { m_sInputMask = sInputMask; });
}
bool StringField::CanTrim() {
  return member("Property (Get) CanTrim", false, [&] { return m_bCanTrim; });
}
void StringField::SetCanTrim(bool bTrim) {
  member("Property (Let) CanTrim", [&] { m_bCanTrim = bTrim; });
}

OMValue StringField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(), [&] { return OMValue(m_sDefault); });
}
std::string StringField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [&] { return m_sInputMask; });
}
int16_t StringField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [&] { return m_nMaxLength; });
}

void StringField::FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) {
  member("Sub FormatCells",
         [&] { oFlexGrid.SetCell(platform::ui::cellSetting::Alignment, nStartRow, m_nColumn, nEndRow, m_nColumn, 1); });
}

void StringField::BeforeEdit(Grid& oFlexGrid) {
  member("Sub BeforeEdit", [&] { oFlexGrid.SetEditMaxLength(m_nMaxLength); });
}

OMValue StringField::Value(Grid& oFlexGrid, int32_t nRow, int32_t) {
  return member("Property (Get) Value", orin::model::Value(), [&] {
    std::string text = oFlexGrid.TextMatrix(nRow, m_nColumn);
    if (m_bCanTrim) {
      text = TrimBlanks(text);
      oFlexGrid.SetTextMatrix(nRow, m_nColumn, text);
    }
    return orin::model::Value(text);
  });
}

void StringField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t, const orin::model::Value& vValue) {
  member("Property (Let) Value", [&] {
    const std::string text = orin::model::ToText(vValue);
    writeChecked(oFlexGrid, nRow, m_bCanTrim ? TrimBlanks(text) : TrimTrailingBlanks(text), m_nMaxLength, m_sInputMask);
  });
}

}  // namespace orin::editor
