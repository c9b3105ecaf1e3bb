#include "Orin/Application/fields/RowComboField.h"

#include "Orin/Application/fields/StringField.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;

RowComboField::RowComboField() : RowReferenceField("RowComboField", true, false) {}
RowComboField::RowComboField(std::string className, bool itemData)
    : RowReferenceField(std::move(className), true, itemData) {}

void RowComboField::SetTable(const orin::model::TablePtr& oTable) {
  member("Property (Set) Table", [&] { m_oTable = oTable; });
}
void RowComboField::SetMaxLength(int16_t nMaxLength) {
  member("Property (Let) MaxLength", [&] { m_nMaxLength = nMaxLength; });
}
void RowComboField::SetInputMask(const std::string& sInputMask) {
  member("Property (Let) InputMask", [&] { m_sInputMask = sInputMask; });
}

OMValue RowComboField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(), [] { return OMValue(std::string()); });
}
std::string RowComboField::InputMask() {
  return member("Property (Get) InputMask", std::string(), [&] { return m_sInputMask; });
}
std::string RowComboField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [&] { return m_sInputMask; });
}
int16_t RowComboField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [&] { return m_nMaxLength; });
}
void RowComboField::BeforeEdit(Grid& oFlexGrid) {
  member("Sub BeforeEdit", [&] { oFlexGrid.SetEditMaxLength(m_nMaxLength); });
}

std::string RowComboField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    m_oItems.emplace();
    forEachListedRow([&](const orin::model::RowPtr& row) {
      const std::string name = row->Name();
      m_oItems->Set(OMValue(row->Id()), OMValue(name));
      m_frmListManager->AddItem(name, OMValue());
    });
    return m_frmListManager->ComboList();
  });
}

OMValue RowComboField::Value(Grid& oFlexGrid, int32_t nRow, int32_t) {
  return member("Property (Get) Value", OMValue(), [&] {
    const std::string text = TrimBlanks(oFlexGrid.TextMatrix(nRow, m_nColumn));
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, text);
    return OMValue(text);
  });
}

void RowComboField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t, const OMValue& vValue) {
  member("Property (Let) Value",
         [&] { writeChecked(oFlexGrid, nRow, orin::model::ToText(vValue), m_nMaxLength, std::string()); });
}

}  // namespace orin::editor
