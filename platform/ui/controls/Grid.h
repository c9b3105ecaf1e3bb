#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/Event.h"
#include "platform/ui/controls/Control.h"

namespace platform::ui {

// Codes of Cell(setting, ...).
namespace cellSetting {
inline constexpr int Text = 0;
inline constexpr int Alignment = 2;
inline constexpr int Checked = 5;  // 0 no check box, 1 checked, 2 unchecked
inline constexpr int BackColor = 6;
inline constexpr int ForeColor = 7;
inline constexpr int FontBold = 13;
inline constexpr int TextDisplay = 19;  // read-only: what the cell shows
inline constexpr int Data = 20;
}  // namespace cellSetting

// Codes of ColDataType and Sort.
namespace gridCodes {
inline constexpr int DataTypeBoolean = 11;
inline constexpr int EditableNone = 0, EditableKeyboard = 1, EditableKeyboardMouse = 2;
inline constexpr int SortGenericAscending = 1, SortGenericDescending = 2, SortNumericAscending = 3,
                     SortNumericDescending = 4, SortStringNoCaseAscending = 5, SortStringNoCaseDescending = 6,
                     SortStringAscending = 7, SortStringDescending = 8;
}  // namespace gridCodes

// The grid of the editor's table views and the client programs: rows and columns
// (the first FixedRows and FixedCols are headings), cell texts and settings, an
// in-cell editor, drop-down lists, check-box columns, selection and sorting.
// RowData, RowHidden, RowHeight and every cell travel with their row through
// AddItem, RemoveItem, RowPosition and Sort.
//
// What the user does (the input calls below, which tests and the renderer both
// make) and what follows, while Editable is not 0:
//
// | input                                    | events, in order                                   | state after |
// |------------------------------------------|----------------------------------------------------|-------------|
// | typeKey(printable) on a cell             | KeyPress; BeforeEdit; StartEdit; KeyPressEdit      | editor open holding the key; a Cancel or KeyAscii 0 stops there |
// | pressKey(F2), dblClickCell               | KeyDown / Click, DblClick; BeforeEdit; StartEdit   | editor open on the cell's text (a list cell: its list open) |
// | typeKey in the editor                    | KeyPressEdit                                       | key at the caret, up to EditMaxLength; KeyAscii 0 drops it |
// | pressKey(Enter or Tab) in the editor     | KeyDownEdit; ValidateEdit; AfterEdit; SelChange    | text in the cell, editor closed, Tab moves right; Cancel keeps the editor open, no AfterEdit |
// | pressKey(Escape) in the editor           | KeyDownEdit                                        | editor closed, cell unchanged, no ValidateEdit or AfterEdit |
// | pressKey(arrows, Home, End, PageUp/Down) | KeyDown; SelChange                                 | cursor moved over visible rows; with Shift the selection grows |
// | clickCell, dragSelect                    | MouseDown; SelChange; (MouseMove; SelChange;) MouseUp; Click | cell current, or the range selected |
// | clickCell on a list cell (Editable 2)    | ... BeforeEdit; StartEdit                          | editor open with its list |
// | pickListItem(i)                          | (BeforeEdit; StartEdit;) ValidateEdit; AfterEdit    | the item's key in the cell (its text without a key), the text shown |
// | typing in an editable list ("|" first)   | as any edit                                        | the typed text kept in the cell |
// | typeKey(Space), clickCell on a Boolean   | BeforeEdit; StartEdit; ValidateEdit; AfterEdit     | check state toggled (1 checked, 2 unchecked); a Cancel leaves it |
// | clickCellButton on a "..." column        | CellButtonClick                                    | nothing else |
// | dragColumnBorder(col, width)             | BeforeUserResize(-1, col); AfterUserResize         | ColWidth set; Cancel keeps the width, no AfterUserResize |
// | dragRowBorder(row, height)               | BeforeUserResize(row, -1); AfterUserResize         | RowHeight set; Cancel keeps the height, no AfterUserResize; a fixed row, a row outside the grid or a negative height: nothing |
// | any move of the current cell (arrows, click, Select) | SelChange; EnterCell                       | EnterCell only when another cell became current, not for a selection grown with Shift |
// | FrozenCols n (display)                   | none                                               | the fixed columns and the next n stay in place while the grid scrolls sideways; their cells edit as any other |
//
// Used on the thread of the user interface only.
class Grid : public Control {
 public:
  Grid(Form& form, std::string name, Control* container = nullptr);
  ~Grid() override;

