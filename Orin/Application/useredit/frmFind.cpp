#include "Orin/Application/useredit/frmFind.h"

#include <algorithm>
#include <cctype>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

namespace {

constexpr std::string_view kFrmFindModule = "frmFind";
constexpr int16_t kF3 = 114;
constexpr int16_t kEscape = 27;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

frmFind::frmFind() : Form("frmFind") {
  TraceFilter().IncrementCount("frmFind");
  SetCaption("Find");
  // The client area; the window adds its caption and borders.
  SetClientSize(4005, 2415);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  lblFindWhat.SetCaption("Fi&nd what:");
  lblFindWhat.Move(120, 120, 1215, 255);
  cboFindString.SetStyle(0);
  cboFindString.Move(120, 360, 1695, 315);
  btnFind.SetCaption("&Find");
  btnFind.SetDefault(true);
  btnFind.Move(2640, 310, 1110, 375);
  Frame1.Move(2160, 720, 1695, 855);
  Label1.SetCaption("F3 = Find Next");
  Label1.SetAlignment(2);
  Label1.Move(120, 240, 1455, 255);
  Label2.SetCaption("Shft-F3 = Find Prev");
  Label2.SetAlignment(2);
  Label2.Move(120, 480, 1455, 255);
  chkMatchCase.SetCaption("Match &case");
  chkMatchCase.Move(120, 840, 1335, 255);
  chkEntireCell.SetCaption("Match &entire cell");
  chkEntireCell.Move(120, 1200, 1695, 255);
  chkSelectedCells.SetCaption("In &selected cells only");
  chkSelectedCells.Move(120, 1560, 1935, 255);
  chkAllOpenTables.SetCaption("Search &all open tables");
  chkAllOpenTables.Move(120, 1920, 2055, 255);

  cboFindString.on.Change.connect([this] { updateFindButton(); });
  cboFindString.on.Click.connect([this] { updateFindButton(); });
  btnFind.on.Click.connect([this] {
    detail::Member(kFrmFindModule, "Sub btnFind_Click", [&] {
      ExitKey = kF3;
      ExitShift = 0;
      BeginSearch();
    });
  });
  chkMatchCase.on.Click.connect([this] { m_bMatchCase = chkMatchCase.Value() == 1; });
  chkEntireCell.on.Click.connect([this] { m_bEntireCell = chkEntireCell.Value() == 1; });
  chkSelectedCells.on.Click.connect([this] {
    m_bSelectedCellsOnly = chkSelectedCells.Value() == 1;
    chkAllOpenTables.SetEnabled(!m_bSelectedCellsOnly);
  });
  chkAllOpenTables.on.Click.connect([this] { SetSearchAllOpenTables(chkAllOpenTables.Value() == 1); });
  on.Activate.connect([this] { Form_Activate(); });
  on.KeyDown.connect([this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); });
  on.Unload.connect([this](bool& Cancel) {
    ExitKey = 1;
    if (!m_bShuttingDown) {
      Cancel = true;
      Hide();
    }
  });
  cboFindString.Clear();
  updateFindButton();
}

frmFind::~frmFind() {
  TraceFilter().DecrementCount("frmFind");
}

void frmFind::updateFindButton() {
  btnFind.SetEnabled(!cboFindString.Text().empty());
}

std::shared_ptr<BaseView> frmFind::viewAt(int32_t ViewId) const {
  if (!m_cViews || ViewId < 1 || ViewId > static_cast<int32_t>(m_cViews->size()))
    return nullptr;
  const auto& view = (*m_cViews)[static_cast<size_t>(ViewId - 1)].second;
  return view ? view->BaseView() : nullptr;
}

int32_t frmFind::viewCount() const {
  return m_cViews ? static_cast<int32_t>(m_cViews->size()) : 0;
}

