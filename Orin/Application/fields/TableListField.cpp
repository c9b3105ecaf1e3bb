#include "Orin/Application/fields/TableListField.h"

#include "Orin/Common/ComponentError.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;

TableListField::TableListField() : RowReferenceField("TableListField", false, true) {}

void TableListField::SetTableType(int32_t eTableType) {
  member("Property (Let) TableType", [&] { m_eTableType = eTableType; });
}

bool TableListField::concernsRow(const orin::model::IRow&) {
  return false;
}

bool TableListField::concernsTable(const orin::model::ITable& table) {
  return table.TableType() == m_eTableType;
}

std::string TableListField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    m_oItems.emplace();
    if (!m_oDocument)
      throw orin::common::ComponentError(91, "Object variable or With block variable not set");
    const auto names = m_oDocument->TableNames(m_eTableType);
    if (!names)
      throw orin::common::ComponentError(5, "Invalid procedure call or argument");
    m_frmListManager->AddItem(" ", DefaultValue());
    for (const std::string& name : *names) {
      // By name: two sets of one name both give the first one's Id.
      const auto set = orin::model::AsIMultiTable(m_oDocument->Table(m_eTableType, OMValue(name)));
      if (!set || !set->MeetsCriteria(m_nCriteriaId))
        continue;
      m_oItems->Set(OMValue(set->Id()), OMValue(name));
      TraceFilter().Assert(!name.empty(), "sName=" + name, 0);
      m_frmListManager->AddItem(name, OMValue(set->Id()));
    }
    return m_frmListManager->ComboList();
  });
}

OMValue TableListField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const int32_t key = cellKey(oFlexGrid, nRow);
    switch (vType) {
      case VALUE_TYPE_OM:
        if (!m_oDocument)
          throw orin::common::ComponentError(91, "Object variable or With block variable not set");
        return OMValue(key == 0 ? orin::model::TablePtr() : m_oDocument->Table(m_eTableType, OMValue(key)));
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        return OMValue(Item(OMValue(key)));
      default:
        return OMValue();
    }
  });
}

void TableListField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    std::string content;
    switch (vType) {
      case VALUE_TYPE_OM: {
        // A set, or the empty reference (an empty cell); anything else is refused.
        if (!vValue.IsTable())
          throw orin::common::ComponentError(13, "Type mismatch");
        if (const auto table = vValue.Table()) {
          const auto set = orin::model::AsIMultiTable(table);
          if (!set)
            throw orin::common::ComponentError(13, "Type mismatch");
          content = std::to_string(set->Id());
        }
        break;
      }
      case VALUE_TYPE_DATA:
        // Written as given; a text that is no number reads as 0 and goes at the next rebuild.
        content = orin::model::ToText(vValue);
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
