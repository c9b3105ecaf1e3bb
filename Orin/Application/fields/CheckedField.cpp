#include "Orin/Application/fields/CheckedField.h"

#include <optional>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

namespace {

constexpr int kChecked = 1, kUnchecked = 2, kBooleanType = 11;

bool equalsIgnoringCase(const std::string& text, std::string_view word) {
  if (text.size() != word.size())
    return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((text[i] | 0x20) != word[i])
      return false;
  return true;
}

// The truth value of a value: a Boolean itself, a number not zero, Empty false,
// a text spelling true or false in any case or reading as a number; nothing otherwise.
std::optional<bool> truthOf(const orin::model::Value& v) {
  if (v.IsEmpty())
    return false;
  if (v.IsNumber())
    return v.Number() != 0;
  if (v.IsText()) {
    const std::string text = v.Text();
    if (equalsIgnoringCase(text, "true"))
      return true;
    if (equalsIgnoringCase(text, "false"))
      return false;
    try {
      return orin::model::ToDouble(v) != 0;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

CheckedField::CheckedField() : FieldBase("CheckedField") {
  m_bIncrementable = false;
}

void CheckedField::SetDefaultValue(bool bDefault) {
  member("Property (Let) DefaultValue", [&] { m_bDefault = bDefault; });
}
orin::model::Value CheckedField::DefaultValue() {
  return member("Property (Get) DefaultValue", orin::model::Value(), [&] { return orin::model::Value(m_bDefault); });
}
std::string CheckedField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [] { return std::string(); });
}
bool CheckedField::IsIncrementable() {
  return member("Property (Get) IsIncrementable", false, [] { return false; });
}
void CheckedField::SetIsIncrementable(bool) {
  member("Property (Let) IsIncrementable", [] {});
}
int16_t CheckedField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [] { return int16_t{0}; });
}

void CheckedField::FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) {
  member("Sub FormatCells", [&] {
    oFlexGrid.SetCell(platform::ui::cellSetting::Alignment, nStartRow, m_nColumn, nEndRow, m_nColumn, 1);
    oFlexGrid.SetCell(platform::ui::cellSetting::Checked, nStartRow, m_nColumn, nEndRow, m_nColumn, kUnchecked);
  });
}

void CheckedField::InitializeColumn(const DocumentPtr&, Grid& oFlexGrid) {
  member("Sub InitializeColumn", [&] {
    placeColumn(oFlexGrid);
    oFlexGrid.SetColDataType(m_nColumn, kBooleanType);
  });
}

void CheckedField::BeforeEdit(Grid&) {
  member("Sub BeforeEdit", [] {});
}

orin::model::Value CheckedField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", orin::model::Value(), [&] {
    const bool checked = oFlexGrid.Cell(platform::ui::cellSetting::Checked, nRow, m_nColumn) == "1";
    if (vType == VALUE_TYPE_TEXT)
      return orin::model::Value(checked ? "TRUE" : "FALSE");
    return orin::model::Value(checked);
  });
}

void CheckedField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t, const orin::model::Value& vValue) {
  member("Property (Let) Value", [&] {
    const auto truth = truthOf(vValue);
    // A value that is no truth value unchecks a data cell and is not reported.
    if (!truth && !modGlobal::IsFlexAddressValid(oFlexGrid, nRow, m_nColumn))
      return;
    oFlexGrid.SetCell(platform::ui::cellSetting::Checked, nRow, m_nColumn, nRow, m_nColumn,
                      truth.value_or(false) ? kChecked : kUnchecked);
  });
}

}  // namespace orin::editor
