#include "Orin/Application/fields/RowReferenceField.h"

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Common/ComponentError.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;

RowReferenceField::RowReferenceField(std::string className, bool userAdd, bool itemData, bool withListManager)
    : FieldBase(std::move(className)) {
  if (withListManager) {
    m_frmListManager.emplace();
    m_frmListManager->Initialize(userAdd, itemData);
  }
}

void RowReferenceField::SetCriteria(int32_t nCriteriaId) {
  member("Property (Let) Criteria", [&] { m_nCriteriaId = nCriteriaId; });
}

void RowReferenceField::SetSorted(bool b) {
  member("Property (Let) Sorted", [&] { m_frmListManager->SetSorted(b); });
}

OrderedDictionary& RowReferenceField::items() {
  if (!m_oItems)
    throw orin::common::ComponentError(91, "Object variable or With block variable not set");
  return *m_oItems;
}

std::vector<int32_t> RowReferenceField::NewEnum() {
  return member("Property (Get) NewEnum", std::vector<int32_t>(), [&] {
    std::vector<int32_t> keys;
    for (const auto& entry : items().Entries()) keys.push_back(orin::model::CLong(entry.first));
    return keys;
  });
}

std::string RowReferenceField::Item(const OMValue& vKey) {
  return member("Property (Get) Item", std::string(), [&] {
    // Numbers are keys by value whatever their width; a text is no key.
    const OMValue key = vKey.IsNumber() ? OMValue(orin::model::CLong(vKey)) : vKey;
    const OMValue text = items().Item(key);
    return text.IsText() ? text.Text() : std::string();
  });
}

int32_t RowReferenceField::Count() {
  return member("Property (Get) Count", int32_t{0}, [&] { return items().Count(); });
}

OMValue RowReferenceField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(), [] { return OMValue(int16_t{0}); });
}

std::string RowReferenceField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [] { return std::string(); });
}

int16_t RowReferenceField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [] { return int16_t{0}; });
}

void RowReferenceField::BeforeEdit(Grid&) {
  member("Sub BeforeEdit", [] {});
}

void RowReferenceField::FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) {
  member("Sub FormatCells",
         [&] { oFlexGrid.SetCell(platform::ui::cellSetting::Alignment, nStartRow, m_nColumn, nEndRow, m_nColumn, 1); });
}

bool RowReferenceField::concernsRow(const orin::model::IRow& row) {
  return m_oTable && row.GetTable() == m_oTable;
}

bool RowReferenceField::concernsTable(const orin::model::ITable&) {
  return false;
}

void RowReferenceField::InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) {
  member("Sub InitializeColumn", [&] {
    m_oFlexGrid = &oFlexGrid;
    m_connections.clear();
    m_oDocument = oDocument;
    if (m_oDocument) {
      auto& events = m_oDocument->Events();
      m_connections.push_back(events.OnBeginChanges.Connect(
          [this] { member("Sub Document_OnBeginChanges", [&] { m_bRefreshNeeded = false; }); }));
      m_connections.push_back(events.OnEndChanges.Connect([this] {
        member("Sub Document_OnEndChanges", [&] {
          if (m_bRefreshNeeded)
            Refresh();
        });
      }));
      auto onRow = [this](std::string_view routine) {
        return [this, routine](const orin::model::RowPtr& oRow, orin::model::EventSources) {
          member(routine, [&] {
            if (oRow && concernsRow(*oRow))
              m_bRefreshNeeded = true;
          });
        };
      };
      m_connections.push_back(events.OnRowAdded.Connect(onRow("Sub Document_OnRowAdded")));
      m_connections.push_back(events.OnRowChanged.Connect(onRow("Sub Document_OnRowChanged")));
      m_connections.push_back(events.OnRowDeleted.Connect(onRow("Sub Document_OnRowDeleted")));
      auto onTable = [this](std::string_view routine) {
        return [this, routine](const orin::model::TablePtr& oTable, orin::model::EventSources) {
          member(routine, [&] {
            if (oTable && concernsTable(*oTable))
              m_bRefreshNeeded = true;
          });
        };
      };
      m_connections.push_back(events.OnTableAdded.Connect(onTable("Sub Document_OnTableAdded")));
      m_connections.push_back(events.OnTableDeleted.Connect(onTable("Sub Document_OnTableDeleted")));
    }
    oFlexGrid.SetTextMatrix(0, m_nColumn, m_sName);
    oFlexGrid.SetColComboList(m_nColumn, comboList());
    oFlexGrid.SetColWidth(m_nColumn, ColumnWidth(m_nWidthInCharacters, 220));
  });
}

void RowReferenceField::Shutdown() {
  member("Sub Shutdown", [&] {
    m_connections.clear();
    m_oDocument.reset();
    m_oTable.reset();
    m_oFlexGrid = nullptr;
    m_oItems.reset();
  });
}

void RowReferenceField::Refresh() {
  member("Sub Refresh", [&] {
    if (!m_oFlexGrid)
      throw orin::common::ComponentError(91, "Object variable or With block variable not set");
    Grid& grid = *m_oFlexGrid;
    grid.SetColComboList(m_nColumn, comboList());
    if (!resetsCells())
      return;
    const OMValue defaultValue = DefaultValue();
    const int32_t rows = grid.Rows();
    for (int32_t row = 1; row < rows; ++row) {
      const OMValue key = Value(grid, row, VALUE_TYPE_DATA);
      if (!items().Exists(OMValue(orin::model::CLong(key))))
        SetValue(grid, row, VALUE_TYPE_DATA, defaultValue);
    }
  });
}

int32_t RowReferenceField::cellKey(const Grid& oFlexGrid, int32_t nRow) const {
  return orin::model::CLong(OMValue(oFlexGrid.TextMatrix(nRow, m_nColumn)));
}

std::string RowReferenceField::keyOfText(const Grid& oFlexGrid, const OMValue& vText) {
  return orin::model::ToText(
      modGlobal::GetComboDataOfItem(oFlexGrid, m_nColumn, orin::model::ToText(vText), DefaultValue()));
}

orin::model::TablePtr RowReferenceField::documentTable(int32_t tableType) const {
  if (!m_oDocument)
    throw orin::common::ComponentError(91, "Object variable or With block variable not set");
  auto table = m_oDocument->Table(tableType);
  if (!table)
    throw orin::common::ComponentError(5, "Invalid procedure call or argument");
  return table;
}

}  // namespace orin::editor
