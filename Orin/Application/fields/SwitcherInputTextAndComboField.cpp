#include "Orin/Application/fields/SwitcherInputTextAndComboField.h"

#include <algorithm>
#include <cctype>

#include "Orin/Application/fields/StringField.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/Global.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using OMValue = orin::model::Value;

namespace {
// Row Ids are 65536 or more; every physical input is 9999 or less.
constexpr int64_t kFirstRowId = 65536;

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 10 &&
         std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c) != 0; });
}
}  // namespace

SwitcherInputTextAndComboField::SwitcherInputTextAndComboField()
    : RowComboField("SwitcherInputTextAndComboField", true) {
  m_frmListManager->SetSorted(true);
}

std::string SwitcherInputTextAndComboField::ComboList() {
  return comboList();
}

void SwitcherInputTextAndComboField::Refresh() {
  RowReferenceField::Refresh();
}

std::string SwitcherInputTextAndComboField::EditMask() {
  // The grid applies no mask while the user types: a group's name would not fit it.
  return member("Property (Get) EditMask", std::string(), [] { return std::string(); });
}
std::string SwitcherInputTextAndComboField::comboList() {
  return member("Property (Get) ComboList", std::string(), [&] {
    ++builds_;
    m_oItems.emplace();
    forEachListedRow([&](const orin::model::RowPtr& row) {
      const std::string name = row->Name();
      m_oItems->Set(OMValue(row->Id()), OMValue(name));
      m_frmListManager->AddItem(name, OMValue(row->Id()));
    });
    return m_frmListManager->ComboList();
  });
}

bool SwitcherInputTextAndComboField::IsInComboList(const OMValue& vValue) {
  return member("Property (Get) IsInComboList", false, [&] {
    if (items().Exists(OMValue(orin::model::CLong(vValue))))
      return true;
    return modGlobal::GetIndexOfItem(items(), orin::model::ToText(vValue)) >= 0;
  });
}

SwitcherInputTextAndComboField::Resolved SwitcherInputTextAndComboField::resolve(const std::string& text,
                                                                                 int32_t& id) {
  if (text.empty())
    return Resolved::Text;
  const int32_t number = orin::model::CLong(OMValue(text));
  if (items().Exists(OMValue(number))) {
    id = number;
    return Resolved::Row;
  }
  if (const int32_t at = modGlobal::GetIndexOfItem(items(), text); at >= 0) {
    id = orin::model::CLong(items().Entries()[static_cast<std::size_t>(at)].first);
    return Resolved::Row;
  }
  if (AllDigits(text) && std::stoll(text) >= kFirstRowId) {
    if (m_oTable && m_oTable->GetRow(number)) {
      id = number;
      return Resolved::Row;
    }
    return Resolved::Gone;
  }
  return Resolved::Text;
}

OMValue SwitcherInputTextAndComboField::Value(Grid& oFlexGrid, int32_t nRow, int32_t vType) {
  return member("Property (Get) Value", OMValue(), [&]() -> OMValue {
    const std::string text = TrimBlanks(oFlexGrid.TextMatrix(nRow, m_nColumn));
    oFlexGrid.SetTextMatrix(nRow, m_nColumn, text);
    int32_t id = 0;
    switch (vType) {
      case VALUE_TYPE_DATA:
        return resolve(text, id) == Resolved::Row ? OMValue(id) : OMValue(text);
      case VALUE_TYPE_OM:
        if (text.empty())
          return OMValue(std::string());
        switch (resolve(text, id)) {
          case Resolved::Row:
            return OMValue(table()->GetRow(id));
          case Resolved::Gone:
            return OMValue(orin::model::RowPtr());
          case Resolved::Text:
            break;
        }
        return OMValue(text);
      case VALUE_TYPE_TEXT:
        return OMValue(oFlexGrid.Cell(platform::ui::cellSetting::TextDisplay, nRow, m_nColumn));
      default:
        return OMValue();
    }
  });
}

void SwitcherInputTextAndComboField::SetValue(Grid& oFlexGrid, int32_t nRow, int32_t vType, const OMValue& vValue) {
  member("Property (Let) Value", [&] {
    std::optional<int32_t> id;
    switch (vType) {
      case VALUE_TYPE_OM:
        if (vValue.IsRow())
          id = orin::model::Global::GetRowId(vValue.Row());
        break;
      case VALUE_TYPE_DATA:
        if (IsInComboList(vValue))
          id = orin::model::CLong(vValue);
        break;
      case VALUE_TYPE_TEXT:
        if (const int32_t at = modGlobal::GetIndexOfItem(items(), orin::model::ToText(vValue)); at >= 0)
          id = orin::model::CLong(items().Entries()[static_cast<std::size_t>(at)].first);
        break;
      default:
        break;
    }
    if (id) {
      oFlexGrid.SetTextMatrix(nRow, m_nColumn, std::to_string(*id));
      return;
    }
    writeChecked(oFlexGrid, nRow, orin::model::ToText(vValue), m_nMaxLength, m_sInputMask);
  });
}

}  // namespace orin::editor
