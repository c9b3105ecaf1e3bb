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
    const auto names = document().TableNames(m_eTableType);
    if (!names)
      throw orin::common::ComponentError(5, "Invalid procedure call or argument");
    m_frmListManager->AddItem(" ", DefaultValue());
    for (const std::string& name : *names) {
      // By name: two sets of one name both give the first one's Id.
      const auto set = orin::model::AsIMultiTable(document().Table(m_eTableType, OMValue(name)));
      if (!set || !set->MeetsCriteria(m_nCriteriaId))
        continue;
      m_oItems->Set(OMValue(set->Id()), OMValue(name));
      TraceFilter().Assert(!name.empty(), "sName=" + name, 0);
      m_frmListManager->AddItem(name, OMValue(set->Id()));
    }
    return m_frmListManager->ComboList();
  });
}

OMValue TableListField::modelValue(int32_t key) {
  return OMValue(key == 0 ? orin::model::TablePtr() : document().Table(m_eTableType, OMValue(key)));
}

std::string TableListField::modelKey(const OMValue& vValue) {
  // A set, or the empty reference (an empty cell); anything else is refused.
  if (!vValue.IsTable())
    throw orin::common::ComponentError(13, "Type mismatch");
  const auto table = vValue.Table();
  if (!table)
    return std::string();
  const auto set = orin::model::AsIMultiTable(table);
  if (!set)
    throw orin::common::ComponentError(13, "Type mismatch");
  return std::to_string(set->Id());
}

std::string TableListField::dataKey(const OMValue& vValue) {
  // Written as given; a text that is no number reads as 0 and goes at the next rebuild.
  return orin::model::ToText(vValue);
}

}  // namespace orin::editor