  // Structure.
  int Rows() const { return static_cast<int>(rows_.size()); }
  void SetRows(int n);
  int Cols() const { return static_cast<int>(cols_.size()); }
  void SetCols(int n);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int n);
  int FrozenCols() const { return frozenCols_; }
  void SetFrozenCols(int n) { set(frozenCols_, n); }
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);
  bool RowHidden(int row) const { return validRow(row) && rows_[row].hidden; }
  void SetRowHidden(int row, bool hidden);
  std::int64_t RowData(int row) const { return validRow(row) ? rows_[row].data : 0; }
  void SetRowData(int row, std::int64_t data);
  std::int64_t ColData(int col) const { return validCol(col) ? cols_[col].data : 0; }
  void SetColData(int col, std::int64_t data);
  int ColDataType(int col) const { return validCol(col) ? cols_[col].dataType : 0; }
  void SetColDataType(int col, int type);
  // "|#key;text|..." entries; a leading "|" makes the list editable; "..." gives a cell button.
  std::string ColComboList(int col) const { return validCol(col) ? cols_[col].comboList : std::string(); }
  void SetColComboList(int col, std::string list);
  int ColAlignment(int col) const { return validCol(col) ? cols_[col].alignment : 0; }
  void SetColAlignment(int col, int alignment);
  // Adds a row (cells from tab-separated text) at row, or at the end for -1.
  void AddItem(const std::string& text, int row = -1);
  // Adds count empty rows at row, or at the end for -1: the rows, cursor and
  // selection of count calls AddItem("", row + i), the rows after them moved once.
  void AddItems(int count, int row = -1);
  void RemoveItem(int row);
  // Removes count rows from row on (those there are): the rows, cursor and selection of
  // count calls RemoveItem(row), the rows after them moved once.
  void RemoveItems(int count, int row);
  // Puts an empty row (as AddItem("") makes) in place of row, and moves the cursor
  // and the selection as AddItem("", row + 1), RemoveItem(row), AddItem("", row),
  // RemoveItem(row + 1) move them; the rows after it do not move.
  void RenewRow(int row);
  // Moves a row, with everything it carries, to position newRow.
  void SetRowPosition(int row, int newRow);

  // Cells. Out-of-range cells read as empty and are not written.
  std::string TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, std::string text);
  // A setting of one cell; numbers as decimal text.
  std::string Cell(int setting, int row, int col) const;
  // Sets a setting over the range row1..row2, col1..col2 (either order). An
  // empty text gives BackColor and ForeColor back to the grid's own colours.
  void SetCell(int setting, int row1, int col1, int row2, int col2, const std::string& value);
  void SetCell(int setting, int row1, int col1, int row2, int col2, std::int64_t value);
  // A cell's colours (0xBBGGRR); nothing when it has the grid's.
  std::optional<int> cellBackColor(int row, int col) const;
  std::optional<int> cellForeColor(int row, int col) const;

  // Selection.
  int Row() const { return row_; }
  void SetRow(int row) { Select(row, col_, row, col_); }
  int Col() const { return col_; }
  void SetCol(int col) { Select(row_, col, row_, col); }
  int RowSel() const { return rowSel_; }
  void SetRowSel(int row) { Select(row_, col_, row, colSel_); }
  int ColSel() const { return colSel_; }
  void SetColSel(int col) { Select(row_, col_, rowSel_, col); }
  // Makes (row1, col1) current and (row2, col2) the opposite corner; raises
  // SelChange within the call when anything changed (listeners may call Select).
  void Select(int row1, int col1, int row2, int col2);
  // The selection with row1 <= row2 and col1 <= col2.
  void GetSelection(int& row1, int& col1, int& row2, int& col2) const;
  // Scrolls so the cell is visible.
  void ShowCell(int row, int col);
  int TopRow() const { return topRow_; }
  // Whether the row shows whole within the grid's height, below the fixed rows and
  // above the bottom scroll bar when that shows; a hidden or scrolled-off row does not.
  bool RowIsVisible(int row) const;
  // Which scroll bars the grid may show: 0 none, 1 horizontal, 2 vertical, 3 both (at first).
  int ScrollBars() const { return scrollBars_; }
  void SetScrollBars(int v) { set(scrollBars_, v); }
  // Scrolls so the row is the first scrolling row shown (kept within the
  // scrolling rows).
  void SetTopRow(int row);
  // Counts the changes a renderer must redraw (cells, layout, selection,
  // editor); a change of TopRow alone does not count, so a renderer then only
  // scrolls.
  int contentChanges() const { return contentChanges_; }
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

  // The editor.
  int Editable() const { return editable_; }
  void SetEditable(int v) { set(editable_, v); }
  bool editing() const { return editing_; }
  bool listOpen() const { return listOpen_; }
  const std::string& EditText() const { return editText_; }
  void SetEditText(std::string text);
  int EditSelStart() const { return editSelStart_; }
  void SetEditSelStart(int v);
  int EditSelLength() const { return editSelLength_; }
  void SetEditSelLength(int v);
  int EditMaxLength() const { return editMaxLength_; }
  void SetEditMaxLength(int v) { editMaxLength_ = v; }
  // The list of the current cell's column: keys ("" without) and texts.
  struct ListEntry {
    std::string key;
    std::string text;
  };
  std::vector<ListEntry> listEntries(int col) const;
  bool listEditable(int col) const;
  bool hasCellButton(int col) const { return ColComboList(col) == "..."; }

  // Display.
  bool Redraw() const { return redraw_; }
  // False holds back repaints; true repaints once.
  void SetRedraw(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { set(wordWrap_, v); }
  // Widens columns col1..col2 to their longest text.
  void AutoSize(int col1, int col2);
  // Sorts the selected rows (all scrollable rows when one is selected) by the
  // selected columns, left to right; stable.
  void SetSort(int how);
  // Prints the grid's cells through the services.
  void PrintGrid(const std::string& docName);
  // The cell at a point of the grid (twips), -1 outside.
  int rowAt(int y) const;
  int colAt(int x) const;
  int cellLeft(int col) const;
  int cellTop(int row) const;

  // The user's input.
  void typeKey(int keyAscii);
  void pressKey(int keyCode, int shiftMask = 0);
  void clickCell(int row, int col, int shiftMask = 0, int button = 1);
  void dblClickCell(int row, int col);
  void dragSelect(int row1, int col1, int row2, int col2);
  void pickListItem(int index);
  void clickCellButton();
  void dragColumnBorder(int col, int width);
  void dragRowBorder(int row, int height);

  struct Events {
    Event<int&, int> KeyDown;                // KeyCode, Shift
    Event<int&> KeyPress;                    // KeyAscii
    Event<int, int, int&, int> KeyDownEdit;  // Row, Col, KeyCode, Shift
    Event<int, int, int&> KeyPressEdit;      // Row, Col, KeyAscii
    Event<int, int, bool&> BeforeEdit;       // Row, Col, Cancel
    Event<int, int, bool&> StartEdit;
    Event<int, int, bool&> ValidateEdit;
    Event<int, int> AfterEdit;
    Event<> SelChange;
    Event<> EnterCell;  // another cell became the current one (after SelChange)
    Event<> Click;
    Event<> DblClick;
    Event<int, int, int, int> MouseDown;  // Button, Shift, X, Y
    Event<int, int, int, int> MouseMove;
    Event<int, int, int, int> MouseUp;
    Event<int, int, bool&> BeforeUserResize;  // Row (-1 for a column), Col, Cancel
    Event<int, int> AfterUserResize;
    Event<int, int> CellButtonClick;
    Event<> Scroll;  // TopRow changed (the user's scrolling or the program's)
    ~Events();
  } on;

 private:
  struct CellData {
    std::string text;
    int alignment = -1;  // the column's
    int checked = 0;
    std::optional<int> back;
    std::optional<int> fore;
    bool bold = false;
    std::int64_t data = 0;
  };
  struct RowInfo {
    std::vector<CellData> cells;
    int height = -1;
    bool hidden = false;
    std::int64_t data = 0;
  };
  struct ColInfo {
    int width = -1;
    int dataType = 0;
    std::string comboList;
    // The shown text of each key of comboList (its first entry with that key), made
    // when a cell is first shown and dropped when the list is set again: a cell's
    // shown text is looked up, not found by reading the whole list.
    mutable std::shared_ptr<const std::unordered_map<std::string, std::string>> keyTexts;
    std::int64_t data = 0;
    int alignment = 9;
  };

  bool validRow(int row) const { return row >= 0 && row < Rows(); }
  // How the cursor and the selection's far row follow a row added at row (the
  // grid then of rows rows) or removed from it.
  void followAdded(int row, int rows);
  void followRemoved(int row, int rows);
  bool validCol(int col) const { return col >= 0 && col < Cols(); }
  bool validCell(int row, int col) const { return validRow(row) && validCol(col); }
  bool editableCell(int row, int col) const;
  void repaint();
  void setCellValue(CellData& cell, int setting, const std::string& value);
  std::string displayText(int row, int col) const;
  // Opens the editor on text; false when not editable or a handler cancelled.
  bool beginEdit(std::string text);
  // ValidateEdit, store, AfterEdit; false when cancelled (the editor stays open).
  bool commitEdit();
  void closeEditor();
  void toggleCheck();
  void insertInEditor(char c);
  void moveCursor(int keyCode, int shiftMask);
  int nextVisibleRow(int from, int step) const;
  int pageRows() const;

  std::vector<RowInfo> rows_;
  std::vector<ColInfo> cols_;
  int fixedRows_ = 1, fixedCols_ = 1, frozenCols_ = 0;
  int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
  int topRow_ = 1;
  int mouseRow_ = -1, mouseCol_ = -1;
  int editable_ = 0;
  bool editing_ = false;
  // Counts the edit's validations, so a key whose listener already tried to end the
  // edit (and was refused) does not validate it a second time.
  unsigned validations_ = 0;
  bool listOpen_ = false;
  std::string editText_;
  int editSelStart_ = 0, editSelLength_ = 0, editMaxLength_ = 0;
  bool redraw_ = true;
  bool wordWrap_ = false;
  int scrollBars_ = 3;
  int contentChanges_ = 0;
};

}  // namespace platform::ui
