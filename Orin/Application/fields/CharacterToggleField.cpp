#include "Orin/Application/fields/CharacterToggleField.h"

#include "Orin/Application/fields/ColumnEditorSlots.h"
#include "Orin/Application/fields/frmListSelect.h"
#include "Orin/Application/tableview/RowData.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

CharacterToggleField::CharacterToggleField() : FieldBase("CharacterToggleField") {}

CharacterToggleField::~CharacterToggleField() = default;

void CharacterToggleField::SetDefaultValue(const std::string& sDefault) {
  member("Property (Let) DefaultValue", [&] { m_sDefault = sDefault; });
}

void CharacterToggleField::SetSwitcherTable(const orin::model::TablePtr& oTable) {
  member("Property (Set) SwitcherTable", [&] { m_oSwitcherTable = oTable; });
}

void CharacterToggleField::SetThisTable(const orin::model::TablePtr& oTable) {
  member("Property (Set) ThisTable", [&] { m_oThisTable = oTable; });
}

orin::model::Value CharacterToggleField::DefaultValue() {
  return member("Property (Get) DefaultValue", orin::model::Value(), [&] { return orin::model::Value(m_sDefault); });
}

std::string CharacterToggleField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [] { return std::string(); });
}

int16_t CharacterToggleField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [] { return int16_t{0}; });
}

void CharacterToggleField::BeforeEdit(Grid&) {
  member("Sub BeforeEdit", [] {});
}

void CharacterToggleField::FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) {
  member("Sub FormatCells", [&] {
    oFlexGrid.SetCell(platform::ui::cellSetting::Alignment, nStartRow, m_nColumn, nEndRow, m_nColumn, 1);
    oFlexGrid.SetColComboList(m_nColumn, "...");
  });
}

void CharacterToggleField::InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) {
  member("Sub InitializeColumn", [&] {
    m_cEvents.clear();
    m_oDocument = oDocument;
    if (oDocument) {
      auto& ev = oDocument->Events();
      m_cEvents.push_back(ev.OnBeginChanges.Connect([this] { m_bRefreshPending = false; }));
      m_cEvents.push_back(ev.OnEndChanges.Connect([this] {
        if (m_bRefreshPending)
          Refresh();
      }));
      m_cEvents.push_back(ev.OnRowAdded.Connect([this](const auto& r, auto) { noteRow(r); }));
      m_cEvents.push_back(ev.OnRowChanged.Connect([this](const auto& r, auto) { noteRow(r); }));
      m_cEvents.push_back(ev.OnRowDeleted.Connect([this](const auto& r, auto) { noteRow(r); }));
    }
    // No room for the cell button is added.
    placeColumn(oFlexGrid);
    m_oGrid = &oFlexGrid;
    m_oDialog = std::make_shared<frmListSelect>();
    m_oDialog->SetTableToList(m_oSwitcherTable);
    ColumnEditorSlots::Put(oFlexGrid, m_nColumn, m_oDialog);
  });
}

void CharacterToggleField::noteRow(const orin::model::RowPtr& oRow) {
  if (oRow && m_oSwitcherTable && oRow->GetTable() == m_oSwitcherTable)
    m_bRefreshPending = true;
}

void CharacterToggleField::Refresh() {
  member("Sub Refresh", [&] {
    if (!m_oThisTable || !m_oGrid)
      return;
    int32_t property = 0;
    switch (m_oThisTable->TableType()) {
      case orin::model::TABLE_OVERRIDESET:
        property = orin::model::OVERRIDESET_PROP_LEVELS;
        break;
      case orin::model::TABLE_SEQUENCESET:
        property = orin::model::SEQUENCESET_PROP_LEVELS;
        break;
      default:
        return;
    }
    // Each grid row takes the flags of the row it shows, wherever a sort or new
    // rows put it; a row that shows none is left alone.
    Grid& g = *m_oGrid;
    for (int32_t i = 1; i < g.Rows(); ++i) {
      const RowData* record = RowData::FromHandle(g.RowData(i));
      auto row = record ? record->IRow() : nullptr;
      if (row && row->GetTable() == m_oThisTable)
        g.SetTextMatrix(i, m_nColumn, orin::model::ToText(row->GetValue(property)));
    }
  });
}

orin::model::Value CharacterToggleField::Value(Grid& oFlexGrid, int32_t nRow, int32_t) {
  return member("Property (Get) Value", orin::model::Value(),
                [&] { return orin::model::Value(oFlexGrid.TextMatrix(nRow, m_nColumn)); });
}

void CharacterToggleField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t, const orin::model::Value& vValue) {
  member("Property (Let) Value", [&] { oFlexGrid.SetTextMatrix(nRow, m_nColumn, orin::model::ToText(vValue)); });
}

void CharacterToggleField::Shutdown() {
  member("Sub Shutdown", [&] {
    m_oSwitcherTable.reset();
    m_oThisTable.reset();
    if (m_oDialog) {
      m_oDialog->SetTableToList(nullptr);
      if (m_oGrid)
        ColumnEditorSlots::Put(*m_oGrid, m_nColumn, nullptr);
      m_oDialog->Unload();
      m_oDialog.reset();
    }
    m_cEvents.clear();
    m_oDocument.reset();
    m_oGrid = nullptr;
  });
}

}  // namespace orin::editor
