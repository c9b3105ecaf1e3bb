// The row operations of BaseView: placing table rows, inserting, removing,
// hiding and bringing back grid rows, numbering them, and finding them by record
// or by object-model row.

#include <algorithm>
#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"

namespace orin::editor {

using detail::Fail;
using detail::Member;

namespace {
constexpr std::string_view kBaseViewRowsModule = "BaseView";
}  // namespace

RowData* BaseView::GetRowData(int32_t nRow) {
  return Member(kBaseViewRowsModule, "Property Get RowData", static_cast<RowData*>(nullptr), [&]() -> RowData* {
    Grid& g = grid();
    if (nRow < 1 || nRow >= g.Rows())
      Fail("No row data for row " + std::to_string(nRow));
    auto it = m_rowRecords.find(g.RowData(nRow));
    return it == m_rowRecords.end() ? nullptr : it->second.get();
  });
}

RowDataPtr BaseView::RowRecord(int32_t nRow) {
  if (!FlexGrid || nRow < 1 || nRow >= FlexGrid->Rows())
    return nullptr;
  auto it = m_rowRecords.find(FlexGrid->RowData(nRow));
  return it == m_rowRecords.end() ? nullptr : it->second;
}

void BaseView::SetRowData(int32_t nRow, const RowDataPtr& oRowData) {
  Member(kBaseViewRowsModule, "Property Set RowData", [&] {
    Grid& g = grid();
    if (nRow < 1 || nRow >= g.Rows() || !oRowData)
      Fail("No row data slot at row " + std::to_string(nRow));
    dropRecordOf(nRow);
    m_rowRecords[oRowData->handle()] = oRowData;
    g.SetRowData(nRow, oRowData->handle());
    // Where the record is now: its first lookup need not walk the grid.
    oRowData->setRowHint(nRow);
    events.OnRowDataAttach(nRow);
  });
}

void BaseView::dropRecordOf(int32_t nRow) {
  if (FlexGrid && nRow >= 1 && nRow < FlexGrid->Rows())
    m_rowRecords.erase(FlexGrid->RowData(nRow));
}

void BaseView::dropRecordsFrom(int32_t nFirst) {
  if (!FlexGrid)
    return;
  for (int32_t r = std::max(1, nFirst); r < FlexGrid->Rows(); ++r) m_rowRecords.erase(FlexGrid->RowData(r));
}

void BaseView::AddRow(const RowPtr& oRow) {
  Member(kBaseViewRowsModule, "Sub AddRow", [&] {
    while (m_nFirstEmptyRow <= LastRow()) {
      auto* record = GetRowData(m_nFirstEmptyRow);
      if (record && record->RowState() == ROWSTATE_EMPTY)
        break;
      ++m_nFirstEmptyRow;
    }
    if (m_nFirstEmptyRow > LastRow())
      InsertRows(1, LastRow() + 1);
    auto* record = GetRowData(m_nFirstEmptyRow);
    if (!record)
      Fail("No row data at row " + std::to_string(m_nFirstEmptyRow));
    record->OnPopulate(this, oRow);
    UpdateGrid(m_nFirstEmptyRow, oRow);
    SetRowOfIRow(oRow, m_nFirstEmptyRow);
    ++m_nFirstEmptyRow;
  });
}

void BaseView::NewEmptyRecord(int32_t nRow) {
  auto record = std::make_shared<RowData>();
  SetRowData(nRow, record);
  record->oBaseView = this;
  record->SetRowState(ROWSTATE_EMPTY);
  if (nRow < m_nFirstEmptyRow)
    m_nFirstEmptyRow = nRow;
}

void BaseView::InsertRow(int32_t nInsertionRow, bool bFormatCells) {
  Member(kBaseViewRowsModule, "Sub InsertRow", [&] {
    Grid& g = grid();
    if (nInsertionRow < 1 || nInsertionRow > g.Rows())
      Fail("Cannot insert a row at " + std::to_string(nInsertionRow));
    g.AddItem("", nInsertionRow);
    ReNumber(nInsertionRow);
    NewEmptyRecord(nInsertionRow);
    if (bFormatCells) {
      for (int32_t c = 1; c <= LastColumn(); ++c)
        if (auto field = FieldByColumn(c))
          field->FormatCells(g, nInsertionRow, nInsertionRow);
      events.GridRowsAdded(1, nInsertionRow);
    }
  });
}

void BaseView::InsertRows(int32_t nRows, int32_t nInsertionRow) {
  Member(kBaseViewRowsModule, "Sub InsertRows", [&] {
    if (nRows <= 0)
      return;
    Grid& g = grid();
    if (nInsertionRow < 1 || nInsertionRow > g.Rows())
      Fail("Cannot insert a row at " + std::to_string(nInsertionRow));
    // One move of the rows below and one renumbering for the whole block: a row at a
    // time moved and renumbered every row below it for each row inserted.
    g.AddItems(nRows, nInsertionRow);
    ReNumber(nInsertionRow);
    for (int32_t i = 0; i < nRows; ++i) NewEmptyRecord(nInsertionRow + i);
    for (int32_t c = 1; c <= LastColumn(); ++c)
      if (auto field = FieldByColumn(c))
        field->FormatCells(g, nInsertionRow, nInsertionRow + nRows - 1);
    events.GridRowsAdded(nRows, nInsertionRow);
  });
}

void BaseView::RenewRow(int32_t nRow) {
  Member(kBaseViewRowsModule, "Sub RenewRow", [&] {
    Grid& g = grid();
    // A hidden row, or a view below its initial rows, takes the steps one by one:
    // their removals count hidden rows and top the view up.
    if (nRow < 1 || nRow > LastRow() || g.RowHidden(nRow) || LastRow() < m_nInitialRows) {
      InsertRow(nRow + 1, true);
      DeleteRow(nullptr, nRow);
      InsertRow(nRow, true);
      DeleteRow(nullptr, nRow + 1);
      return;
    }
    // In place: the rows below keep their places and numbers, where the steps moved
    // and renumbered every one of them four times.
    g.RenewRow(nRow);
    g.SetTextMatrix(nRow, 0, std::to_string(nRow));
    NewEmptyRecord(nRow);
    for (int32_t c = 1; c <= LastColumn(); ++c)
      if (auto field = FieldByColumn(c))
        field->FormatCells(g, nRow, nRow);
    events.GridRowsAdded(1, nRow + 1);
    events.GridRowsDeleted(1, nRow);
    events.GridRowsAdded(1, nRow);
    events.GridRowsDeleted(1, nRow + 1);
  });
}

void BaseView::DeleteRow(const RowPtr& oRow, int32_t nRow) {
  Member(kBaseViewRowsModule, "Sub DeleteRow", [&] {
    if (nRow == -1)
      nRow = RowOfIRow(oRow);
    Grid& g = grid();
    // Row 0 is the heading row: a row that resolves to it is not in the grid.
    if (nRow < 1 || nRow >= g.Rows())
      Fail("Invalid nRow=" + std::to_string(nRow));
    if (oRow)
      SetRowOfIRow(oRow, 0);
    if (g.RowHidden(nRow))
      SetDeletedRows(m_nDeletedRows - 1);
    dropRecordOf(nRow);
    g.RemoveItem(nRow);
    ReNumber(nRow);
    if (nRow < m_nFirstEmptyRow)
      --m_nFirstEmptyRow;
    if (LastRow() < m_nInitialRows)
      InsertRows(m_nInitialRows, 1);
    events.GridRowsDeleted(1, nRow);
  });
}

void BaseView::DeleteRows(int32_t nRows, int32_t nFirstRow) {
  Member(kBaseViewRowsModule, "Sub DeleteRows", [&] {
    Grid& g = grid();
    if (nFirstRow < 1 || nRows < 0)
      Fail("Invalid nFirstRow=" + std::to_string(nFirstRow));
    if (m_nDeletedRows == 0 && nFirstRow + nRows >= g.Rows()) {
      dropRecordsFrom(nFirstRow);
      g.SetRows(nFirstRow);
    } else {
      // The rows go in one removal: one at a time moved every row after them for each.
      const int32_t count = std::max(0, std::min(nRows, g.Rows() - nFirstRow));
      for (int32_t i = 0; i < count; ++i) {
        if (g.RowHidden(nFirstRow + i))
          SetDeletedRows(m_nDeletedRows - 1);
        if (nFirstRow < m_nFirstEmptyRow)
          --m_nFirstEmptyRow;
        dropRecordOf(nFirstRow + i);
      }
      g.RemoveItems(count, nFirstRow);
      ReNumber(nFirstRow);
    }
    if (LastRow() < m_nInitialRows)
      InsertRows(m_nInitialRows, 1);
    events.GridRowsDeleted(nRows, nFirstRow);
  });
}

void BaseView::HideRow(int32_t nRow) {
  Member(kBaseViewRowsModule, "Sub HideRow", [&] {
    Grid& g = grid();
    if (nRow < 1 || nRow > LastRow())
      Fail("Cannot hide row " + std::to_string(nRow));
    const int32_t oldRow = nRow;
    SetDeletedRows(m_nDeletedRows + 1);
    const int32_t target = LastRow() + 1;
    g.SetRowPosition(oldRow, target);
    g.SetRowHidden(target, true);
    ReNumber(oldRow);
    if (target < m_nFirstEmptyRow)
      --m_nFirstEmptyRow;
    if (LastRow() < m_nInitialRows)
      InsertRows(m_nInitialRows, 1);
  });
}

void BaseView::UnhideRow(const RowData* oRowData, int32_t nToRow) {
  Member(kBaseViewRowsModule, "Sub UnhideRow", [&] {
    Grid& g = grid();
    int32_t hidden = RowOfRowData(oRowData);
    if (hidden == 0) {
      TraceFilter().Assert(m_nDeletedRows > 0, "DeletedRows=" + std::to_string(m_nDeletedRows));
      hidden = LastRow() + 1;
    }
    if (hidden >= g.Rows() || nToRow < 1 || nToRow > LastRow() + 1)
      Fail("No hidden row to bring back to row " + std::to_string(nToRow));
    TraceFilter().Assert(hidden >= m_nFirstEmptyRow, "nHiddenRow=" + std::to_string(hidden) +
                                                         " m_nFirstEmptyRow=" + std::to_string(m_nFirstEmptyRow));
    ++m_nFirstEmptyRow;
    SetDeletedRows(m_nDeletedRows - 1);
    g.SetRowPosition(hidden, nToRow);
    g.SetRowHidden(nToRow, false);
    ReNumber(nToRow);
  });
}

void BaseView::ReNumber(int32_t nStartRow) {
  Member(kBaseViewRowsModule, "Sub ReNumber", [&] {
    Grid& g = grid();
    const int32_t last = LastRow();
    for (int32_t r = std::max(1, nStartRow); r <= last; ++r) {
      // The assertion's text is built only for a hidden row: this runs for every row below each change.
      if (g.RowHidden(r))
        TraceFilter().Assert(false, "Row " + std::to_string(r) + " is hidden");
      else
        g.SetTextMatrix(r, 0, std::to_string(r));
    }
  });
}

int32_t BaseView::RowOfRowData(const RowData* oRowData) {
  return Member(kBaseViewRowsModule, "Property Get RowOfRowData", int32_t{0}, [&]() -> int32_t {
    if (!oRowData || !FlexGrid)
      return 0;
    const int64_t handle = oRowData->handle();
    // Rows move only when rows are inserted, removed, hidden or sorted: the place
    // the record was last found is almost always still its place.
    const int32_t hint = oRowData->rowHint();
    if (hint >= 1 && hint < FlexGrid->Rows() && FlexGrid->RowData(hint) == handle)
      return hint;
    for (int32_t r = 1; r < FlexGrid->Rows(); ++r)
      if (FlexGrid->RowData(r) == handle) {
        oRowData->setRowHint(r);
        return r;
      }
    return 0;
  });
}

int32_t BaseView::RowOfIRow(const RowPtr& oRow) {
  return Member(kBaseViewRowsModule, "Property Get RowOfIRow", int32_t{0}, [&]() -> int32_t {
    if (!oRow)
      return 0;
    auto it = m_dRowOfIRow.find(oRow->Id());
    return it == m_dRowOfIRow.end() ? 0 : RowOfRowData(it->second.get());
  });
}

void BaseView::SetRowOfIRow(const RowPtr& oRow, int32_t nRow) {
  Member(kBaseViewRowsModule, "Property Let RowOfIRow", [&] {
    if (!oRow)
      return;
    if (nRow == 0) {
      if (m_dRowOfIRow.erase(oRow->Id()) == 0)
        Fail("No grid row recorded for row " + std::to_string(oRow->Id()));
      return;
    }
    if (!FlexGrid || nRow < 1 || nRow >= FlexGrid->Rows())
      Fail("No grid row " + std::to_string(nRow));
    auto it = m_rowRecords.find(FlexGrid->RowData(nRow));
    if (it == m_rowRecords.end())
      Fail("No row data at row " + std::to_string(nRow));
    m_dRowOfIRow[oRow->Id()] = it->second;
  });
}

void BaseView::SetDeletedRows(int32_t nDeletedRows) {
  Member(kBaseViewRowsModule, "Property Let DeletedRows", [&] {
    TraceFilter().Assert(nDeletedRows >= 0, "nDeletedRow=" + std::to_string(nDeletedRows));
    if (nDeletedRows >= 0)
      m_nDeletedRows = nDeletedRows;
  });
}

}  // namespace orin::editor
