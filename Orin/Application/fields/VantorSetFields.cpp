#include "Orin/Application/fields/VantorSetFields.h"

#include <algorithm>
#include <cstdlib>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherRows.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using namespace orin::model;
using OMValue = orin::model::Value;

namespace {

// A cell's key: its whole-number reading; nullopt for a text that is none (a kept name).
std::optional<int32_t> cellKey(const std::string& content) {
  if (content.empty())
    return 0;
  char* end = nullptr;
  const long long n = std::strtoll(content.c_str(), &end, 10);
  if (*end != '\0' || n < INT32_MIN || n > INT32_MAX)
    return std::nullopt;
  return static_cast<int32_t>(n);
}

// The level of a level row on one side, and the switcher table of kind `eTable` that holds it.
RowPtr LevelOf(const RowPtr& oLevelRow, int32_t property, Document* oDocument, int32_t eTable, TablePtr& oTable) {
  oTable.reset();
  auto level = oLevelRow ? oLevelRow->GetValue(property).Row() : nullptr;
  if (!level || !oDocument)
    return nullptr;
  // A switcher without the table lists nothing, and nothing fails.
  oTable = oDocument->Table(eTable, OMValue(ToText(level->GetValue(SWITDESC_PROP_SWITCHER))));
  return oTable ? level : nullptr;
}

}  // namespace

VantorLevelField::VantorLevelField(std::string className, RowPtr oLevRow)
    : FieldBase(std::move(className)), m_oLevelRow(std::move(oLevRow)) {
  m_oListManager.Initialize(false, true);
  m_oListManager.SetSorted(true);
}

std::string VantorLevelField::Item(int32_t nKey) const {
  auto it = m_oKeys.find(nKey);
  return it == m_oKeys.end() ? std::string() : it->second.name;
}

int32_t VantorLevelField::KeyOfName(const std::string& sName) const {
  auto it = m_oKeyOfName.find(sName);
  return it == m_oKeyOfName.end() ? 0 : it->second;
}

OMValue VantorLevelField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(int32_t{0}), [] { return OMValue(int32_t{0}); });
}
std::string VantorLevelField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [] { return std::string(); });
}
int16_t VantorLevelField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [] { return int16_t{0}; });
}
void VantorLevelField::BeforeEdit(Grid&) {
  member("Sub BeforeEdit", [] {});
}

void VantorLevelField::FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) {
  member("Sub FormatCells",
         [&] { oFlexGrid.SetCell(platform::ui::cellSetting::Alignment, nStartRow, m_nColumn, nEndRow, m_nColumn, 1); });
}

std::string VantorLevelField::ComboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    ++m_nBuilds;
    m_oKeys.clear();
    m_oKeyOfName.clear();
    m_oListManager.AddItem(" ", OMValue(int32_t{0}));
    for (auto& entry : entries()) {
      m_oListManager.AddItem(entry.name, OMValue(entry.key));
      // Of two entries of one name the smaller key answers for it.
      auto [named, added] = m_oKeyOfName.emplace(entry.name, entry.key);
      if (!added && entry.key < named->second)
        named->second = entry.key;
      m_oKeys[entry.key] = std::move(entry);
    }
    return m_oListManager.ComboList();
  });
}

void VantorLevelField::InitializeColumn(const DocumentPtr& oDocument, Grid& oFlexGrid) {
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
        return [this, routine](const RowPtr& oRow, EventSources) {
          member(routine, [&] {
            if (oRow && (oRow == m_oLevelRow || watches(*oRow)))
              m_bRefreshNeeded = true;
          });
        };
      };
      m_connections.push_back(events.OnRowAdded.Connect(onRow("Sub Document_OnRowAdded")));
      m_connections.push_back(events.OnRowChanged.Connect(onRow("Sub Document_OnRowChanged")));
      m_connections.push_back(events.OnRowDeleted.Connect(onRow("Sub Document_OnRowDeleted")));
    }
    if (m_nColumn < 0)
      return;
    oFlexGrid.SetTextMatrix(0, m_nColumn, m_sName);
    oFlexGrid.SetColComboList(m_nColumn, ComboList());
    oFlexGrid.SetColWidth(m_nColumn, ColumnWidth(m_nWidthInCharacters, 220));
  });
}

