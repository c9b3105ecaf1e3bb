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
    forEachListedRow([&](const orin::model::RowPtr& row) {
      const std::string name = row->Name();
      m_oItems->Set(OMValue(row->Id()), OMValue(name));
      append(row->Id(), name.empty() ? std::string("  ") : name);
    });
    return list;
  });
}

OMValue RowAndConstantListField::modelValue(int32_t key) {
  if (key < kFirstRowId)
    return OMValue(key);  // a constant (a text that is no number: the constant 0)
  return OMValue(table()->GetRow(key));
}

std::string RowAndConstantListField::modelKey(const OMValue& vValue) {
  if (vValue.IsTable())
    throw orin::common::ComponentError(13, "Type mismatch");
  return std::to_string(vValue.IsRow() ? orin::model::Global::GetRowId(vValue.Row()) : CLong(vValue));
}

}  // namespace orin::editor
