#include "Orin/Application/fields/MachineControlField.h"

#include <algorithm>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;
namespace cellSetting = platform::ui::cellSetting;

MachineControlField::MachineControlField() : RowReferenceField("MachineControlField", false, true) {}

void MachineControlField::AddOverloadedItem(int32_t eTableType, int32_t nCriteriaId, bool bIsInComboList) {
  member("Sub AddOverloadedItem", [&] { m_colItems.push_back({eTableType, nCriteriaId, bIsInComboList}); });
}

OMValue MachineControlField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(), [] { return OMValue(int32_t{0}); });
}

bool MachineControlField::registered(int32_t eTableType) const {
  return std::ranges::any_of(m_colItems, [&](const MachineControlFieldType& i) { return i.TableType == eTableType; });
}

bool MachineControlField::concernsRow(const orin::model::IRow& row) {
  const auto table = row.GetTable();
  return table && registered(table->TableType());
}

bool MachineControlField::concernsTable(const orin::model::ITable& table) {
  return registered(table.TableType());
}

void MachineControlField::Shutdown() {
  RowReferenceField::Shutdown();
  member("Sub Shutdown", [&] {
    m_oTableTypes.clear();
    m_colItems.clear();
  });
}

std::string MachineControlField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    m_oItems.emplace();
    m_oTableTypes.clear();
    m_frmListManager->AddItem(" ", DefaultValue());
    for (const MachineControlFieldType& item : m_colItems) {
      auto add = [&](int32_t id, const std::string& name) {
        m_oItems->Set(OMValue(id), OMValue(name));
        m_oTableTypes[id] = item.TableType;
        if (item.IsInComboList)
          m_frmListManager->AddItem(name, OMValue(id));
      };
      if (item.TableType < orin::model::TABLE_FIRSTMULTITABLE) {
        for (const auto& row : documentTable(item.TableType)->Rows())
          if (row->MeetsCriteria(item.Criteria))
            add(row->Id(), row->Name());
      } else if (const auto names = document().TableNames(item.TableType)) {
        for (const std::string& name : *names)
          if (const auto set = orin::model::AsIMultiTable(document().Table(item.TableType, OMValue(name))))
            add(set->Id(), name);
      }
    }
    return m_frmListManager->ComboList();
  });
}

int32_t MachineControlField::keyOf(const Grid& oFlexGrid, int32_t nRow) const {
  const int32_t key = cellKey(oFlexGrid, nRow);
  if (key != 0 && m_oTableTypes.contains(key))
    return key;
  return orin::model::CLong(OMValue(oFlexGrid.Cell(cellSetting::Data, nRow, m_nColumn)));
}

OMValue MachineControlField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const int32_t key = keyOf(oFlexGrid, nRow);
    switch (vType) {
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        return OMValue(oFlexGrid.Cell(cellSetting::TextDisplay, nRow, m_nColumn));
      case VALUE_TYPE_OM: {
        if (key == 0)
          return OMValue(orin::model::RowPtr());
        const auto type = m_oTableTypes.find(key);
        TraceFilter().Assert(type != m_oTableTypes.end(), "nData=" + std::to_string(key), 0);
        const int32_t tableType = type == m_oTableTypes.end() ? 0 : type->second;
        if (tableType == 0)
          return OMValue(orin::model::RowPtr());
        if (tableType < orin::model::TABLE_FIRSTMULTITABLE)
          return OMValue(documentTable(tableType)->GetRow(key));
        TraceFilter().Assert(false, "m_eTableType=" + std::to_string(tableType), 0);
        return OMValue(document().Table(tableType, OMValue(key)));
      }
      default:
        return OMValue();
    }
  });
}

void MachineControlField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    switch (vType) {
      case VALUE_TYPE_DATA:
        oFlexGrid.SetTextMatrix(nRow, m_nColumn, std::to_string(orin::model::CLong(vValue)));
        return;
      case VALUE_TYPE_TEXT:
        oFlexGrid.SetTextMatrix(nRow, m_nColumn, keyOfText(oFlexGrid, vValue));
        return;
      case VALUE_TYPE_OM:
        break;
      default:
        return;
    }
    if (vValue.IsRow()) {
      const auto row = vValue.Row();
      const auto table = row ? row->GetTable() : nullptr;
      if (!table)
        return;
      const int32_t id = orin::model::Global::GetRowId(row);
      for (const MachineControlFieldType& item : m_colItems) {
        if (item.TableType != table->TableType())
          continue;
        if (item.IsInComboList) {
          oFlexGrid.SetTextMatrix(nRow, m_nColumn, std::to_string(id));
        } else {
          oFlexGrid.SetCell(cellSetting::Data, nRow, m_nColumn, nRow, m_nColumn, std::int64_t{id});
          oFlexGrid.SetTextMatrix(nRow, m_nColumn, row->Name());
        }
      }
    } else if (vValue.IsTable() && vValue.Table()) {
      TraceFilter().Assert(false, "Not implemented'   ' this section is not implemented for this case", 0);
    }
  });
}

}  // namespace orin::editor
