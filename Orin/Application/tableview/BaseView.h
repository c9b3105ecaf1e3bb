#pragma once

// The engine inside every table view. It owns the view's grid window and binds
// one object-model table to the window's grid: one column per column field the
// view adds, one grid row per table row, each grid row carrying a RowData. It
// keeps the pending edits of its table, tells the table manager when the view
// becomes dirty or clean, commits the edits in one change bracket under the
// document's single write flag, follows the row changes of other writers and
// paints the findings of the table's validation into the grid. The owning view
// creates its fields in its DoCreateFields handler and may take part in every
// commit through the other events.
//
// Grid layout: row 0 is the heading row, column 0 the row-number column; rows 1
// to LastRow are the visible rows; below LastRow lie the rows deleted since the
// last commit, hidden, DeletedRows of them. Rows and columns passed in and out
// are grid indices; a row result of 0 means the row is not in the grid.
//
// Every member runs in the editor's procedure frame: a failure is reported
// through the trace's error path and the member answers 0, False, empty or none.
// Held through a shared_ptr (the document's write flag takes one). UI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Orin/Application/fields/ColumnEditorDialog.h"
#include "Orin/Application/fields/IField.h"
#include "Orin/Application/tableview/RowData.h"
#include "Orin/Application/tableview/frmView.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "platform/ui/Event.h"

namespace orin::editor {

class BaseUserEdit;
class TableManager;

class BaseView : public orin::model::IWriter, public std::enable_shared_from_this<BaseView> {
 public:
  using DocumentPtr = std::shared_ptr<orin::model::Document>;
  using TablePtr = orin::model::TablePtr;
  using RowPtr = orin::model::RowPtr;
  using FieldPtr = std::shared_ptr<IField>;
  using Value = orin::model::Value;
  using Grid = platform::ui::Grid;
  using Manager = orin::editor::TableManager;
  using UserEditPtr = std::shared_ptr<BaseUserEdit>;
  using FormPtr = std::shared_ptr<frmView>;

  // Colours as the grid takes them (red in the low byte); 0 is the grid's own.
  static constexpr int32_t kRed = 0x0000FF;
  static constexpr int32_t kWhite = 0xFFFFFF;
  static constexpr int32_t kFadedRed = 0xD2D2FF;

  // Creation: counts "BaseView" and makes the (hidden) window.
  static std::shared_ptr<BaseView> Create();
  ~BaseView() override;
  BaseView(const BaseView&) = delete;
  BaseView& operator=(const BaseView&) = delete;

  // The public members, read directly by the views, the engine and the set choosers.
  Grid* FlexGrid = nullptr;
  Manager* TableManager = nullptr;
  UserEditPtr UserEdit;
  std::string Caption;
  TablePtr m_oTable;
  std::string m_vTable;
  DocumentPtr Document;
  FormPtr Form;

  struct Events {
    platform::ui::Event<const DocumentPtr&, const TablePtr&, const std::string&> DoCreateFields;
    platform::ui::Event<const DocumentPtr&, int32_t> OnNewRowPopulatedWithDefaults;  // nRow
    platform::ui::Event<> OnShutdown;
    platform::ui::Event<const DocumentPtr&, const RowPtr&> PreAddRow;
    platform::ui::Event<const DocumentPtr&, const RowPtr&> PostAddRow;
    platform::ui::Event<const DocumentPtr&, bool&> PreCommit;  // bAbortCommit
    platform::ui::Event<const DocumentPtr&> PostCommit;
    platform::ui::Event<const DocumentPtr&, const RowPtr&> PreDeleteRow;
    platform::ui::Event<const DocumentPtr&, const RowPtr&> PostDeleteRow;
    platform::ui::Event<const DocumentPtr&, const RowPtr&> PreUpdateRow;
    platform::ui::Event<const DocumentPtr&, const RowPtr&> PostUpdateRow;
    platform::ui::Event<int32_t, int32_t> GridRowsAdded;    // nRows, nFirst
    platform::ui::Event<int32_t, int32_t> GridRowsDeleted;  // nRows, nFirst
    platform::ui::Event<> OnWritePermissionReleased;
    platform::ui::Event<int32_t> OnRowDataAttach;  // nRow
    // bBackColor, nRow, nCol, nOldColor, nNewColor; raised before the colour changes.
    platform::ui::Event<bool, int32_t, int32_t, int32_t, int32_t> OnCellColorChanged;
  } events;

