#include "suite/programs/JournalViewer/Form1.h"

#include <charconv>

#include "platform/ui/Keys.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

using platform::ui::services;

namespace {

// Courier New at 8.25 points: seven pixels a character.
constexpr int kCharWidth = 7 * 15;

}  // namespace

Form1::Form1(Viewer& viewer) : Form("Form1"), viewer_(viewer) {
  menus.MenuEditSort.SetCaption("Multi-Column &Sort");
  menus.MenuEditSort.SetEnabled(false);
  on.Load.connect([this] { Form_Load(); });
  on.Resize.connect([this] { FitGridToWindow(); });
  on.Unload.connect([this](bool&) { Form_Unload(); });
  VScroll1.on.Change.connect([this] { VScroll1_Change(); });
  Grid1.on.MouseDown.connect([this](int b, int s, int x, int y) { Grid1_MouseDown(b, s, x, y); });
  Grid1.on.MouseUp.connect([this](int b, int s, int x, int y) { Grid1_MouseUp(b, s, x, y); });
  Timer1.on.Timer.connect([this] { Timer1_Timer(); });
}

int Form1::slot() const {
  int n = 0;
  const auto& tag = Grid1.Tag();
  auto [p, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), n);
  return ec == std::errc() && p == tag.data() + tag.size() && n > 0 && n <= viewer_.DisplayCount() ? n : 0;
}

int Form1::TextWidth(const std::string& text) {
  return static_cast<int>(text.size()) * kCharWidth;
}

void Form1::Form_Load() {
  const auto screen = services().screen();
  viewer_.BorderX = screen.TwipsPerPixelX;
  viewer_.ThumbX = screen.vScrollWidth;
  Timer1.SetEnabled(false);
  Timer1.SetInterval(0);
  ProgressBar1.SetVisible(false);
  viewer_.SetViewMenuCaptions(menus);
}

void Form1::FitGridToWindow() {
  const int n = slot();
  if (!n)
    return;
  const auto& s = viewer_.slot(n);
  const int border = viewer_.BorderX;
  int left = Grid1.Left(), top = Grid1.Top(), width = Grid1.Width(), height = Grid1.Height();
  const int oldLeft = left, oldTop = top, oldWidth = width, oldHeight = height;
  left = top = border;
  if (ScaleWidth() > 2 * border)
    width = ScaleWidth() - 2 * border - (s.IsDynamic ? 0 : viewer_.ThumbX);
  if (ScaleHeight() > 2 * border)
    height = ScaleHeight() - 2 * border;
  const bool changed = left != oldLeft || top != oldTop || width != oldWidth || height != oldHeight;
  if (changed)
    Grid1.Move(left, top, width, height);
  CountVisibleRows();
  if (changed && !s.IsDynamic) {
    viewer_.PlaceScrollBar(n);
    viewer_.DisplayStaticInfo(n);
  }
}

void Form1::CountVisibleRows() {
  const int n = slot();
  if (!n)
    return;
  int rows = 0;
  for (int r = 1; r < Grid1.Rows() && Grid1.RowIsVisible(r); ++r) ++rows;
  viewer_.slot(n).PageRows = rows > 0 ? rows : 1;
}

void Form1::SizeWindowToGrid() {
  const int n = slot();
  if (!n)
    return;
  const bool dynamic = viewer_.slot(n).IsDynamic;
  const int border = viewer_.BorderX;
  if (Grid1.Rows() > 1)
    for (int c = 0; c < Grid1.Cols(); ++c) WidenColumnToCell(1, c);
  Grid1.Select(0, 0, 0, 0);
  const int last = Grid1.Cols() - 1;
  if (last >= 0 && Grid1.cellLeft(last) + Grid1.ColWidth(last) <= Grid1.Width() &&
      GetWindowState() == platform::ui::WindowState::Normal) {
    const int needed = Grid1.cellLeft(last) + Grid1.ColWidth(last) + 2 * border;
    SetWidth(Width() - (ScaleWidth() - needed) + (dynamic ? 5 * 15 : viewer_.ThumbX));
  }
  const int lastRow = Grid1.Rows() - 1;
  if (Grid1.RowIsVisible(lastRow) && GetWindowState() == platform::ui::WindowState::Normal) {
    const int needed = Grid1.cellTop(lastRow) + 2 * Grid1.RowHeight(lastRow) + 2 * border;
    SetHeight(Height() - (ScaleHeight() - needed) + 4 * 15);
  }
  FitGridToWindow();
}

void Form1::SetColumnWidthToHeader(int col) {
  Grid1.SetColWidth(col, TextWidth("B") + TextWidth(Grid1.TextMatrix(0, col)));
}

void Form1::WidenColumnToCell(int row, int col) {
  const int width = TextWidth("B") + TextWidth(Grid1.TextMatrix(row, col));
  if (width > Grid1.ColWidth(col))
    Grid1.SetColWidth(col, width);
}

void Form1::FitColumnWidths() {
  for (int c = 0; c < Grid1.Cols(); ++c) {
    SetColumnWidthToHeader(c);
    for (int r = 1; r < Grid1.Rows(); ++r) WidenColumnToCell(r, c);
  }
}