bool VantorLevelField::watches(const IRow& row) const {
  const auto table = row.GetTable();
  return table && std::ranges::find(m_oWatched, table) != m_oWatched.end();
}

bool VantorLevelField::stillThere(int32_t nKey) const {
  const int32_t id = nKey < 0 ? -nKey : nKey;
  return std::ranges::any_of(m_oKeyTables, [id](const TablePtr& t) { return t && t->GetRow(id); });
}

void VantorLevelField::Refresh() {
  member("Sub Refresh", [&] {
    if (!m_oFlexGrid || m_nColumn < 0)
      return;
    const auto before = m_oKeys;
    m_oFlexGrid->SetColComboList(m_nColumn, ComboList());
    for (int32_t r = 1; r < m_oFlexGrid->Rows(); ++r) {
      const auto key = cellKey(m_oFlexGrid->TextMatrix(r, m_nColumn));
      if (!key) {
        refreshKeptName(r);
        continue;
      }
      if (*key == 0 || Listed(*key))
        continue;  // a blank, or a listed entry
      auto old = before.find(*key);
      if (stillThere(*key))
        // Off the list but still in the Document: kept, by name where the field stores names.
        m_oFlexGrid->SetTextMatrix(r, m_nColumn, keptText(r, *key, old != before.end() ? old->second.name : ""));
      else
        m_oFlexGrid->SetTextMatrix(r, m_nColumn, "0");
    }
  });
}

std::string VantorLevelField::keptText(int32_t, int32_t nKey, const std::string& sName) {
  return sName.empty() ? std::to_string(nKey) : sName;
}

void VantorLevelField::Shutdown() {
  member("Sub Shutdown", [&] {
    m_connections.clear();
    m_oDocument.reset();
    m_oFlexGrid = nullptr;
    m_oKeys.clear();
    m_oKeyOfName.clear();
  });
}

// ---- inputs ----

VantorInputSetField::VantorInputSetField(RowPtr oLevRow)
    : VantorLevelField("VantorInputSetField", std::move(oLevRow)) {}

std::vector<VantorLevelField::Entry> VantorInputSetField::entries() {
  std::vector<Entry> out;
  auto* doc = m_oDocument.get();
  TablePtr extInputs, intInputs;
  auto ext = LevelOf(m_oLevelRow, VANTORLEVELSET_PROP_EXTLEVEL, doc, TABLE_SWITCHERINPUT, extInputs);
  auto in = LevelOf(m_oLevelRow, VANTORLEVELSET_PROP_INTLEVEL, doc, TABLE_SWITCHERINPUT, intInputs);
  m_oWatched = {extInputs, intInputs};
  m_oKeyTables = m_oWatched;
  if (ext)
    for (const auto& row : extInputs->Rows())
      if (!IsEmpty(*row, ext->Id()))
        out.push_back({row->Name(), row->Id(), row});
  if (in)
    for (const auto& row : intInputs->Rows())
      if (!IsEmpty(*row, in->Id())) {
        std::string name = row->Name();
        out.push_back({Global::Append_i(name), -row->Id(), row});
      }
  return out;
}

OMValue VantorInputSetField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const std::string content = oFlexGrid.TextMatrix(nRow, m_nColumn);
    const auto key = cellKey(content);
    switch (vType) {
      case VALUE_TYPE_OM:
      case VALUE_TYPE_TEXT:
        return OMValue(key ? Item(*key) : content);
      case VALUE_TYPE_DATA:
        return key ? OMValue(*key) : OMValue(content);
      default:
        return OMValue();
    }
  });
}

void VantorInputSetField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    std::string content;
    switch (vType) {
      case VALUE_TYPE_OM:
      case VALUE_TYPE_TEXT: {
        const std::string text = ToText(vValue);
        const int32_t key = KeyOfName(text);
        // A name the list does not hold stays in the cell as it is.
        const bool blank = text.find_first_not_of(' ') == std::string::npos;
        content = key != 0 || blank || cellKey(text) ? std::to_string(key) : text;
        break;
      }
      case VALUE_TYPE_DATA: {
        const auto key = cellKey(ToText(vValue));
        content = key ? std::to_string(*key) : ToText(vValue);
        break;
      }
      default:
        return;
    }
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, content);
  });
}

