#pragma once

// The find dialog: searches the cells of the table views for a text, in the
// active view, in every open view or only in the cells selected, forward and
// backward, reading each cell as its column shows it. The table manager owns one
// for the editor's whole run; between uses it is hidden, keeping its history of
// texts and its options. It moves the grid cursor and changes no data.
//
// A search cycle starts at the grid cursor and ends once it has visited every
// cell of its bounds (the start cell last); a change of the open views while the
// search lets window messages run ends the search at once. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Orin/Application/tableview/ITableView.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"

namespace platform::ui {
class Grid;
}

namespace orin::editor {

class BaseView;
class BaseUserEdit;

class frmFind : public platform::ui::Form {
 public:
  // The table manager's open views with their keys, in the order opened.
  using ViewList = std::vector<std::pair<std::string, TableViewPtr>>;

  frmFind();
  ~frmFind() override;

  // Where the search stands: the grid row and column (the last match after a
  // successful step), the view's engine and its grid.
  int32_t CurrRow = 0;
  int32_t CurrCol = 0;
  std::weak_ptr<BaseView> CurrBaseView;
  platform::ui::Grid* FlexGrid = nullptr;
  // How the dialog ended: 114 (F3, the Find button, Enter) when a search is to
  // follow, 27 Escape, 1 the close box; ExitShift bit 1 is Shift.
  int16_t ExitKey = 0;
  int16_t ExitShift = 0;
  bool m_bSearchAllOpenTables = false;

  // Starts a new cycle at the current cell of view ViewId (from 1) of cViews; the
  // list is kept by reference. None: forgets every view and grid.
  void ResetSearch(const ViewList* cViews, int32_t ViewId);
  // The next (previous) matching cell: True when one was found, False when the
  // cycle ended (with its message), the text is empty or the search was ended.
  bool FindNext(bool bBackward = false);
  const std::string& SearchString() const { return m_sSearchString; }
  void SetSearchString(const std::string& s);
  bool SearchAllOpenTables() const;
  void SetSearchAllOpenTables(bool b);
  int32_t CurrViewId() const { return m_nCurrViewId; }
  void SetCurrViewId(int32_t ViewId);
  // "view:row,col".
  std::string CurrKey() const;
  // Unloads the dialog for good.
  void Shutdown();
  // Whether a search step runs (window messages may arrive meanwhile).
  bool Searching() const { return m_bSearching; }
  // The open views changed: a running search ends without its message.
  void ViewsChanged();

  platform::ui::Label lblFindWhat{*this, "lblFindWhat"};
  platform::ui::ComboBox cboFindString{*this, "cboFindString"};
  platform::ui::CommandButton btnFind{*this, "btnFind"};
  platform::ui::Frame Frame1{*this, "Frame1"};
  platform::ui::Label Label1{*this, "Label1", &Frame1};
  platform::ui::Label Label2{*this, "Label2", &Frame1};
  platform::ui::CheckBox chkMatchCase{*this, "chkMatchCase"};
  platform::ui::CheckBox chkEntireCell{*this, "chkEntireCell"};
  platform::ui::CheckBox chkSelectedCells{*this, "chkSelectedCells"};
  platform::ui::CheckBox chkAllOpenTables{*this, "chkAllOpenTables"};

 private:
  struct Bounds {
    int32_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    int64_t cells() const { return (int64_t{lastRow} - firstRow + 1) * (int64_t{lastCol} - firstCol + 1); }
  };
  std::shared_ptr<BaseView> viewAt(int32_t ViewId) const;
  Bounds boundsOf(BaseView& view) const;
  void BeginSearch();
  void CloseDialog();
  void GotoCell(int32_t Row, int32_t Col, bool bShiftDown = false);
  bool IsSearchComplete();
  void NextCell();
  bool NextRow();
  bool NextCol();
  bool NextView();
  void PrevCell();
  bool PrevRow();
  bool PrevCol();
  bool PrevView();
  void ResetCurrent();
  void SearchCompleted();
  int32_t viewCount() const;
  void Form_Activate();
  void Form_KeyDown(int& KeyCode, int Shift);
  void updateFindButton();

  const ViewList* m_cViews = nullptr;
  int32_t m_nCurrViewId = 0;
  BaseUserEdit* m_oUserEdit = nullptr;
  int32_t m_nFirstRow = 0, m_nLastRow = 0, m_nFirstCol = 0, m_nLastCol = 0;
  int32_t m_nStartViewId = 0, m_nStartRow = 0, m_nStartCol = 0;
  int32_t m_nFound = 0;
  // Cells visited in this cycle, and how many its bounds hold.
  int64_t m_nVisited = 0;
  int64_t m_nCycleCells = 0;
  std::string m_sSearchString;
  std::string m_sCompareString;
  bool m_bMatchCase = false;
  bool m_bEntireCell = false;
  bool m_bSelectedCellsOnly = false;
  bool m_bResetPending = false;
  bool m_bRangeSelected = false;
  bool m_bShuttingDown = false;
  bool m_bSearching = false;
  bool m_bAbort = false;
};

}  // namespace orin::editor
