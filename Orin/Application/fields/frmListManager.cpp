#include "Orin/Application/fields/frmListManager.h"

#include <algorithm>

#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor {

namespace {

constexpr std::string_view kClass = "frmListManager";

// Sorted order: the texts without regard to ASCII letter case, then byte by byte.
bool textBefore(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
  const auto folded = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [&](char x, char y) { return lower(x) < lower(y); });
  if (folded)
    return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                   [&](char x, char y) { return lower(x) < lower(y); }))
    return false;
  return a < b;
}

}  // namespace

std::string frmListManager::EntryText(const std::string& text) {
  std::string out = text;
  std::replace(out.begin(), out.end(), '|', '\xA6');
  return out;
}

frmListManager::frmListManager() {
  TraceFilter().IncrementCount(std::string(kClass), 0);
}

frmListManager::~frmListManager() {
  TraceFilter().DecrementCount(std::string(kClass), 0);
}

void frmListManager::Initialize(bool bUserAdd, bool bItemData) {
  orin::common::Procedure proc(TraceFilter(), kClass, "Sub Initialize");
  m_bSorted = false;
  m_bUserAdd = bUserAdd;
  m_bItemData = bItemData;
  Clear();
}

int32_t frmListManager::ItemCount() const {
  return m_bSorted ? static_cast<int32_t>(m_oSorted.size()) : m_nItemCount;
}

void frmListManager::Clear() {
  m_oSorted.clear();
  m_sList.clear();
  m_nItemCount = 0;
}

void frmListManager::append(const std::string& name, const std::string& data) {
  m_sList += '|';
  if (m_bItemData)
    m_sList += "#" + data + ";";
  m_sList += EntryText(name);
  ++m_nItemCount;
}

void frmListManager::AddItem(const std::string& sName, const orin::model::Value& vData) {
  orin::common::Procedure proc(TraceFilter(), kClass, "Sub AddItem", orin::common::arg("sName", sName));
  proc.run([&] {
    if (m_bSorted) {
      // Equal texts keep the order in which they were added.
      auto at = std::upper_bound(m_oSorted.begin(), m_oSorted.end(), sName,
                                 [](const std::string& s, const auto& entry) { return textBefore(s, entry.first); });
      at = m_oSorted.insert(at, {sName, 0});
      if (m_bItemData)
        at->second = orin::model::ToLong(vData);
    } else {
      append(sName, m_bItemData ? orin::model::ToText(vData) : std::string());
    }
  });
}

std::string frmListManager::ComboList() {
  orin::common::Procedure proc(TraceFilter(), kClass, "Property (Get) ComboList");
  return proc.guarded([&] {
    for (const auto& [text, data] : m_oSorted) append(text, std::to_string(data));
    std::string list = std::move(m_sList);
    if (!m_bUserAdd && !list.empty())
      list.erase(0, 1);
    Clear();
    return list;
  });
}

}  // namespace orin::editor
