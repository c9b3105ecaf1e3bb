#pragma once

// The grid editing engine of one table view. It stands between the user and the
// view's grid: it turns keys, mouse actions and commands into cell edits, row
// insertions and deletions and column sorts made through the column fields;
// verifies, announces to the view, traces and records every change; groups the
// changes of one user action into one undoable UserAction that its undo manager
// keeps; and answers whether each editing command is available.
//
// The view creates the engine beside its BaseView and answers its seven events
// (all arguments by reference); the BaseView binds the engine to itself, its
// grid and its window at the end of every fill (Initialize) and lets it go at
// the start of the next (ClearReferences). The undo manager comes with the
// view's first granted write permission and goes, history and all, when the
// permission is released.
//
// Grid layout: row 0 headings, column 0 row numbers; rows 1 to LastRow are the
// visible rows, the deleted rows lie hidden below. A column whose property the
// table's column facts mark secret has its values traced as "********".
//
// Every member runs in the editor's procedure frame. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Orin/Application/fields/IField.h"
#include "Orin/Application/shell/Commands.h"
#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/RowData.h"
#include "Orin/Application/useredit/EditValue.h"
#include "Orin/Application/useredit/UndoManager.h"
#include "Orin/Application/useredit/UserAction.h"
#include "Orin/TableModel/core/values/Value.h"
#include "platform/ui/Event.h"

namespace platform::ui {
class Grid;
}

namespace orin::editor {

class BaseView;
class frmView;

// The warnings of WarnUser.
enum WarningId : int32_t {
  WARN_DELETE_ROWS_RESET = 1,
  WARN_DELETE_ROWS_RENUMBER = 2,
  WARN_INSERT_ROWS_RESET = 3,
  WARN_ROWS_RESET_NOTICE = 4,
  WARN_INSERT_ROWS_RENUMBER = 5,
  WARN_REDUNDANT_ROWS_RENUMBER = 6,
  WARN_PASTE_SHAPE_MISMATCH = 7,
  WARN_DELETE_PATH_FINDING_GROUP = 8,
};

class BaseUserEdit {
 public:
  using Value = orin::model::Value;
  using Grid = platform::ui::Grid;

  BaseUserEdit();
  ~BaseUserEdit();
  BaseUserEdit(const BaseUserEdit&) = delete;
  BaseUserEdit& operator=(const BaseUserEdit&) = delete;

  // The events the view answers, in declaration order.
  struct Events {
    // nRow, nPropertyId, vOldValue, vNewValue, Cancel (non-zero keeps the change out of the undo record)
    platform::ui::Event<int32_t&, int32_t&, Value&, Value&, int16_t&> AfterEdit;
    // nRow, nPropertyId, bReadOnly (set to refuse the cell)
    platform::ui::Event<int32_t&, int32_t&, bool&> BeforeEdit;
    // nRow, nCount, bLastRow, Cancel
    platform::ui::Event<int32_t&, int32_t&, bool&, int16_t&> BeforeDeleteRows;
    platform::ui::Event<int32_t&, int32_t&, bool&, int16_t&> BeforeInsertRows;
    // sMessage, nPropertyId, nRow
    platform::ui::Event<std::string&, int32_t&, int32_t&> DoHelpMessage;
    // nButton
    platform::ui::Event<int16_t&> OnButton;
    // sEditText, nRow, nPropertyId, Cancel
    platform::ui::Event<std::string&, int32_t&, int32_t&, bool&> OnValidateEdit;
  } events;

  // --- Binding ---
  // Binds the engine to the view, the view's grid and the window frm.
  void Initialize(BaseView& oBaseView, frmView& frm);
  // Lets go of the view, its grid and its window; the undo manager and an open
  // user action stay.
  void ClearReferences();
  bool IsBound() const { return !view_.expired(); }

