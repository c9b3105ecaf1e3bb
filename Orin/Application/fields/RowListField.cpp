#include "Orin/Application/fields/RowListField.h"

namespace orin::editor {

using OMValue = orin::model::Value;

RowListField::RowListField() : RowReferenceField("RowListField", false, true) {}

void RowListField::SetTable(const orin::model::TablePtr& oTable) {
  member("Property (Set) Table", [&] { m_oTable = oTable; });
}

std::string RowListField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    m_oItems.emplace();
    m_frmListManager->AddItem(" ", DefaultValue());
    try {
      forEachListedRow([&](const orin::model::RowPtr& row) {
        const std::string name = row->Name();
        m_oItems->Set(OMValue(row->Id()), OMValue(name));
        m_frmListManager->AddItem(name, OMValue(row->Id()));
      });
    } catch (...) {
      m_frmListManager->Clear();  // the next build starts afresh
      throw;
    }
    return m_frmListManager->ComboList();
  });
}

}  // namespace orin::editor
