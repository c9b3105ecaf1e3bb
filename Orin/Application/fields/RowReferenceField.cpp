#include "Orin/Application/fields/RowReferenceField.h"

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Common/ComponentError.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;

namespace {
[[noreturn]] void notSet() {
  throw orin::common::ComponentError(91, "Object variable or With block variable not set");
}
}  // namespace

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
    notSet();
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
      notSet();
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

const orin::model::TablePtr& RowReferenceField::table() const {
  if (!m_oTable)
    notSet();
  return m_oTable;
}

orin::model::Document& RowReferenceField::document() const {
  if (!m_oDocument)
    notSet();
  return *m_oDocument;
}

OMValue RowReferenceField::modelValue(int32_t key) {
  return OMValue(key == 0 ? orin::model::RowPtr() : table()->GetRow(key));
}

std::string RowReferenceField::modelKey(const OMValue& vValue) {
  // A row or the empty reference; anything else is refused and the cell kept.
  if (!vValue.IsRow())
    throw orin::common::ComponentError(13, "Type mismatch");
  return std::to_string(orin::model::Global::GetRowId(vValue.Row()));
}

std::string RowReferenceField::dataKey(const OMValue& vValue) {
  return std::to_string(orin::model::CLong(vValue));
}

OMValue RowReferenceField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const int32_t key = cellKey(oFlexGrid, nRow);
    switch (vType) {
      case VALUE_TYPE_OM:
        return modelValue(key);
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        return OMValue(Item(OMValue(key)));
      default:
        return OMValue();
    }
  });
}

void RowReferenceField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    std::string content;
    switch (vType) {
      case VALUE_TYPE_OM:
        content = modelKey(vValue);
        break;
      case VALUE_TYPE_DATA:
        content = dataKey(vValue);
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

orin::model::TablePtr RowReferenceField::documentTable(int32_t tableType) const {
  auto table = document().Table(tableType);
  if (!table)
    throw orin::common::ComponentError(5, "Invalid procedure call or argument");
  return table;
}

}  // namespace orin::editor