  // --- Cells ---
  Value CellRC(int32_t nRow, int32_t nCol, int32_t vType, bool bRaiseEvent = false);
  // Writes through the column's field, verifies, announces (with bRaiseEvent),
  // records inside an open action and traces the change.
  void SetCellRC(int32_t nRow, int32_t nCol, int32_t vType, bool bRaiseEvent, const Value& vValue);
  Value Cell(int32_t nRow, int32_t nPropertyId, int32_t vType);
  void SetCell(int32_t nRow, int32_t nPropertyId, int32_t vType, const Value& vValue);
  int32_t CellBackColorRC(int32_t nRow, int32_t nCol);
  void SetCellBackColorRC(int32_t nRow, int32_t nCol, int32_t NewColor);
  int32_t CellForeColorRC(int32_t nRow, int32_t nCol);
  void SetCellForeColorRC(int32_t nRow, int32_t nCol, int32_t NewColor);
  int32_t CellBackColor(int32_t nRow, int32_t nPropertyId);
  void SetCellBackColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor);
  int32_t CellForeColor(int32_t nRow, int32_t nPropertyId);
  void SetCellForeColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor);

  // --- Verification, sort, clearing ---
  // Sorts rows 1 to LastRow by the selected columns (left to right, equal rows
  // keep their order), 1 ascending, 2 descending, as one ReorderRows action.
  void ColumnSort(int32_t nSortSetting);
  static std::string ConvertStringToPrintableString(const std::string& s);
  // Sets every editable selected cell of a row holding data to its column's default.
  void DeleteCells(bool bRaiseEvent);

  // --- Rows ---
  void InsertRows(int32_t nRows, int32_t nInsertionRow, bool bRaiseEvent = false);
  void InsertRowsUndo(int32_t nRows, int32_t nInsertionRow);
  // 0 for either number takes it from the selection.
  void DeleteRows(int32_t nRows = 0, int32_t nFirstRow = 0, bool bRaiseEvent = false);
  void DeleteRow(int32_t nRow, const RowDataPtr& oRowData);
  void DeleteRowUndo(const RowDataPtr& oRowData, int32_t nToRow);
  void UndoRowStatus(int32_t nRow, int32_t nCol, RowStates eStatusOld, RowStates eStatusNew);
  void UndoRowOrder(const EditValue& arrRowOrder);
  // Undoes every recorded action and marks the view clean.
  void UndoAllChanges();

  // --- Warnings, the end of an edit, resizing, the test hook ---
  // The message-box answer (1 OK, 2 Cancel); 0 for an unknown warning.
  int32_t WarnUser(int32_t WarnId, const std::string& vOpt = {});
  void BackDoorRequest(int& KeyCode, int Shift);

  // --- Input ---
  // 0 nothing, 1 all, 2 some of the cell (Row, Col) or, for Row -1, the selection.
  int16_t Editability(int32_t Row = -1, int32_t Col = -1, bool bIncrementable = false);
  bool IsCellSelected(int32_t Row, int32_t Col) const;
  bool InEditMode() const;
  // Ends an open in-cell edit (validated and recorded as the user's).
  void EditModeExit();
  int OnTabKey(bool bShift);
  void OnEnterKey(int KeyCode);
  void OnInsertKey();
  void OnDeleteKey();
  void SelectionChanged();
  void SelectionRestore();
  void SelectOnRightBtnClick(int32_t Row, int32_t Col);
  // A left click on a heading: a row number selects that row whole, a column heading that
  // column, the corner every cell; with Shift held the selection runs from the current row
  // or column to the one clicked.
  void SelectOnHeadingClick(int32_t Row, int32_t Col, bool bExtend);
  static void LogSpecialKeyCode(int KeyCode, int Shift, const std::string& sComment);

  // --- Clipboard ---
  // Block text: the display texts of the cells, a TAB after every cell but the
  // last of its row, a CR after every row but the last. Reading also takes CR LF
  // and LF; a final line break opens no line.
  static constexpr int32_t kMaxClipCells = 1048576;
  void ClipCopy(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight);
  void ClipCopyOfSel();
  // The copy, then the Delete key's action on the selection.
  void ClipCut(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight);
  void ClipCutOfSel();
  // Pastes the clipboard's block over the area, repeated, adding rows at the end
  // of the table when it reaches below the last row; one Paste action. A block
  // that does not fit the area, the grid's columns, the table's maximum rows or
  // the cell limit is refused with the size-and-shape message; nothing changes.
  void ClipPaste(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight, bool bSelectDestination);
  void ClipPasteOfSel();
  // Parses block text into nRowCount lines of nColCount cells (the width of the
  // first line), row by row in arrStr. False, with nothing parsed, for a block of
  // more than kMaxClipCells cells. nDestCol and nDestColRight say where the block
  // lands: the trace masks every block column that lands in a secret column.
  bool ClipParse(const std::string& sClip, std::vector<std::string>& arrStr, int32_t& nRowCount, int32_t& nColCount,
                 int32_t nDestCol = 0, int32_t nDestColRight = 0);
  // The parsed block, a line per block row, to the shell's debug trace.
  void DumpParsedClipboardBuffer(const std::vector<std::string>& arrStr, int32_t nColCount,
                                 const std::vector<bool>& masked = {});

  // --- Fill, increment, add rows ---
  // Fill Down and Fill Right copy the first selected row (column) and paste it
  // over the rest of the selection; the copy stays on the clipboard.
  void FillDown();
  void FillRight();
  // Number the rest of the selection on from the trailing digits of the first
  // selected row's (column's) texts, keeping the seed's count of digits.
  void IncrementDown();
  void IncrementRight();
  // The position (from 1) of the first trailing digit of s; nLen the count of
  // trailing digits and nValue their number, or nLen 0, nValue -1 and the
  // position after the end when that number passes 2147483647.
  static int32_t FindNumericSuffixOfString(const std::string& s, int32_t& nLen, int32_t& nValue);
  // Asks for a count in the add-rows dialog and adds that many rows below the
  // last row as one InsertKey action.
  void AddRows();

  // --- Commands ---
  bool CanDoCommand(UserCommand eCmd);
  bool DoCommand(UserCommand eCmd);
  // The view's write permission; the first grant creates the undo manager.
  bool WritePermission();
  void DisplayHelpMessage();
  void ColDialog();

  // --- Recording ---
  bool UserActionBegin(UserActionType eActionType);
  void UserActionEnd();
  void RecordUserItem(UserItemType eItemType, int32_t nRow, int32_t nCol, const EditValue& vOldValue,
                      const EditValue& vNewValue);
  void OnRowStatusChanged(int32_t nRow, int32_t nCol, RowStates eStatusOld);
  void UndoRowAdded(int32_t nRow);
  void RedoRowOrder(const EditValue& arrRowOrder);
  int32_t ReturnCol() const;
  // Stores Col limited to the data columns and writes the limited value back.
  void SetReturnCol(int32_t& Col);
  ::orin::editor::RowData* RowData(int32_t nRow);

  // --- What tests and tools read ---
  // The undo manager; none before the first granted write permission.
  UndoManager* UndoMan() const { return m_oUndoMan.get(); }
  const UserAction* OpenAction() const { return m_oUserAction.get(); }
  int32_t ActionDepth() const { return m_nActionDepth; }
  // The selection record: left, right, top, bottom, cells, columns, rows, whole columns, whole rows.
  std::array<int32_t, 9> SelectionRecord() const;
  bool IsSecretColumn(int32_t nCol) const { return secretColumns_.count(nCol) != 0; }

  // Marks the playing of recorded changes: the row operations then skip the
  // availability tests that belong to the user's commands, and raise nothing.
  class ReplayScope {
   public:
    explicit ReplayScope(BaseUserEdit* engine);
    ~ReplayScope();
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;

   private:
    BaseUserEdit* engine_;
    bool previous_;
    bool quiet_;
  };

 private:
  // The grid's and the window's events.
  void FlexGrid_AfterEdit(int32_t Row, int32_t Col);
  void FlexGrid_BeforeUserResize(int32_t Row, int32_t Col, bool& Cancel);
  void FlexGrid_AfterUserResize(int32_t Row, int32_t Col);
  void FlexGrid_KeyDown(int& KeyCode, int Shift);
  void FlexGrid_KeyDownEdit(int32_t Row, int32_t Col, int& KeyCode, int Shift);
  void FlexGrid_KeyPressEdit(int32_t Row, int32_t Col, int& KeyAscii);
  void FlexGrid_StartEdit(int32_t Row, int32_t Col, bool& Cancel);
  // The "..." button of a column with a dialog opens it as starting an edit does.
  void FlexGrid_CellButtonClick(int32_t Row, int32_t Col);
  void FlexGrid_ValidateEdit(int32_t Row, int32_t Col, bool& Cancel);
  void FlexGrid_SelChange();
  void FlexGrid_MouseDown(int Button, int Shift, int X, int Y);
  void FlexGrid_MouseMove(int Button, int Shift, int X, int Y);
  void FlexGrid_MouseUp(int Button, int Shift, int X, int Y);
  void Form_KeyDown(int& KeyCode, int Shift);
  void Form_OnActivate();
  void Form_OnExtraButton(int nButton);
  void Form_OnShutdown(bool bForce, int32_t& Result);
  void BaseView_GridRowsAdded(int32_t nRows, int32_t nFirst);
  void BaseView_GridRowsDeleted(int32_t nRows, int32_t nFirst);
  void BaseView_OnCellColorChanged(bool bBackColor, int32_t nRow, int32_t nCol, int32_t nOldColor, int32_t nNewColor);
  void BaseView_OnRowDataAttach(int32_t nRow);
  void BaseView_OnWritePermissionReleased();
  void m_oUndoMan_AfterUndoStackChange();
  void m_oUndoMan_AfterRedoStackChange();

  // Keeps the selection's follow-up (its trace line and the command states)
  // back while many cells change, and runs it once at the end.
  class QuietSelection {
   public:
    explicit QuietSelection(BaseUserEdit& engine) : engine_(engine), previous_(engine.m_bSelectionQuiet) {
      engine_.m_bSelectionQuiet = true;
    }
    ~QuietSelection() {
      engine_.m_bSelectionQuiet = previous_;
      if (!previous_ && engine_.IsBound())
        engine_.SelectionChanged();
    }
    QuietSelection(const QuietSelection&) = delete;
    QuietSelection& operator=(const QuietSelection&) = delete;

   private:
    BaseUserEdit& engine_;
    bool previous_;
  };

  bool VerifyChange(IField& oField, int32_t nRow, int32_t vType, const Value& vOldValue, const Value& vNewValue);
  void ClipCopyErrors(int32_t nRow, int32_t nCol, int32_t nRowBottom, int32_t nColRight);
  // The availability of a fill or increment: the editability of the cells it would write.
  bool probe(bool down, bool bIncrementable);
  // Sorts rows 1 to LastRow by the columns given (a quiet selection of them) and
  // gives the user's selection back.
  void sortRows(int32_t nLeftCol, int32_t nRightCol, int32_t nSortSetting);
  void refreshCommandStates();
  void connectSources(BaseView& view, frmView& frm);
  void disconnect();
  void createUndoManager();
  void dropUndoManager();
  // Values of the trace lines: "********" for a secret column's non-empty value.
  std::string traced(int32_t nCol, const std::string& text) const;
  BaseView* view() const;
  Grid* grid() const;

  // The objects whose events the engine handles.
  std::weak_ptr<frmView> form_;
  std::weak_ptr<BaseView> view_;
  Grid* grid_ = nullptr;
  std::unique_ptr<UndoManager> m_oUndoMan;

  int16_t m_nEditKeyCode = 0;
  std::string m_sEditMask;
  int32_t m_nReturnCol = 0;
  int32_t m_nKeepReturnCol = 0;
  bool m_bFindActive = false;
  bool m_bSelectionQuiet = false;
  bool m_bRecording = false;
  int32_t m_nActionDepth = 0;
  std::unique_ptr<UserAction> m_oUserAction;
  std::string m_sStartEditText;
  Value m_vStartEditValue;
  int32_t m_nMouseCol = 0, m_nMouseRow = 0;
  int32_t m_nSavedRowSel = 0, m_nSavedColSel = 0, m_nSavedRow = 0, m_nSavedCol = 0;
  int32_t m_nSelLeftCol = 0, m_nSelRightCol = 0, m_nSelTopRow = 0, m_nSelBottomRow = 0;
  int32_t m_nSelCells = 0, m_nSelCols = 0, m_nSelRows = 0;
  int32_t m_nSelWholeCols = 0;
  int32_t m_nSelWholeRows = 0;
  int32_t m_nResizedCol = 0;
  int16_t m_nBackDoorState = 0;
  std::array<int32_t, 2> m_anLastMouseCell{-1, -1};

  bool replaying_ = false;
  std::set<int32_t> secretColumns_;
  // Each undoes one subscription, unless its source is gone.
  std::vector<std::function<void()>> disconnectors_;
};

}  // namespace orin::editor
