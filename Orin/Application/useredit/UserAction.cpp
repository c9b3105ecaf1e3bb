#include "Orin/Application/useredit/UserAction.h"

#include "Orin/Application/fields/IField.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/useredit/BaseUserEdit.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kItemModule = "UserItem";
constexpr std::string_view kActionModule = "UserAction";
constexpr int32_t kUserItemMask = 131072;
constexpr const char* kMasked = "********";

struct TypeNames {
  const char* padded;
  const char* shortName;
};

TypeNames namesOf(UserItemType t) {
  switch (t) {
    case UserItemType::None:
      return {"        None", "None"};
    case UserItemType::DeleteRow:
      return {"   DeleteRow", "DeleteRow"};
    case UserItemType::InsertRows:
      return {"  InsertRows", "InsertRows"};
    case UserItemType::RowStatusChg:
      return {"RowStatusChg", "RowStatusChg"};
    case UserItemType::BackColorChg:
      return {"BackColorChg", "BackColorChg"};
    case UserItemType::ForeColorChg:
      return {"ForeColorChg", "ForeColorChg"};
    case UserItemType::TypedEdit:
      return {"   TypedEdit", "TypedEdit"};
    case UserItemType::TextEdit:
      return {"    TextEdit", "TextEdit"};
    case UserItemType::ReorderRows:
      return {" ReorderRows", "ReorderRows"};
    default:  // DeleteBlankRows has no name of its own
      return {" Unknown Chg", "Unknown"};
  }
}

// Whether the trace line carries the value: 16- or 32-bit integers and texts.
bool logsValue(const EditValue& v) {
  if (!v.isValue())
    return false;
  const auto& raw = v.value().Raw();
  return std::holds_alternative<int16_t>(raw) || std::holds_alternative<int32_t>(raw) ||
         std::holds_alternative<std::string>(raw);
}

}  // namespace

UserItem::UserItem() {
  TraceFilter().IncrementCount("UserItem");
}

UserItem::~UserItem() {
  TraceFilter().DecrementCount("UserItem");
}

std::string UserItem::UserItemTypeName(UserItemType eItemType) {
  return namesOf(eItemType).padded;
}

std::string UserItem::ValueText(const EditValue& v) const {
  std::string text = EditValueText(v);
  return bSecret && !text.empty() ? kMasked : text;
}

std::string UserItem::ToString() const {
  return Member(kItemModule, "Function ToString", std::string(), [&] {
    return std::string(namesOf(eItemType).shortName) + " @ (" + std::to_string(nRow) + "," + std::to_string(nCol) +
           ") Change: " + ValueText(m_vOldValue) + " -> " + ValueText(m_vNewValue);
  });
}

UserAction::UserAction() {
  TraceFilter().IncrementCount("UserAction");
}

UserAction::~UserAction() {
  TraceFilter().DecrementCount("UserAction");
}

void UserAction::Initialize(BaseUserEdit* oBase, UserActionType eActionType) {
  Member(kActionModule, "Sub Initialize", [&] {
    m_oBase = oBase;
    m_eActionType = eActionType;
    m_colUserItems.clear();
  });
}

void UserAction::Terminate() {
  Member(kActionModule, "Sub Terminate", [] {});
}

void UserAction::RecordUserItem(UserItemType eItemType, int32_t nRow, int32_t nCol, const EditValue& vOldValue,
                                const EditValue& vNewValue, bool bSecret) {
  Member(kActionModule, "Sub RecordUserItem", [&] { AddItem(eItemType, nRow, nCol, vOldValue, vNewValue, bSecret); });
}

void UserAction::AddItem(UserItemType eItemType, int32_t nRow, int32_t nCol, const EditValue& vOldValue,
                         const EditValue& vNewValue, bool bSecret) {
  Member(kActionModule, "Sub AddItem", [&] {
    auto item = std::make_unique<UserItem>();
    item->eItemType = eItemType;
    item->nRow = nRow;
    item->nCol = nCol;
    item->bSecret = bSecret;
    item->SetOldValue(vOldValue);
    item->SetNewValue(vNewValue);
    m_colUserItems.push_back(std::move(item));
    LogUserItem(*m_colUserItems.back(), "Adding UserItem");
  });
}

