#pragma once

// The undo record of the grid editing engine. A UserItem is one elementary
// change of a view's grid (a cell value, a colour, a row state, inserted,
// deleted or reordered rows) with its value before and after; a UserAction
// groups the items one user action produced and plays them back through the
// engine that recorded them: from the last to the first to undo, from the first
// to the last to redo. Items and actions live in memory only, as long as the
// view's undo manager holds them. Counted "UserItem" and "UserAction". UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/useredit/EditValue.h"
#include "Orin/Application/useredit/UserItemType.h"

namespace orin::editor {

class BaseUserEdit;
using modGlobal::UserActionType;

class UserItem {
 public:
  UserItem();
  ~UserItem();
  UserItem(const UserItem&) = delete;
  UserItem& operator=(const UserItem&) = delete;

  UserItemType eItemType = UserItemType::None;
  int32_t nRow = 0;
  int32_t nCol = 0;
  // The item's cell belongs to a secret column: its values are written "********".
  bool bSecret = false;

  const EditValue& OldValue() const { return m_vOldValue; }
  void SetOldValue(const EditValue& v) { m_vOldValue = v; }
  const EditValue& NewValue() const { return m_vNewValue; }
  void SetNewValue(const EditValue& v) { m_vNewValue = v; }

  // The type's name padded on the left to 12 characters; " Unknown Chg" for 1
  // and any type outside the table.
  static std::string UserItemTypeName(UserItemType eItemType);
  // "TypedEdit @ (5,3) Change: 10 -> 12".
  std::string ToString() const;
  // The text of one of the item's values as its trace lines write it.
  std::string ValueText(const EditValue& v) const;

 private:
  EditValue m_vOldValue;
  EditValue m_vNewValue;
};

class UserAction {
 public:
  UserAction();
  ~UserAction();
  UserAction(const UserAction&) = delete;
  UserAction& operator=(const UserAction&) = delete;

  void Initialize(BaseUserEdit* oBase, UserActionType eActionType);
  void Terminate();
  UserActionType ActionType() const { return m_eActionType; }
  void SetActionType(UserActionType eType) { m_eActionType = eType; }
  // Appends one item and traces it ("Adding UserItem ...", mask 131072).
  void RecordUserItem(UserItemType eItemType, int32_t nRow, int32_t nCol, const EditValue& vOldValue,
                      const EditValue& vNewValue, bool bSecret = false);
  int32_t Count() const { return static_cast<int32_t>(m_colUserItems.size()); }
  // The item at the 1-based position; none (and no report) outside.
  const UserItem* Item(int32_t nPosition) const;
  // The items in recorded order.
  const std::vector<std::unique_ptr<UserItem>>& UserItems() const { return m_colUserItems; }
  // Plays the items backwards as undo / forwards as redo through the engine.
  void PlayAsUndo();
  void PlayAsRedo();

 private:
  void AddItem(UserItemType eItemType, int32_t nRow, int32_t nCol, const EditValue& vOldValue,
               const EditValue& vNewValue, bool bSecret);
  static void LogUserItem(const UserItem& oUserItem, const std::string& sMessage);
  void play(const UserItem& item, bool undo);

  BaseUserEdit* m_oBase = nullptr;  // the engine that recorded the action; not owned
  UserActionType m_eActionType = UserActionType::None;
  std::vector<std::unique_ptr<UserItem>> m_colUserItems;
};

using UserActionPtr = std::unique_ptr<UserAction>;

}  // namespace orin::editor
