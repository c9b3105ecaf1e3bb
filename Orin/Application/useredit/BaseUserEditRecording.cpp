// The grid editing engine's recording frame: opening and closing user actions,
// recording one change with the row-state bookkeeping it implies, and the
// reactions to row-state changes and recorded row orders.

#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using detail::Fail;
using detail::kEngineModule;
using detail::Member;

bool BaseUserEdit::UserActionBegin(UserActionType eActionType) {
  return Member(kEngineModule, "Function UserActionBegin", false, [&] {
    if (m_bRecording) {
      ++m_nActionDepth;
      return true;
    }
    if (!WritePermission())
      return false;
    m_oUserAction = std::make_unique<UserAction>();
    m_oUserAction->Initialize(this, eActionType);
    m_bRecording = true;
    m_nActionDepth = 1;
    return true;
  });
}

void BaseUserEdit::UserActionEnd() {
  Member(kEngineModule, "Sub UserActionEnd", [&] {
    if (--m_nActionDepth != 0)
      return;
    struct Close {
      BaseUserEdit& e;
      ~Close() {
        e.m_oUserAction.reset();
        e.m_bRecording = false;
      }
    } close{*this};
    TraceFilter().Assert(m_oUserAction != nullptr, "m_oUserAction is Nothing");
    if (m_oUserAction)
      m_oUserAction->Terminate();
    auto view = view_.lock();
    if (!m_oUndoMan) {
      if (view)
        view->SetIsTableDirty(false);
      return;
    }
    if (m_oUserAction && m_oUserAction->ActionType() == UserActionType::DeleteKey) {
      bool onlyBlank = true;
      for (const auto& item : m_oUserAction->UserItems())
        onlyBlank = onlyBlank && item->eItemType == UserItemType::DeleteBlankRows;
      if (onlyBlank)
        m_oUserAction->SetActionType(UserActionType::DeleteKeyBlank);
    }
    m_oUndoMan->UndoAdd(std::move(m_oUserAction));
    if (view && m_oUndoMan)
      view->SetIsTableDirty(m_oUndoMan->IsTableDirty());
  });
}

void BaseUserEdit::RecordUserItem(UserItemType eItemType, int32_t nRow, int32_t nCol, const EditValue& vOldValue,
                                  const EditValue& vNewValue) {
  Member(kEngineModule, "Sub RecordUserItem", [&] {
    if (!m_bRecording)
      return;
    TraceFilter().Assert(m_oUserAction != nullptr, "m_oUserAction is Nothing");
    if (!m_oUserAction)
      return;
    if (!m_sStartEditText.empty() && EditValuesEqual(vOldValue, vNewValue))
      return;
    if (m_oUndoMan)
      m_oUndoMan->RedoClearAll();
    const bool rowCount = eItemType == UserItemType::InsertRows || eItemType == UserItemType::DeleteBlankRows;
    const bool colour = eItemType == UserItemType::BackColorChg || eItemType == UserItemType::ForeColorChg;
    if (!rowCount && !(colour && nRow == 0 && nCol == 0)) {
      if (nRow < 1) {
        TraceFilter().Assert(false, "Invalid nRow=" + std::to_string(nRow) + " or invalid eItemType=" +
                                        std::to_string(static_cast<int32_t>(eItemType)));
      } else if (auto* record = RowData(nRow)) {
        const RowStates previous = record->OnUserEdit(eItemType);
        if (previous != ROWSTATE_NOCHANGE) {
          m_oUserAction->RecordUserItem(UserItemType::RowStatusChg, nRow, nCol, EditValue(int32_t{previous}),
                                        EditValue(int32_t{record->RowState()}));
          OnRowStatusChanged(nRow, nCol, previous);
        }
      }
    }
    const bool cellItem = eItemType == UserItemType::TypedEdit || eItemType == UserItemType::TextEdit;
    if (m_oUserAction)
      m_oUserAction->RecordUserItem(eItemType, nRow, nCol, vOldValue, vNewValue, cellItem && IsSecretColumn(nCol));
  });
}

void BaseUserEdit::OnRowStatusChanged(int32_t nRow, int32_t nCol, RowStates eStatusOld) {
  Member(kEngineModule, "Sub OnRowStatusChanged", [&] {
    if (nRow <= 0)
      return;
    auto* record = RowData(nRow);
    if (!record)
      return;
    const RowStates state = record->RowState();
    if (state == ROWSTATE_NEW && eStatusOld == ROWSTATE_EMPTY && nCol > 0)
      view()->PopulateRowWithDefaults(nRow, nCol);
    else if (state == ROWSTATE_EMPTY && eStatusOld == ROWSTATE_NEW)
      UndoRowAdded(nRow);
  });
}

void BaseUserEdit::UndoRowAdded(int32_t nRow) {
  Member(kEngineModule, "Sub UndoRowAdded", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    struct Redraw {
      Grid& g;
      ~Redraw() { g.SetRedraw(true); }
    } redraw{g};
    g.SetRedraw(false);
    v->RenewRow(nRow);
  });
}

void BaseUserEdit::RedoRowOrder(const EditValue& arrRowOrder) {
  Member(kEngineModule, "Sub RedoRowOrder", [&] {
    const auto* order = arrRowOrder.rowOrder();
    if (!order)
      Fail("Type mismatch: no row order");
    Grid& g = *grid();
    const int32_t n = view()->LastRow();
    const int32_t upper = static_cast<int32_t>(order->size()) - 1;
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t row = i <= upper ? (*order)[static_cast<std::size_t>(i)] : i;
      if (row >= 1 && row <= n)
        g.SetTextMatrix(row, 0, std::to_string(i));
    }
    sortRows(0, 0, platform::ui::gridCodes::SortGenericAscending);
  });
}

int32_t BaseUserEdit::ReturnCol() const {
  return m_nReturnCol < 1 ? 1 : m_nReturnCol;
}

void BaseUserEdit::SetReturnCol(int32_t& Col) {
  Member(kEngineModule, "Property Let ReturnCol", [&] {
    const int32_t cols = grid()->Cols();
    if (Col < 1)
      Col = 1;
    else if (Col >= cols)
      Col = cols - 1;
    m_nReturnCol = Col;
  });
}

RowData* BaseUserEdit::RowData(int32_t nRow) {
  return Member(kEngineModule, "Property Get RowData", static_cast<orin::editor::RowData*>(nullptr),
                [&] { return view()->GetRowData(nRow); });
}

}  // namespace orin::editor
