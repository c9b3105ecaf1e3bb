#include "Orin/Application/fields/OverloadedField.h"

#include <algorithm>

#include "Orin/Application/fields/StringField.h"
#include "Orin/Common/ComponentError.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;

OverloadedField::OverloadedField() : RowReferenceField("OverLoadedField", false, true) {}

void OverloadedField::AddOverloadedItem(int32_t eTableType, int32_t nCriteriaId, const std::string& sTypeName) {
  member("Sub AddOverloadedItem", [&] {
    if (m_bShutdown)
      throw orin::common::ComponentError(91, "Object variable or With block variable not set");
    auto it = std::find_if(m_oCriteria.begin(), m_oCriteria.end(),
                           [&](const Source& s) { return s.tableType == eTableType; });
    if (it == m_oCriteria.end())
      m_oCriteria.push_back({eTableType, nCriteriaId, sTypeName});
    else
      *it = {eTableType, nCriteriaId, sTypeName};
  });
}

OMValue OverloadedField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(), [] { return OMValue(int32_t{0}); });
}

bool OverloadedField::registered(int32_t eTableType) const {
  return std::any_of(m_oCriteria.begin(), m_oCriteria.end(),
                     [&](const Source& s) { return s.tableType == eTableType; });
}

bool OverloadedField::concernsRow(const orin::model::IRow& row) {
  const auto table = row.GetTable();
  return table && registered(table->TableType());
}

bool OverloadedField::concernsTable(const orin::model::ITable& table) {
  return registered(table.TableType());
}

void OverloadedField::Shutdown() {
  RowReferenceField::Shutdown();
  member("Sub Shutdown", [&] {
    m_oItemTypes.clear();
    m_oCriteria.clear();
    m_bShutdown = true;
  });
}

std::string OverloadedField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    m_oItems.emplace();
    m_oItemTypes.clear();
    m_frmListManager->AddItem(" ", DefaultValue());
    if (!m_oCriteria.empty() && !m_oDocument) {
      m_frmListManager->Clear();
      throw orin::common::ComponentError(91, "Object variable or With block variable not set");
    }
    for (const Source& source : m_oCriteria) {
      auto add = [&](int32_t id, const std::string& name, const std::string& text) {
        m_oItems->Set(OMValue(id), OMValue(name));
        m_oItemTypes[id] = source.tableType;
        m_frmListManager->AddItem(text, OMValue(id));
      };
      if (source.tableType < orin::model::TABLE_FIRSTMULTITABLE) {
        for (const auto& row : documentTable(source.tableType)->Rows()) {
          if (!row->MeetsCriteria(source.criteriaId))
            continue;
          const std::string name = row->Name();
          add(row->Id(), name, name.empty() ? std::string() : name + source.typeName);
        }
      } else {
        const auto names = m_oDocument->TableNames(source.tableType);
        if (!names)
          throw orin::common::ComponentError(5, "Invalid procedure call or argument");
        for (const std::string& name : *names) {
          const auto set = orin::model::AsIMultiTable(m_oDocument->Table(source.tableType, OMValue(name)));
          if (set)
            add(set->Id(), name, name + source.typeName);
        }
      }
    }
    return m_frmListManager->ComboList();
  });
}

OMValue OverloadedField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const int32_t key = cellKey(oFlexGrid, nRow);
    switch (vType) {
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        return OMValue(TrimBlanks(oFlexGrid.Cell(platform::ui::cellSetting::TextDisplay, nRow, m_nColumn)));
      case VALUE_TYPE_OM: {
        if (key == 0)
          return OMValue(orin::model::RowPtr());
        const auto type = m_oItemTypes.find(key);
        TraceFilter().Assert(type != m_oItemTypes.end(), "v=" + std::to_string(key), 0);
        if (type == m_oItemTypes.end())
          throw orin::common::ComponentError(5, "Invalid procedure call or argument");
        if (type->second >= orin::model::TABLE_FIRSTMULTITABLE)
          return OMValue(m_oDocument->Table(type->second, OMValue(key)));
        return OMValue(documentTable(type->second)->GetRow(key));
      }
      default:
        return OMValue();
    }
  });
}

void OverloadedField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    int32_t key = 0;
    switch (vType) {
      case VALUE_TYPE_OM:
        if (vValue.IsRow()) {
          key = orin::model::Global::GetRowId(vValue.Row());
        } else if (vValue.IsTable()) {
          if (const auto table = vValue.Table()) {
            const auto set = orin::model::AsIMultiTable(table);
            if (!set)
              throw orin::common::ComponentError(13, "Type mismatch");
            key = set->Id();
          }
        } else if (!vValue.IsEmpty() && !vValue.IsNull()) {
          throw orin::common::ComponentError(13, "Type mismatch");
        }
        break;
      case VALUE_TYPE_DATA:
        key = orin::model::ToLong(vValue);  // a value that is no number keeps the cell
        break;
      case VALUE_TYPE_TEXT:
        key = orin::model::CLong(OMValue(keyOfText(oFlexGrid, vValue)));
        break;
      default:
        break;
    }
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, std::to_string(key));
  });
}

}  // namespace orin::editor