frmFind::Bounds frmFind::boundsOf(BaseView& view) const {
  Bounds b;
  platform::ui::Grid* g = view.FlexGrid;
  if (!g)
    return b;
  if (m_bSelectedCellsOnly) {
    b.firstRow = std::min(g->Row(), g->RowSel());
    b.lastRow = std::max(g->Row(), g->RowSel());
    b.firstCol = std::min(g->Col(), g->ColSel());
    b.lastCol = std::max(g->Col(), g->ColSel());
  } else if (view.LastRow() != 0) {
    b.firstRow = g->FixedRows();
    b.lastRow = view.LastRow();
    b.firstCol = g->FixedCols();
    b.lastCol = g->Cols() - 1;
  }
  return b;
}

void frmFind::SetCurrViewId(int32_t ViewId) {
  detail::Member(kFrmFindModule, "Property Let CurrViewId", [&] {
    if (ViewId == m_nCurrViewId && !m_bResetPending)
      return;
    m_nCurrViewId = ViewId;
    auto view = viewAt(ViewId);
    if (!view)
      detail::Fail("No open view at position " + std::to_string(ViewId));
    CurrBaseView = view;
    m_oUserEdit = view->UserEdit.get();
    FlexGrid = view->FlexGrid;
    const Bounds b = boundsOf(*view);
    m_nFirstRow = b.firstRow, m_nLastRow = b.lastRow, m_nFirstCol = b.firstCol, m_nLastCol = b.lastCol;
    m_bResetPending = false;
  });
}

bool frmFind::SearchAllOpenTables() const {
  return m_bSelectedCellsOnly ? false : m_bSearchAllOpenTables;
}

void frmFind::SetSearchAllOpenTables(bool b) {
  detail::Member(kFrmFindModule, "Property Let SearchAllOpenTables", [&] {
    if (b)
      chkSelectedCells.SetEnabled(false);
    else if (m_bRangeSelected)
      chkSelectedCells.SetEnabled(true);
    m_bSearchAllOpenTables = b;
  });
}

void frmFind::SetSearchString(const std::string& s) {
  m_sSearchString = s;
  m_sCompareString = m_bMatchCase ? s : upper(s);
}

std::string frmFind::CurrKey() const {
  return std::to_string(m_nCurrViewId) + ":" + std::to_string(CurrRow) + "," + std::to_string(CurrCol);
}

void frmFind::ResetSearch(const ViewList* cViews, int32_t ViewId) {
  detail::Member(kFrmFindModule, "Sub ResetSearch", [&] {
    m_cViews = cViews;
    m_bResetPending = true;
    if (!cViews) {
      CurrBaseView.reset();
      m_oUserEdit = nullptr;
      FlexGrid = nullptr;
      return;
    }
    SetCurrViewId(ViewId);
    m_nStartViewId = ViewId;
    m_nStartRow = FlexGrid ? FlexGrid->Row() : 0;
    m_nStartCol = FlexGrid ? FlexGrid->Col() : 0;
    ResetCurrent();
  });
}

void frmFind::ResetCurrent() {
  detail::Member(kFrmFindModule, "Sub ResetCurrent", [&] {
    SetCurrViewId(m_nStartViewId);
    CurrRow = m_nStartRow;
    CurrCol = m_nStartCol;
    m_nFound = 0;
    // The cells of the cycle: the start view's bounds, or every view's.
    m_nVisited = 0;
    m_nCycleCells = 0;
    if (SearchAllOpenTables()) {
      for (int32_t i = 1; i <= viewCount(); ++i)
        if (auto view = viewAt(i))
          m_nCycleCells += boundsOf(*view).cells();
    } else {
      m_nCycleCells = Bounds{m_nFirstRow, m_nLastRow, m_nFirstCol, m_nLastCol}.cells();
    }
  });
}

void frmFind::ViewsChanged() {
  if (!m_bSearching)
    return;
  m_bAbort = true;
}

bool frmFind::NextRow() {
  if (++CurrRow > m_nLastRow) {
    CurrRow = m_nFirstRow;
    return true;
  }
  return false;
}