  // --- Filling ---
  // Binds the table, fills the grid and puts the window on screen; the view is clean.
  void Initialize(const std::string& sCaption, Manager& oTableManager, const DocumentPtr& oDocument,
                  const TablePtr& oTable, const std::string& vTable, const UserEditPtr& oUserEdit);
  // Empties the grid and fills it again with fresh fields. The row bookkeeping
  // starts afresh; pending changes are dropped (and traced).
  void ReInitialize();
  void SetFocus();
  // Captions and shows command button nButton (0 to 5).
  void ActivateButton(int16_t nButton, const std::string& sCaption);
  // Binds a field to the next column; called from DoCreateFields, left to right.
  void AddField(const std::string& sName, int32_t nPropertyId, const FieldPtr& oField, int16_t nCharacterWidths = 0,
                bool bReadOnly = false, bool bIncrementable = true);

  // --- Sizing ---
  void AlignHeading(int32_t flexAlign);
  void AutoSizeCols(int32_t col0, int32_t col1 = -1);
  void AutoSizeColsAdjustForCombo(int32_t Col);
  void AutoSizeRows(int32_t col0, int32_t col1 = -1);

  // --- Row options ---
  bool CanDeleteRows() const { return m_bCanDeleteRows; }
  void SetCanDeleteRows(bool b) { m_bCanDeleteRows = b; }
  bool CanInsertRows() const { return m_bCanInsertRows; }
  void SetCanInsertRows(bool b) { m_bCanInsertRows = b; }

  // --- Cell access (by property id, or by grid column) ---
  Value Cell(int32_t nRow, int32_t nPropertyId, int32_t vType);
  void SetCell(int32_t nRow, int32_t nPropertyId, int32_t vType, const Value& vValue);
  int32_t CellBackColor(int32_t nRow, int32_t nPropertyId);
  void SetCellBackColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor);
  int32_t CellForeColor(int32_t nRow, int32_t nPropertyId);
  void SetCellForeColor(int32_t nRow, int32_t nPropertyId, int32_t NewColor);
  Value CellRC(int32_t nRow, int32_t nCol, int32_t vType);
  void SetCellRC(int32_t nRow, int32_t nCol, int32_t vType, const Value& vValue);
  int32_t CellBackColorRC(int32_t nRow, int32_t nCol);
  void SetCellBackColorRC(int32_t nRow, int32_t nCol, int32_t NewColor);
  int32_t CellForeColorRC(int32_t nRow, int32_t nCol);
  void SetCellForeColorRC(int32_t nRow, int32_t nCol, int32_t NewColor);
  // Selects (and scrolls to) a cell, a row range, whole rows (PROP_NONE) or whole
  // columns (nRow 0).
  void SelectCells(int32_t nRow, int32_t nPropertyId, int32_t nRowSel = -1, int32_t nPropertyIdSel = -2);

  int32_t ColumnOfPropertyId(int32_t nPropertyId);
  int32_t PropertyIdOfColumn(int32_t nCol);
  std::string GetErrorKey(const RowPtr& oRow, int32_t nColumn);
  // Whether column nCol shows a property the table's column facts mark secret.
  bool IsSecretColumn(int32_t nCol);
  // The dialog that edits the cells of column nCol instead of the in-cell
  // editor; a field sets it, none empties it.
  void SetColumnEditor(int32_t nCol, const std::shared_ptr<ColumnEditorDialog>& oDialog);
  std::shared_ptr<ColumnEditorDialog> ColumnEditor(int32_t nCol) const;

