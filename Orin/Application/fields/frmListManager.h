#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Orin/TableModel/core/values/Value.h"

namespace orin::editor {

// Turns the choices of one list field into the combo-list text of its column:
// entries "|text" or "|#data;text", sorted by text when asked, the leading "|"
// kept only for a list that also takes typed text. ComboList empties the manager
// for the next list. A "|" inside a text is written as "\xA6" so that it cannot
// split its entry. Every list field owns one.
class frmListManager {
 public:
  frmListManager();
  ~frmListManager();
  frmListManager(const frmListManager&) = delete;
  frmListManager& operator=(const frmListManager&) = delete;

  // Sorting off, the two flags kept, the manager emptied.
  void Initialize(bool bUserAdd, bool bItemData);
  bool Sorted() const { return m_bSorted; }
  void SetSorted(bool b) { m_bSorted = b; }
  // The choices added since the list was last taken.
  int32_t ItemCount() const;
  void Clear();
  // Adds a choice; with item data, vData as a 32-bit number (a failure is
  // reported, and a sorted choice stays with data 0).
  void AddItem(const std::string& sName, const orin::model::Value& vData);
  // The finished list; the manager is empty afterwards.
  std::string ComboList();

  // A choice's text as its entry shows it: a "|" would end the entry, so it is
  // written as a broken bar ("\xA6").
  static std::string EntryText(const std::string& text);

 private:
  void append(const std::string& name, const std::string& data);

  bool m_bSorted = false;
  bool m_bUserAdd = false;
  bool m_bItemData = false;
  std::vector<std::pair<std::string, int32_t>> m_oSorted;  // text and data in sorted order
  std::string m_sList;                                     // the unsorted entries, in order
  int32_t m_nItemCount = 0;
};

}  // namespace orin::editor