bool frmFind::NextCol() {
  if (++CurrCol > m_nLastCol) {
    CurrCol = m_nFirstCol;
    return true;
  }
  return false;
}

bool frmFind::NextView() {
  if (!SearchAllOpenTables())
    return false;
  int32_t id = m_nCurrViewId + 1;
  const bool wrapped = id > viewCount();
  if (wrapped)
    id = 1;
  SetCurrViewId(id);
  CurrRow = m_nFirstRow;
  CurrCol = m_nFirstCol;
  return wrapped;
}

void frmFind::NextCell() {
  if (NextRow() && NextCol())
    NextView();
}

bool frmFind::PrevRow() {
  if (--CurrRow < m_nFirstRow) {
    CurrRow = m_nLastRow;
    return true;
  }
  return false;
}

bool frmFind::PrevCol() {
  if (--CurrCol < m_nFirstCol) {
    CurrCol = m_nLastCol;
    return true;
  }
  return false;
}

bool frmFind::PrevView() {
  if (!SearchAllOpenTables())
    return false;
  int32_t id = m_nCurrViewId - 1;
  const bool wrapped = id < 1;
  if (wrapped)
    id = viewCount();
  SetCurrViewId(id);
  return wrapped;
}

void frmFind::PrevCell() {
  if (PrevRow() && PrevCol()) {
    PrevView();
    CurrCol = m_nLastCol;
    CurrRow = m_nLastRow;
  }
}

bool frmFind::IsSearchComplete() {
  if (m_nVisited >= m_nCycleCells)
    return true;
  if (m_nCurrViewId != m_nStartViewId)
    return false;
  auto view = CurrBaseView.lock();
  return (view && view->LastRow() == 0) || (CurrRow == m_nStartRow && CurrCol == m_nStartCol);
}

void frmFind::GotoCell(int32_t Row, int32_t Col, bool bShiftDown) {
  detail::Member(kFrmFindModule, "Sub GotoCell", [&] {
    auto view = CurrBaseView.lock();
    if (!view || !FlexGrid)
      return;
    Row = std::min(Row, view->LastRow());
    if (bShiftDown)
      FlexGrid->Select(Row, Col, FlexGrid->RowSel(), FlexGrid->ColSel());
    else
      FlexGrid->Select(Row, Col, Row, Col);
    FlexGrid->ShowCell(Row, Col);
  });
}

bool frmFind::FindNext(bool bBackward) {
  bool found = false;
  detail::Member(kFrmFindModule, "Function FindNext", [&] {
    if (m_sCompareString.empty() || m_bSearching)
      return;
    TraceFilter().Assert(FlexGrid != nullptr, "FlexGrid is Nothing");
    if (!FlexGrid)
      return;
    struct Running {
      frmFind& f;
      explicit Running(frmFind& d) : f(d) { f.m_bSearching = true, f.m_bAbort = false; }
      ~Running() { f.m_bSearching = false; }
    } running(*this);
    while (true) {
      if (m_nFound > 0 && IsSearchComplete())
        break;
      if (bBackward)
        PrevCell();
      else
        NextCell();
      ++m_nVisited;
      platform::ui::services().loop().processEvents();
      if (m_bAbort) {
        // The views changed under the search: it ends here, and the next search
        // starts afresh from the cursor.
        m_bAbort = false;
        CurrBaseView.reset();
        m_oUserEdit = nullptr;
        FlexGrid = nullptr;
        return;
      }
      auto view = CurrBaseView.lock();
      if (view && m_oUserEdit && view->LastRow() > 0 && CurrRow > 0 && CurrCol > 0) {
        std::string text = orin::model::ToText(m_oUserEdit->CellRC(CurrRow, CurrCol, VALUE_TYPE_TEXT));
        if (!m_bMatchCase)
          text = upper(text);
        const bool match = m_bEntireCell ? text == m_sCompareString : text.find(m_sCompareString) != std::string::npos;
        if (match) {
          ++m_nFound;
          if (!Visible())
            view->Display();
          GotoCell(CurrRow, CurrCol, false);
          found = true;
          return;
        }
      }
      if (IsSearchComplete())
        break;
    }
    SearchCompleted();
  });
  return found;
}

