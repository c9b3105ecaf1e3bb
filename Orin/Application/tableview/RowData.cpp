#include "Orin/Application/tableview/RowData.h"

#include <string>
#include <unordered_map>

#include "Orin/Application/tableview/Member.h"

namespace orin::editor {

namespace {
constexpr std::string_view kModule = "RowData";
int64_t lastHandle = 0;
// The live records by handle.
std::unordered_map<int64_t, const RowData*>& live() {
  static std::unordered_map<int64_t, const RowData*> records;
  return records;
}
}  // namespace

RowData::RowData() : handle_(++lastHandle) {
  TraceFilter().IncrementCount("RowData");
  live().emplace(handle_, this);
}

RowData::~RowData() {
  live().erase(handle_);
  TraceFilter().DecrementCount("RowData");
}

const RowData* RowData::FromHandle(int64_t handle) {
  auto it = live().find(handle);
  return it == live().end() ? nullptr : it->second;
}

void RowData::SetRowState(RowStates eState) {
  detail::Member(kModule, "Property Let RowState", [&] { m_eState = eState; });
}

void RowData::OnPopulate(BaseView* oBase, const orin::model::RowPtr& oRow) {
  detail::Member(kModule, "Sub OnPopulate", [&] {
    TraceFilter().Assert(m_eState == ROWSTATE_EMPTY, "m_eState=" + std::to_string(m_eState));
    oBaseView = oBase;
    m_oRow = oRow;
    m_eState = ROWSTATE_CLEAN;
  });
}

void RowData::OnCommit(const orin::model::RowPtr& oRow) {
  detail::Member(kModule, "Sub OnCommit", [&] {
    switch (m_eState) {
      case ROWSTATE_NEW:
      case ROWSTATE_CHANGED:
        m_oRow = oRow;
        m_eState = ROWSTATE_CLEAN;
        break;
      case ROWSTATE_DELETED:
        m_eState = ROWSTATE_EMPTY;
        break;
      default:
        break;
    }
  });
}

RowStates RowData::OnUserEdit(UserItemType eItemType) {
  return detail::Member(kModule, "Function OnUserEdit", ROWSTATE_NOCHANGE, [&] {
    RowStates next = m_eState;
    switch (eItemType) {
      case UserItemType::DeleteRow:
        next = ROWSTATE_DELETED;
        break;
      case UserItemType::TypedEdit:
      case UserItemType::TextEdit:
        if (m_eState == ROWSTATE_EMPTY)
          next = ROWSTATE_NEW;
        else if (m_eState == ROWSTATE_CLEAN)
          next = ROWSTATE_CHANGED;
        break;
      case UserItemType::InsertRows:
      case UserItemType::DeleteBlankRows:
        next = ROWSTATE_EMPTY;
        break;
      default:
        break;
    }
    const RowStates answer = next == m_eState ? ROWSTATE_NOCHANGE : m_eState;
    SetRowState(next);
    return answer;
  });
}

}  // namespace orin::editor
