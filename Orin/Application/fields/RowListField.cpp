#include "Orin/Application/fields/RowListField.h"

#include "Orin/Common/ComponentError.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;
using orin::model::CLong;

RowListField::RowListField() : RowReferenceField("RowListField", false, true) {}

void RowListField::SetTable(const orin::model::TablePtr& oTable) {
  member("Property (Set) Table", [&] { m_oTable = oTable; });
}

std::string RowListField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    m_oItems.emplace();
    m_frmListManager->AddItem(" ", DefaultValue());
    if (!m_oTable) {
      m_frmListManager->Clear();
      throw orin::common::ComponentError(91, "Object variable or With block variable not set");
    }
    for (const auto& row : m_oTable->Rows()) {
      if (!row->MeetsCriteria(m_nCriteriaId))
        continue;
      const std::string name = row->Name();
      const int32_t id = row->Id();
      m_oItems->Set(OMValue(id), OMValue(name));
      m_frmListManager->AddItem(name, OMValue(id));
    }
    return m_frmListManager->ComboList();
  });
}

OMValue RowListField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const int32_t key = cellKey(oFlexGrid, nRow);
    switch (vType) {
      case VALUE_TYPE_OM:
        if (!m_oTable)
          throw orin::common::ComponentError(91, "Object variable or With block variable not set");
        return OMValue(key == 0 ? orin::model::RowPtr() : m_oTable->GetRow(key));
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        return OMValue(Item(OMValue(key)));
      default:
        return OMValue();
    }
  });
}

void RowListField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    std::string content;
    switch (vType) {
      case VALUE_TYPE_OM:
        // A row or the empty reference; anything else is refused and the cell kept.
        if (!vValue.IsRow())
          throw orin::common::ComponentError(13, "Type mismatch");
        content = std::to_string(orin::model::Global::GetRowId(vValue.Row()));
        break;
      case VALUE_TYPE_DATA:
        content = std::to_string(CLong(vValue));
        break;
      case VALUE_TYPE_TEXT:
        content = keyOfText(oFlexGrid, vValue);
        break;
      default:
        break;
    }
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, content);
  });
}

}  // namespace orin::editor
