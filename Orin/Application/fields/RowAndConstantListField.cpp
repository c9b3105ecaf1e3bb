#include "Orin/Application/fields/RowAndConstantListField.h"

#include "Orin/Application/fields/frmListManager.h"
#include "Orin/Common/ComponentError.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;
using orin::model::CLong;

RowAndConstantListField::RowAndConstantListField() : RowReferenceField("RowAndConstantListField", false, true, false) {}

void RowAndConstantListField::AddItem(const std::string& sName, const OMValue& vKey) {
  member("Sub AddItem", [&] {
    const OMValue key(CLong(vKey));
    if (m_oConstants.Exists(key))
      throw orin::common::ComponentError(457, "This key is already associated with an element of this collection");
    m_oConstants.Set(key, OMValue(sName.empty() ? std::string(" ") : sName));
  });
}

void RowAndConstantListField::SetDefaultValue(int32_t nDefault) {
  member("Property (Let) DefaultValue", [&] { m_nDefaultValue = nDefault; });
}

void RowAndConstantListField::SetTable(const orin::model::TablePtr& oTable) {
  member("Property (Set) Table", [&] { m_oTable = oTable; });
}

OMValue RowAndConstantListField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(), [&] { return OMValue(m_nDefaultValue); });
}

std::string RowAndConstantListField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    m_oItems.emplace();
    std::string list;
    auto append = [&](int32_t key, const std::string& text) {
      if (!list.empty())
        list += '|';
      list += "#" + std::to_string(key) + ";" + frmListManager::EntryText(text);
    };
    for (const auto& [key, text] : m_oConstants.Entries()) {
      m_oItems->Set(key, text);
      append(CLong(key), text.Text());
    }
    if (!m_oTable)
      throw orin::common::ComponentError(91, "Object variable or With block variable not set");
    for (const auto& row : m_oTable->Rows()) {
      if (!row->MeetsCriteria(m_nCriteriaId))
        continue;
      const std::string name = row->Name();
      m_oItems->Set(OMValue(row->Id()), OMValue(name));
      append(row->Id(), name.empty() ? std::string("  ") : name);
    }
    return list;
  });
}

OMValue RowAndConstantListField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const int32_t key = cellKey(oFlexGrid, nRow);
    switch (vType) {
      case VALUE_TYPE_OM:
        if (key < kFirstRowId)
          return OMValue(key);  // a constant (a text that is no number: the constant 0)
        if (!m_oTable)
          throw orin::common::ComponentError(91, "Object variable or With block variable not set");
        return OMValue(m_oTable->GetRow(key));
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        return OMValue(Item(OMValue(key)));
      default:
        return OMValue();
    }
  });
}

void RowAndConstantListField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    std::string content;
    switch (vType) {
      case VALUE_TYPE_OM:
        if (vValue.IsTable())
          throw orin::common::ComponentError(13, "Type mismatch");
        content = std::to_string(vValue.IsRow() ? orin::model::Global::GetRowId(vValue.Row()) : CLong(vValue));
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