// ---- outputs ----

VantorOutputSetField::VantorOutputSetField(RowPtr oLevRow)
    : VantorLevelField("VantorOutputSetField", std::move(oLevRow)) {}

std::vector<VantorLevelField::Entry> VantorOutputSetField::entries() {
  std::vector<Entry> out;
  TablePtr outputs;
  auto ext = LevelOf(m_oLevelRow, VANTORLEVELSET_PROP_EXTLEVEL, m_oDocument.get(), TABLE_SWITCHEROUTPUT, outputs);
  m_oLogicalOutputTable = m_oDocument ? m_oDocument->Table(TABLE_LOGICALOUTPUT) : nullptr;
  m_oWatched = {outputs};
  m_oKeyTables = {m_oLogicalOutputTable};
  if (!ext || !m_oLogicalOutputTable)
    return out;
  for (const auto& row : outputs->Rows()) {
    if (IsEmpty(*row, ext->Id()))
      continue;
    std::string name = row->Name();
    // An output without a logical output of its name has nothing to be keyed by.
    if (auto logical = LogicalOutput(m_oLogicalOutputTable, name, false))
      out.push_back({name, logical->Id(), logical});
  }
  return out;
}

OMValue VantorOutputSetField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const std::string content = oFlexGrid.TextMatrix(nRow, m_nColumn);
    const int32_t key = cellKey(content).value_or(keptKey(nRow));
    auto row = key != 0 && m_oLogicalOutputTable ? m_oLogicalOutputTable->GetRow(key) : nullptr;
    switch (vType) {
      case VALUE_TYPE_OM:
        return row ? OMValue(row) : OMValue::Null();
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        // An output off the list still shows by its name.
        return OMValue(Listed(key) ? Item(key) : row ? row->Name() : std::string());
      default:
        return OMValue();
    }
  });
}

void VantorOutputSetField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    int32_t key = 0;
    switch (vType) {
      case VALUE_TYPE_OM:
        key = vValue.Row() ? vValue.Row()->Id() : 0;
        break;
      case VALUE_TYPE_DATA:
        key = CLong(vValue);
        break;
      case VALUE_TYPE_TEXT:
        key = KeyOfName(ToText(vValue));
        break;
      default:
        return;
    }
    m_oKept.erase(nRow);
    // An output the list does not hold is kept, shown by its name.
    auto row = key != 0 && !Listed(key) && m_oLogicalOutputTable ? m_oLogicalOutputTable->GetRow(key) : nullptr;
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, row ? keptText(nRow, key, "") : std::to_string(key));
  });
}

int32_t VantorOutputSetField::keptKey(int32_t nRow) const {
  auto it = m_oKept.find(nRow);
  return it == m_oKept.end() ? 0 : it->second;
}

std::string VantorOutputSetField::keptText(int32_t nRow, int32_t nKey, const std::string& sName) {
  auto row = m_oLogicalOutputTable ? m_oLogicalOutputTable->GetRow(nKey) : nullptr;
  if (!row)
    return VantorLevelField::keptText(nRow, nKey, sName);
  m_oKept[nRow] = nKey;
  return row->Name();
}

// A kept output that left the Document is reset; one the list holds again goes back to its key.
void VantorOutputSetField::refreshKeptName(int32_t nRow) {
  auto it = m_oKept.find(nRow);
  if (it == m_oKept.end())
    return;
  const int32_t key = it->second;
  if (Listed(key) || !stillThere(key)) {
    m_oKept.erase(it);
    m_oFlexGrid->SetTextMatrix(nRow, m_nColumn, Listed(key) ? std::to_string(key) : "0");
  }
}

std::shared_ptr<VantorInputSetField> CreateVantorInputSetField(const RowPtr& oLevRow) {
  return std::make_shared<VantorInputSetField>(oLevRow);
}

std::shared_ptr<VantorOutputSetField> CreateVantorOutputSetField(const RowPtr& oLevRow) {
  return std::make_shared<VantorOutputSetField>(oLevRow);
}

}  // namespace orin::editor