void frmFind::SearchCompleted() {
  detail::Member(kFrmFindModule, "Sub SearchCompleted", [&] {
    const std::string quoted = "\"" + m_sSearchString + "\"";
    modGlobal::MsgBoxAndLog(m_nFound > 0 ? "Search for " + quoted + " complete: " + std::to_string(m_nFound) + " found."
                                         : quoted + " not found.",
                            modGlobal::vbExclamation | modGlobal::vbOKOnly, std::string("Find"));
    if (m_bSelectedCellsOnly) {
      m_bSelectedCellsOnly = false;
      m_bResetPending = true;
    }
    ResetCurrent();
  });
}

void frmFind::Form_Activate() {
  detail::Member(kFrmFindModule, "Sub Form_Activate", [&] {
    chkMatchCase.SetValue(m_bMatchCase ? 1 : 0);
    chkEntireCell.SetValue(m_bEntireCell ? 1 : 0);
    auto selectHistory = [&] {
      const int index = cboFindString.FindExact(m_sSearchString);
      cboFindString.SetListIndex(index);
      if (index < 0)
        cboFindString.SetText("");
    };
    platform::ui::Grid* g = FlexGrid;
    auto view = CurrBaseView.lock();
    if (!g || (g->Row() == g->RowSel() && g->Col() == g->ColSel())) {
      m_bRangeSelected = false;
      if (g && view && g->Col() > 0 && g->Row() > 0 && view->LastRow() > 0 && view->UserEdit)
        cboFindString.SetText(orin::model::ToText(view->UserEdit->CellRC(g->Row(), g->Col(), VALUE_TYPE_TEXT)));
      if (cboFindString.Text().empty())
        selectHistory();
      SetSearchString(cboFindString.Text());
      chkSelectedCells.SetEnabled(false);
      chkSelectedCells.SetValue(0);
      m_bSelectedCellsOnly = false;
      chkAllOpenTables.SetEnabled(true);
    } else {
      m_bRangeSelected = true;
      selectHistory();
      chkSelectedCells.SetEnabled(true);
      chkSelectedCells.SetValue(1);
      m_bSelectedCellsOnly = true;
      chkAllOpenTables.SetEnabled(false);
    }
    updateFindButton();
  });
}

void frmFind::Form_KeyDown(int& KeyCode, int Shift) {
  detail::Member(kFrmFindModule, "Sub Form_KeyDown", [&] {
    ExitKey = static_cast<int16_t>(KeyCode);
    ExitShift = static_cast<int16_t>(Shift);
    if (KeyCode == kEscape) {
      KeyCode = 0;
      CloseDialog();
    } else if (KeyCode == kF3) {
      KeyCode = 0;
      BeginSearch();
    }
  });
}

void frmFind::BeginSearch() {
  detail::Member(kFrmFindModule, "Sub BeginSearch", [&] {
    SetSearchString(cboFindString.Text());
    const int index = cboFindString.FindExact(cboFindString.Text());
    if (index >= 0)
      cboFindString.SetListIndex(index);
    else if (!cboFindString.Text().empty())
      cboFindString.AddItem(cboFindString.Text(), 0);
    m_bEntireCell = chkEntireCell.Value() == 1;
    m_bMatchCase = chkMatchCase.Value() == 1;
    CloseDialog();
  });
}

void frmFind::CloseDialog() {
  detail::Member(kFrmFindModule, "Sub CloseDialog", [&] {
    m_bResetPending = true;
    Hide();
  });
}

void frmFind::Shutdown() {
  detail::Member(kFrmFindModule, "Sub Shutdown", [&] {
    m_bShuttingDown = true;
    Unload();
  });
}

}  // namespace orin::editor