void Form1::VScroll1_Change() {
  if (const int n = slot())
    viewer_.ScrollChanged(n);
}

void Form1::Grid1_MouseDown(int button, int, int, int) {
  if (button != platform::ui::buttons::Left)
    return;
  menus.MenuEditSort.SetEnabled(false);
  SortStartColumn = Grid1.MouseRow() == 0 ? Grid1.MouseCol() : -1;
}

void Form1::Grid1_MouseUp(int button, int, int, int y) {
  if (button == platform::ui::buttons::Left) {
    if (Grid1.MouseRow() != 0)
      return;
    if (Grid1.MouseCol() == SortStartColumn) {
      SortGridByCol(SortStartColumn, SortStartColumn);
    } else if (SortStartColumn != -1) {
      SortEndColumn = Grid1.MouseCol();
      menus.MenuEditSort.SetEnabled(true);
    }
  } else if (button == platform::ui::buttons::Right) {
    // Over any row, the header included, the Edit menu; below the last row nothing.
    const int last = Grid1.Rows() - 1;
    const bool overRow = last >= 0 && (Grid1.rowAt(y) >= 0 || y < Grid1.cellTop(last) + Grid1.RowHeight(last));
    if (overRow)
      PopupMenu(menus.MenuEdit);
  }
}

void Form1::EditCopy() {
  viewer_.ShowWaitMessage("Copying...");
  const int rowStep = Grid1.RowSel() >= Grid1.Row() ? 1 : -1;
  const int colStep = Grid1.ColSel() >= Grid1.Col() ? 1 : -1;
  std::string text;
  for (int r = Grid1.Row();; r += rowStep) {
    if (r != Grid1.Row())
      text += "\r\n";
    for (int c = Grid1.Col();; c += colStep) {
      if (c != Grid1.Col())
        text += '\t';
      text += '"';
      for (char ch : Grid1.TextMatrix(r, c)) text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      text += '"';
      if (c == Grid1.ColSel())
        break;
    }
    if (r == Grid1.RowSel())
      break;
  }
  services().clipboardClear();
  services().clipboardSetText(text);
  viewer_.HideWaitMessage();
}

void Form1::SortGridByCol(int first, int last) {
  const int n = slot();
  if (!n) {
    ShowMessage("SortGridByCol: Invalid Grid.Tag = \"" + Grid1.Tag() + "\".");
    return;
  }
  auto& s = viewer_.slot(n);
  if (s.IsDynamic) {
    ShowMessage("Sorting is not allowed for Dynamic Displays.");
    return;
  }
  if (first < 0 || last < 0)
    return;
  try {
    s.TopRecord = 1;
    viewer_.ShowSortingMessage();
    auto query = s.Records->query();
    if (SortDisplayQuery(query, viewer_.BuildOrderByClause(n, first, last), first == last))
      s.Records = std::make_unique<RecordSet>(viewer_.temp->db(), std::move(query));
    viewer_.DisplayStaticInfo(n);
    viewer_.HideWaitMessage();
  } catch (const std::exception& e) {
    viewer_.HideWaitMessage();
    viewer_.ReportDisplayError(n, e);
  }
}

void Form1::ViewRefresh() {
  const int n = slot();
  if (!n || !viewer_.slot(n).Records)
    return;
  try {
    viewer_.slot(n).Records->Requery();
    viewer_.DisplayStaticInfo(n);
  } catch (const std::exception& e) {
    viewer_.ReportDisplayError(n, e);
  }
}

void Form1::ViewDateTimeFilter() {
  const int n = slot();
  if (!n || !viewer_.options().filterDialog)
    return;
  const auto before = viewer_.filter;
  viewer_.options().filterDialog(viewer_.filter);
  if (viewer_.filter != before && !viewer_.slot(n).IsDynamic) {
    const auto screen = viewer_.slot(n).Screen;
    Unload();
    viewer_.SetupAndDisplayGrid(screen);
  }
}

void Form1::Form_Unload() {
  const int n = slot();
  if (!n) {
    ShowMessage("Form_Unload: Invalid Grid.Tag = \"" + Grid1.Tag() + "\" in Form_Unload");
    return;
  }
  try {
    auto& s = viewer_.slot(n);
    if (s.IsDynamic) {
      const auto* kind = KindOfScreen(s.Screen);
      if (!kind)
        ShowMessage("Unrecognized screen=" + s.Screen + " in Form_Unload()");
      else
        viewer_.DynamicKindFree[static_cast<std::size_t>(kind->kind)] = kind->kind != Kind::TksErrors;
      if (!viewer_.ConfigChangeInProgress)
        viewer_.StartStopFeeds(false, n);
    }
    Grid1.SetTag("");
    viewer_.ClearDisplaySlot(n);
    viewer_.DropDisplayTable(n);
    viewer_.UpdateMenus();
  } catch (const std::exception& e) {
    ShowMessage(std::string("Unexpected Error: ") + e.what());
  }
}

}  // namespace suite::journalviewer
