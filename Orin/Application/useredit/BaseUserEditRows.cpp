// The grid editing engine's row operations: inserting and deleting rows for the
// user, and the undo steps of rows, row states and row orders.

#include <string>
#include <vector>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/Application/useredit/EngineDetail.h"
#include "platform/ui/controls/Grid.h"

namespace orin::editor {

using detail::Fail;
using detail::kEngineModule;
using detail::Member;

void BaseUserEdit::InsertRows(int32_t nRows, int32_t nInsertionRow, bool bRaiseEvent) {
  Member(kEngineModule, "Sub InsertRows", [&] {
    BaseView* v = view();
    // The user's command asks first; a replayed change restores what was recorded.
    if (!replaying_ && !CanDoCommand(UserCommand::INSERTROWS))
      return;
    if (bRaiseEvent && !replaying_) {
      int32_t row = nInsertionRow, count = nRows;
      bool bLastRow = nInsertionRow > v->LastNonEmptyRow();
      int16_t Cancel = 0;
      events.BeforeInsertRows(row, count, bLastRow, Cancel);
      if (Cancel != 0)
        return;
    }
    v->InsertRows(nRows, nInsertionRow);
    if (m_bRecording)
      RecordUserItem(UserItemType::InsertRows, nRows, nInsertionRow, EditValue(int16_t{0}), EditValue(int16_t{1}));
  });
}

void BaseUserEdit::InsertRowsUndo(int32_t nRows, int32_t nInsertionRow) {
  Member(kEngineModule, "Sub InsertRowsUndo", [&] { view()->DeleteRows(nRows, nInsertionRow); });
}

void BaseUserEdit::DeleteRows(int32_t nRows, int32_t nFirstRow, bool bRaiseEvent) {
  Member(kEngineModule, "Sub DeleteRows", [&] {
    BaseView* v = view();
    if (nRows == 0)
      nRows = m_nSelWholeRows;
    if (nFirstRow == 0)
      nFirstRow = m_nSelTopRow;
    // The user's command reads the selection; a replayed deletion deletes the
    // rows it recorded whatever is selected now.
    if (!replaying_ && !CanDoCommand(UserCommand::DELETEROWS))
      return;
    if (nRows <= 0 || nFirstRow < 1)
      return;
    if (bRaiseEvent && !replaying_) {
      int32_t row = nFirstRow, count = nRows;
      bool bLastRow = nFirstRow + nRows - 1 >= v->LastNonEmptyRow();
      int16_t Cancel = 0;
      events.BeforeDeleteRows(row, count, bLastRow, Cancel);
      if (Cancel != 0)
        return;
    }
    auto isEmpty = [&](int32_t r) {
      auto* record = RowData(r);
      return !record || record->RowState() == ROWSTATE_EMPTY;
    };
    int32_t current = nFirstRow + nRows - 1;
    while (current >= nFirstRow) {
      int32_t k = 0;
      while (current - k >= nFirstRow && isEmpty(current - k)) ++k;
      if (k > 0) {
        const int32_t first = current - k + 1;
        if (m_bRecording)
          RecordUserItem(UserItemType::DeleteBlankRows, k, first, EditValue(int16_t{0}), EditValue(int16_t{1}));
        v->DeleteRows(k, first);
      }
      std::vector<RowDataPtr> held;
      for (int32_t r = current - k; r >= nFirstRow && !isEmpty(r); --r) {
        held.push_back(v->RowRecord(r));
      }
      for (const auto& record : held) {
        const int32_t row = v->RowOfRowData(record.get());
        if (row < 1 || row > v->LastRow())
          continue;
        TraceFilter().AddMessage("Delete Row " + std::to_string(row), orin::logger::Icon_Input,
                                 detail::kMaskCellWrite);
        if (m_bRecording)
          RecordUserItem(UserItemType::DeleteRow, row, 0, EditValue(int16_t{0}), EditValue(record));
        v->HideRow(row);
      }
      current -= k + static_cast<int32_t>(held.size());
      if (k == 0 && held.empty())
        break;
    }
    SelectionRestore();
    SelectionChanged();
  });
}

void BaseUserEdit::DeleteRow(int32_t nRow, const RowDataPtr&) {
  Member(kEngineModule, "Sub DeleteRow", [&] { DeleteRows(1, nRow, false); });
}

void BaseUserEdit::DeleteRowUndo(const RowDataPtr& oRowData, int32_t nToRow) {
  Member(kEngineModule, "Sub DeleteRowUndo", [&] { view()->UnhideRow(oRowData.get(), nToRow); });
}

void BaseUserEdit::UndoRowStatus(int32_t nRow, int32_t nCol, RowStates eStatusOld, RowStates eStatusNew) {
  Member(kEngineModule, "Sub UndoRowStatus", [&] {
    auto* record = RowData(nRow);
    if (!record)
      Fail("No row data at row " + std::to_string(nRow));
    record->SetRowState(eStatusOld);
    OnRowStatusChanged(nRow, nCol, eStatusNew);
  });
}

void BaseUserEdit::UndoRowOrder(const EditValue& arrRowOrder) {
  Member(kEngineModule, "Sub UndoRowOrder", [&] {
    BaseView* v = view();
    Grid& g = *grid();
    const auto* order = arrRowOrder.rowOrder();
    if (!order)
      Fail("Type mismatch: no row order");
    const int32_t last = v->LastRow();
    const int32_t upper = static_cast<int32_t>(order->size()) - 1;
    for (int32_t i = 1; i <= last; ++i)
      g.SetTextMatrix(i, 0, std::to_string(i <= upper ? (*order)[static_cast<std::size_t>(i)] : i));
    sortRows(0, 0, platform::ui::gridCodes::SortGenericAscending);
    v->ReNumber(1);
  });
}

void BaseUserEdit::sortRows(int32_t nLeftCol, int32_t nRightCol, int32_t nSortSetting) {
  Grid& g = *grid();
  const int row = g.Row(), col = g.Col(), rowSel = g.RowSel(), colSel = g.ColSel();
  const bool quiet = m_bSelectionQuiet;
  m_bSelectionQuiet = true;
  g.Select(1, nLeftCol, view()->LastRow(), nRightCol);
  g.SetSort(nSortSetting);
  g.Select(row, col, rowSel, colSel);
  m_bSelectionQuiet = quiet;
}

void BaseUserEdit::UndoAllChanges() {
  Member(kEngineModule, "Sub UndoAllChanges", [&] {
    if (!m_oUndoMan)
      return;
    m_oUndoMan->UndoAll();
    TraceFilter().Assert(m_oUndoMan->UndoCount() == 0, "UndoCount=" + std::to_string(m_oUndoMan->UndoCount()));
    view()->SetIsTableDirty(m_oUndoMan->IsTableDirty());
  });
}

}  // namespace orin::editor