const UserItem* UserAction::Item(int32_t nPosition) const {
  if (nPosition < 1 || nPosition > Count())
    return nullptr;
  return m_colUserItems[static_cast<std::size_t>(nPosition - 1)].get();
}

void UserAction::LogUserItem(const UserItem& oUserItem, const std::string& sMessage) {
  Member(kActionModule, "Sub LogUserItem", [&] {
    std::string text = sMessage + " Row=" + std::to_string(oUserItem.nRow) + " Col=" + std::to_string(oUserItem.nCol) +
                       " " + oUserItem.ToString();
    if (logsValue(oUserItem.OldValue()))
      text += " OldValue=" + oUserItem.ValueText(oUserItem.OldValue());
    if (logsValue(oUserItem.NewValue()))
      text += " NewValue=" + oUserItem.ValueText(oUserItem.NewValue());
    TraceFilter().AddMessage(text, orin::logger::Icon_None, kUserItemMask);
  });
}

void UserAction::PlayAsUndo() {
  Member(kActionModule, "Sub PlayAsUndo", [&] {
    BaseUserEdit::ReplayScope replay(m_oBase);
    for (int32_t i = Count(); i >= 1; --i) play(*m_colUserItems[static_cast<std::size_t>(i - 1)], true);
  });
}

void UserAction::PlayAsRedo() {
  Member(kActionModule, "Sub PlayAsRedo", [&] {
    BaseUserEdit::ReplayScope replay(m_oBase);
    for (int32_t i = 1; i <= Count(); ++i) play(*m_colUserItems[static_cast<std::size_t>(i - 1)], false);
  });
}

void UserAction::play(const UserItem& item, bool undo) {
  LogUserItem(item, undo ? "Undoing UserItem" : "Redoing UserItem");
  BaseUserEdit& base = *m_oBase;
  const EditValue& to = undo ? item.OldValue() : item.NewValue();
  switch (item.eItemType) {
    case UserItemType::DeleteBlankRows:
      if (undo)
        base.InsertRows(item.nRow, item.nCol, false);
      else
        base.DeleteRows(item.nRow, item.nCol, false);
      break;
    case UserItemType::DeleteRow:
      if (undo) {
        auto record = item.NewValue().rowData();
        if (!record)
          throw std::runtime_error("Type mismatch: the DeleteRow item holds no RowData");
        base.DeleteRowUndo(record, item.nRow);
      } else {
        base.DeleteRow(item.nRow, nullptr);
      }
      break;
    case UserItemType::InsertRows:
      if (undo)
        base.InsertRowsUndo(item.nRow, item.nCol);
      else
        base.InsertRows(item.nRow, item.nCol, false);
      break;
    case UserItemType::RowStatusChg: {
      const auto oldState = static_cast<RowStates>(EditValueLong(item.OldValue()));
      const auto newState = static_cast<RowStates>(EditValueLong(item.NewValue()));
      if (undo)
        base.UndoRowStatus(item.nRow, item.nCol, oldState, newState);
      else
        base.UndoRowStatus(item.nRow, item.nCol, newState, oldState);
      break;
    }
    case UserItemType::BackColorChg:
      base.SetCellBackColorRC(item.nRow, item.nCol, EditValueLong(to));
      break;
    case UserItemType::ForeColorChg:
      base.SetCellForeColorRC(item.nRow, item.nCol, EditValueLong(to));
      break;
    case UserItemType::TypedEdit:
      base.SetCellRC(item.nRow, item.nCol, VALUE_TYPE_DATA, false, to.value());
      break;
    case UserItemType::TextEdit:
      base.SetCellRC(item.nRow, item.nCol, VALUE_TYPE_TEXT, false, to.value());
      break;
    case UserItemType::ReorderRows:
      if (undo)
        base.UndoRowOrder(item.OldValue());
      else
        base.RedoRowOrder(item.OldValue());
      break;
    default:
      TraceFilter().Assert(false, "eItemType=" + std::to_string(static_cast<int32_t>(item.eItemType)));
      break;
  }
}

}  // namespace orin::editor
