#pragma once

// The record that every data row of a view's grid carries: the object-model row
// it shows (if any) and what the user has done to it since the fill or the last
// commit. The view keeps its records in a table of its own and puts each
// record's handle into its grid row's RowData slot; a handle is never reused in
// a run. UI thread only.

#include <cstdint>
#include <memory>

#include "Orin/Application/useredit/UserItemType.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::editor {

class BaseView;

enum RowStates : int32_t {
  ROWSTATE_EMPTY = 0,
  ROWSTATE_NEW = 1,
  ROWSTATE_CHANGED = 2,
  ROWSTATE_DELETED = 3,
  ROWSTATE_CLEAN = 4,
  ROWSTATE_NOCHANGE = 5,  // only an answer of OnUserEdit, never stored
};

class RowData {
 public:
  RowData();
  ~RowData();
  RowData(const RowData&) = delete;
  RowData& operator=(const RowData&) = delete;

  // The view that owns the grid row; nothing reads it back.
  BaseView* oBaseView = nullptr;

  // The object-model row the grid row shows; none for an empty or new row.
  orin::model::RowPtr IRow() const { return m_oRow; }
  RowStates RowState() const { return m_eState; }
  // Stores any value without a check.
  void SetRowState(RowStates eState);
  // The grid row now shows oRow of view oBase: CLEAN (asserts "m_eState=" when
  // the row was not empty).
  void OnPopulate(BaseView* oBase, const orin::model::RowPtr& oRow);
  // The commit applied the row: NEW and CHANGED become CLEAN bound to oRow,
  // DELETED becomes EMPTY.
  void OnCommit(const orin::model::RowPtr& oRow);
  // Moves the state for a user edit of kind eItemType; answers the old state, or
  // ROWSTATE_NOCHANGE when it stayed.
  RowStates OnUserEdit(UserItemType eItemType);

  // The value the grid's RowData slot holds for this record.
  int64_t handle() const { return handle_; }
  // The live record a grid's RowData slot names; none for 0 or a record gone.
  static const RowData* FromHandle(int64_t handle);
  // Where the record was last found in its grid: where the search for it looks first.
  int32_t rowHint() const { return rowHint_; }
  void setRowHint(int32_t row) const { rowHint_ = row; }

 private:
  int64_t handle_;
  mutable int32_t rowHint_ = 0;
  RowStates m_eState = ROWSTATE_EMPTY;
  orin::model::RowPtr m_oRow;
};

using RowDataPtr = std::shared_ptr<RowData>;

}  // namespace orin::editor