  // --- Row operations ---
  int32_t DeletedRows() const { return m_nDeletedRows; }
  // A negative count is asserted ("nDeletedRow=") and refused.
  void SetDeletedRows(int32_t nDeletedRows);
  void Display();
  void SetFrozenColumns(int32_t n) { m_nFrozenColumns = n; }
  int32_t FrozenColumns() const { return m_nFrozenColumns; }
  void SetInitialRows(int32_t n) { m_nInitialRows = n; }
  int32_t InitialRows() const { return m_nInitialRows; }
  void InsertRow(int32_t nInsertionRow, bool bFormatCells = true);
  // Inserts nRows empty rows at nInsertionRow at once: the grid's rows after them
  // move and renumber once, however many are inserted.
  void InsertRows(int32_t nRows, int32_t nInsertionRow);
  // Makes visible row nRow a new empty row in place (a new record, the cells and
  // formats of an inserted row) without moving the rows below it. The cursor, the
  // first empty row and the row announcements are those of inserting an empty row
  // below it, removing it, inserting one in its place and removing the first.
  void RenewRow(int32_t nRow);
  int32_t MaximumRows() const { return m_nMaximumRows; }
  void SetMaximumRows(int32_t n) { m_nMaximumRows = n; }
  int32_t FirstEmptyRow() const { return m_nFirstEmptyRow; }
  void SetFirstEmptyRow(int32_t v) { m_nFirstEmptyRow = v; }
  void PopulateRowWithDefaults(int32_t nRow, int32_t nCol);
  int32_t RowOfRowData(const RowData* oRowData);
  int32_t RowOfIRow(const RowPtr& oRow);
  void SetRowOfIRow(const RowPtr& oRow, int32_t nRow);

  // --- Editor-internal ---
  // Removes one grid row (nRow -1: the row that shows oRow). Row 0 is refused.
  void DeleteRow(const RowPtr& oRow, int32_t nRow = -1);
  void DeleteRows(int32_t nRows, int32_t nFirstRow);
  int32_t ErrorType(int32_t nRow, int32_t nCol);
  std::string ErrorTip(int32_t nRow, int32_t nCol);
  FieldPtr FieldByColumn(int32_t nColumn);
  FieldPtr FieldByProperty(int32_t nProperty);
  void HideRow(int32_t nRow);
  bool IsIncrementable(int32_t nCol);
  bool IsTableDirty() const { return m_bDirty; }
  void SetIsTableDirty(bool bDirty);
  int32_t LastColumn();
  int32_t LastRow();
  int32_t LastNonEmptyRow();
  // True when committed; False when PreCommit stopped it or the commit failed
  // part way (its change bracket is closed either way).
  bool OnCommit();
  // Renumbers the visible rows from nStartRow; a hidden row met is asserted and
  // keeps its number.
  void ReNumber(int32_t nStartRow);
  // The record of grid row nRow (1 to Rows - 1, hidden rows too); none outside.
  RowData* GetRowData(int32_t nRow);
  // The same record, shared (the undo record keeps a deleted row's).
  RowDataPtr RowRecord(int32_t nRow);
  // Attaches a record to grid row nRow, then raises OnRowDataAttach.
  void SetRowData(int32_t nRow, const RowDataPtr& oRowData);
  void UnhideRow(const RowData* oRowData, int32_t nToRow);
  bool WritePermission();
  void WritePermissionFree();
  int32_t MsgBox(const std::string& sPrompt, int32_t nButtons = 0,
                 const std::optional<std::string>& sTitle = std::nullopt, const std::string& sHelpFile = {},
                 int32_t nContext = 0);

  // IWriter: the view's caption, and the answer to another writer's request.
  std::string Name() const override { return Caption; }
  bool ReleaseFlag(orin::model::IWriter& oRequestingWriter) override;

