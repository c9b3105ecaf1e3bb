#include "Orin/Application/fields/ListField.h"

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Common/ComponentError.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using orin::model::CLong;
using OMValue = orin::model::Value;

namespace {

// The key a value stands for: a row's Id, otherwise the value as a 32-bit number.
OMValue keyOf(const OMValue& v) {
  if (auto row = v.Row())
    return OMValue(row->Id());
  return OMValue(CLong(v));
}

std::string nameOf(const OMValue& item) {
  if (auto row = item.Row())
    return row->Name();
  return item.IsText() ? item.Text() : std::string();
}

// A cell's content as a key: a number converts to 32 bits (0 when it does not
// fit), anything else gives 0.
int32_t cellKey(const std::string& content) {
  return CLong(OMValue(content));
}

bool isNumber(const std::string& content) {
  try {
    orin::model::ToDouble(OMValue(content));
    return !content.empty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

ListField::ListField() : FieldBase("ListField") {
  m_oListManager.Initialize(false, true);
}

void ListField::Reset() {
  member("Sub Reset", [&] { m_oItems.RemoveAll(); });
}

void ListField::ListComplete(Grid* oFlexGrid) {
  member("Sub ListComplete", [&] {
    if (m_nColumn >= 1 && oFlexGrid)
      oFlexGrid->SetColComboList(m_nColumn, comboList());
  });
}

void ListField::AddItem(const std::string& sName, const OMValue& vKey) {
  member("Sub AddItem", [&] {
    const OMValue key = keyOf(vKey);
    if (m_oItems.Exists(key))
      throw orin::common::ComponentError(457, "This key is already associated with an element of this collection");
    m_oItems.Set(key, vKey.IsRow() ? vKey : OMValue(sName.empty() ? std::string(" ") : sName));
  });
}

void ListField::SetSorted(bool b) {
  member("Property (Let) Sorted", [&] { m_oListManager.SetSorted(b); });
}

std::string ListField::Item(const OMValue& vKey) {
  return member("Property (Get) Item", std::string(), [&] { return nameOf(m_oItems.Item(keyOf(vKey))); });
}

void ListField::RemoveItem(const OMValue& vKey) {
  member("Sub RemoveItem", [&] {
    const OMValue key = keyOf(vKey);
    TraceFilter().Assert(m_oItems.Exists(key), "vKey=" + orin::model::ToText(key), 0);
    if (!m_oItems.Remove(key))
      throw orin::common::ComponentError(5, "Invalid procedure call or argument");
  });
}

void ListField::ClearItems() {
  member("Sub ClearItems", [&] { m_oItems.RemoveAll(); });
}

std::vector<int32_t> ListField::NewEnum() {
  return member("Property (Get) NewEnum", std::vector<int32_t>(), [&] {
    std::vector<int32_t> keys;
    for (const auto& [key, item] : m_oItems.Entries()) keys.push_back(CLong(key));
    return keys;
  });
}

int32_t ListField::Count() {
  return member("Property (Get) Count", int32_t{0}, [&] { return m_oItems.Count(); });
}

void ListField::SetDefaultValue(int32_t nDefault) {
  member("Property (Let) DefaultValue", [&] { m_nDefault = nDefault; });
}

OMValue ListField::DefaultValue() {
  return member("Property (Get) DefaultValue", OMValue(), [&] { return OMValue(m_nDefault); });
}
std::string ListField::EditMask() {
  return member("Property (Get) EditMask", std::string(), [] { return std::string(); });
}
int16_t ListField::MaxLength() {
  return member("Property (Get) MaxLength", int16_t{0}, [] { return int16_t{0}; });
}

void ListField::FormatCells(Grid& oFlexGrid, int32_t nStartRow, int32_t nEndRow) {
  member("Sub FormatCells",
         [&] { oFlexGrid.SetCell(platform::ui::cellSetting::Alignment, nStartRow, m_nColumn, nEndRow, m_nColumn, 1); });
}

void ListField::InitializeColumn(const DocumentPtr&, Grid& oFlexGrid) {
  member("Sub InitializeColumn", [&] {
    if (m_nColumn < 1)
      return;
    oFlexGrid.SetTextMatrix(0, m_nColumn, m_sName);
    oFlexGrid.SetColComboList(m_nColumn, comboList());
    oFlexGrid.SetColWidth(m_nColumn, ColumnWidth(m_nWidthInCharacters, 220));
  });
}

void ListField::BeforeEdit(Grid&) {
  member("Sub BeforeEdit", [] {});
}

std::string ListField::comboList() {
  for (const auto& [key, item] : m_oItems.Entries()) m_oListManager.AddItem(nameOf(item), key);
  return m_oListManager.ComboList();
}

OMValue ListField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const std::string content = oFlexGrid.TextMatrix(nRow, m_nColumn);
    const int32_t key = cellKey(content);
    switch (vType) {
      case VALUE_TYPE_OM: {
        // A content that is no number names no key.
        if (!isNumber(content) || !m_oItems.Exists(OMValue(key)))
          return OMValue(m_nDefault);
        const OMValue item = m_oItems.Item(OMValue(key));
        return item.IsRow() ? item : OMValue(key);
      }
      case VALUE_TYPE_DATA:
        return OMValue(key);
      case VALUE_TYPE_TEXT:
        return OMValue(nameOf(m_oItems.Item(OMValue(key))));
      default:
        return OMValue();
    }
  });
}

void ListField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    std::string content;
    switch (vType) {
      case VALUE_TYPE_OM:
        content =
            vValue.IsObject() ? std::to_string(vValue.Row() ? vValue.Row()->Id() : 0) : orin::model::ToText(vValue);
        break;
      case VALUE_TYPE_DATA:
        content = std::to_string(CLong(vValue));
        break;
      case VALUE_TYPE_TEXT:
        content = orin::model::ToText(
            modGlobal::GetComboDataOfItem(oFlexGrid, m_nColumn, orin::model::ToText(vValue), OMValue(m_nDefault)));
        break;
      default:
        break;
    }
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, content);
  });
}

}  // namespace orin::editor