  // What the tests and tools read of the state.
  bool HasWritePermission() const { return m_bWritePermission; }
  bool ErrorsShown() const { return m_bErrorsShown; }
  // The remembered findings of the last validation, keyed "row id:column"; none
  // before the first.
  const std::optional<std::vector<std::pair<std::string, orin::model::ErrorInfo>>>& Errors() const { return m_dErrors; }
  int32_t FieldCount() const { return static_cast<int32_t>(m_dColumnFields.size()); }

 private:
  BaseView();

  // Filling.
  void PopulateTable();
  void AddRow(const RowPtr& oRow);
  // Drops the records of grid rows nFirst and below before they leave the grid.
  void dropRecordsFrom(int32_t nFirst);
  void dropRecordOf(int32_t nRow);
  void connectForm();
  void disconnectForm();
  void connectDocument();

  // Sizing.
  // Widens each column, within the main window, to its widest cell text and to the longest
  // word of its heading, so that the window opens with its texts whole.
  void FitColumnsToTexts();
  int32_t CalcGridWidth();
  int32_t CalcGridHeight();
  void Form_Resize();
  void SetFormHeightAndWidth(int32_t nGridHeightInTwips, int32_t nGridWidthInTwips);

  // Commit and the document.
  void UpdateOM(int32_t nRow, const RowPtr& oRow);
  void UpdateGrid(int32_t nRow, const RowPtr& oRow);
  void commitPasses();
  void Document_OnEndChanges();
  void Document_OnRowEvent(const RowPtr& oRow, orin::model::EventSources eEventSource, int kind);
  void Document_OnTableDeleted(const TablePtr& oTable, orin::model::EventSources eEventSource);
  void Form_BeforeProcess(bool bCompile, int32_t& Result);
  void Form_BeforeDocSave(int32_t& Result);
  void Form_OnShutdown(bool bForce, int32_t& Result);

  // Validation.
  void Validate();
  void ValidationDim();
  void ColorErrorCell(const orin::model::ErrorInfo& oError, bool bFaded);
  void ColorCellRed(int32_t nRow, int32_t nCol);
  void ColorCellFadedRed(int32_t nRow, int32_t nCol);
  const orin::model::ErrorInfo* findError(int32_t nRow, int32_t nCol);

  // Cells.
  int32_t colorOf(int setting, int32_t nRow, int32_t nCol);
  void setColor(int setting, int32_t nRow, int32_t nCol, int32_t NewColor);
  Grid& grid();
  // Gives row nRow a new empty record of this view, and moves the first empty row up to it.
  void NewEmptyRecord(int32_t nRow);

  std::map<int16_t, FieldPtr> m_dColumnFields;
  std::map<int32_t, std::shared_ptr<ColumnEditorDialog>> m_dColumnEditors;
  std::vector<std::pair<int32_t, FieldPtr>> m_dPropertyFields;  // in the order the ids were first added
  int32_t m_nDeletedRows = 0;
  bool m_bWritePermission = false;
  bool m_bDirty = true;
  int32_t m_nFirstEmptyRow = 1;
  bool m_bErrorsShown = false;
  bool m_bCanDeleteRows = true;
  bool m_bCanInsertRows = true;
  bool m_bResizePending = false;
  int32_t m_nInitialRows = 1;
  int32_t m_nMaximumRows = 0;
  int32_t m_nFrozenColumns = 1;
  std::optional<std::vector<std::pair<std::string, orin::model::ErrorInfo>>> m_dErrors;
  // The place of each key in m_dErrors: a finding is looked up by its key once per finding
  // and per cell asked about, which a walk of every finding made grow with their square.
  std::unordered_map<std::string, size_t> m_errorAt;
  std::unordered_map<int32_t, RowDataPtr> m_dRowOfIRow;
  // The records of the grid rows, by the handle their grid row holds.
  std::unordered_map<int64_t, RowDataPtr> m_rowRecords;

  std::vector<orin::model::ScopedConnection> documentConnections_;
  std::vector<std::pair<int, int>> formConnections_;  // (which event, id)
};

}  // namespace orin::editor
