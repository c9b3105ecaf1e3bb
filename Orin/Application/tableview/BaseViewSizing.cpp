// Sizing of BaseView: the window fitted to its grid within the main window, the
// minimum width it keeps, and the fitting of columns, rows and headings.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/MainWindow.h"
#include "Orin/Application/tableview/Member.h"
#include "Orin/Application/tableview/TableManager.h"
#include "platform/ui/services/UiServices.h"

namespace orin::editor {

using detail::Member;

namespace {
constexpr std::string_view kBaseViewSizingModule = "BaseView";
constexpr int32_t kMinimumGrid = 3600;
constexpr int32_t kComboButton = 220;
// Text metrics of the grid's own fitting: an average character and a cell's padding.
constexpr int kCharWidth = 105;
constexpr int kHeadingCharWidth = 120;  // headings are bold
constexpr int kCaptionButtons = 1200;   // a window frame's minimise, maximise and close boxes
constexpr int kCellPadding = 120;
constexpr int kLineHeight = 195;
constexpr int kSingleLine = 240;

// The lines a text takes in a column of that width, wrapped at blanks.
int WrappedLines(const std::string& text, int width) {
  const int perLine = std::max(1, (width - kCellPadding) / kCharWidth);
  int lines = 1, used = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t blank = text.find(' ', start);
    const int word = static_cast<int>((blank == std::string::npos ? text.size() : blank) - start);
    if (used > 0 && used + 1 + word > perLine) {
      ++lines;
      used = 0;
    }
    used += (used > 0 ? 1 : 0) + word;
    while (used > perLine) {
      ++lines;
      used -= perLine;
    }
    if (blank == std::string::npos)
      break;
    start = blank + 1;
  }
  return lines;
}
}  // namespace

void BaseView::FitColumnsToTexts() {
  Member(kBaseViewSizingModule, "Sub FitColumnsToTexts", [&] {
    Grid& g = grid();
    // A column no wider than the main window allows beside the number column and a scroll bar.
    int32_t widest = std::numeric_limits<int32_t>::max();
    if (TableManager) {
      const int32_t area = TableManager->mainWindow().ScaleWidth();
      if (area > 0)
        widest = std::max<int32_t>(kMinimumGrid, static_cast<int32_t>(0.9 * area) - g.ColWidth(0) - 400);
    }
    bool widened = false;
    for (int c = 1; c < g.Cols(); ++c) {
      int32_t need = g.ColWidth(c);
      const int32_t button = g.ColComboList(c).empty() ? 0 : kComboButton;
      // The heading wraps at blanks: its longest word is whole on a line of its own.
      for (int r = 0; r < g.FixedRows(); ++r) {
        const std::string heading = g.Cell(platform::ui::cellSetting::TextDisplay, r, c);
        std::size_t word = 0, start = 0;
        while (start <= heading.size()) {
          const std::size_t blank = std::min(heading.find(' ', start), heading.size());
          word = std::max(word, blank - start);
          start = blank + 1;
        }
        need = std::max<int32_t>(need, static_cast<int32_t>(word) * kHeadingCharWidth + kCellPadding);
      }
      for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const std::size_t length = g.Cell(platform::ui::cellSetting::TextDisplay, r, c).size();
        if (length > 0)
          need = std::max<int32_t>(need, static_cast<int32_t>(length) * kCharWidth + kCellPadding + button);
      }
      need = std::min(need, std::max(widest, g.ColWidth(c)));
      if (need > g.ColWidth(c)) {
        g.SetColWidth(c, need);
        widened = true;
      }
    }
    if (widened && g.Cols() > 1)
      AutoSizeRows(1, g.Cols() - 1);
  });
}

int32_t BaseView::CalcGridWidth() {
  Grid& g = grid();
  int32_t width = 0;
  for (int c = 0; c < g.Cols(); ++c) width += g.ColWidth(c);
  return width + 70;
}

int32_t BaseView::CalcGridHeight() {
  Grid& g = grid();
  int32_t height = 0;
  for (int r = 0; r < g.Rows(); ++r) height += g.RowHeight(r);
  const int sample = g.Rows() >= 2 ? 1 : 0;
  return height + (m_bCanInsertRows ? 4 : 1) * g.RowHeight(sample);
}

void BaseView::Form_Resize() {
  Member(kBaseViewSizingModule, "Sub Form_Resize", [&] {
    if (!Form || !FlexGrid || Form->GetWindowState() != platform::ui::WindowState::Normal)
      return;
    if (m_bResizePending) {
      m_bResizePending = false;
      SetFormHeightAndWidth(std::max(CalcGridHeight(), kMinimumGrid), CalcGridWidth());
    } else if (Form->ScaleWidth() < kMinimumGrid) {
      SetFormHeightAndWidth(FlexGrid->Height(), kMinimumGrid);
    }
  });
}

void BaseView::SetFormHeightAndWidth(int32_t nGridHeightInTwips, int32_t nGridWidthInTwips) {
  Member(kBaseViewSizingModule, "Sub SetFormHeightAndWidth", [&] {
    if (!TableManager)
      return;
    auto& main = TableManager->mainWindow();
    const auto screen = platform::ui::services().screen();
    const int32_t W = Form->ScaleWidth(), H = Form->ScaleHeight();
    const int32_t GW = FlexGrid->Width(), GH = FlexGrid->Height();
    // The window is at least as wide as its caption with the frame's three buttons, within the main window.
    const int32_t captionWidth =
        static_cast<int32_t>(Caption.size()) * kCharWidth + kCaptionButtons - (Form->Width() - W);
    const int32_t wMin =
        std::max(W + kMinimumGrid - GW, std::min(captionWidth, static_cast<int32_t>(0.9 * main.ScaleWidth())));
    int32_t w = W + nGridWidthInTwips - GW;
    int32_t h = H + nGridHeightInTwips - GH;
    if (main.ScaleWidth() < w + 400) {
      h += screen.hScrollHeight;
      w = static_cast<int32_t>(std::lround(0.9 * main.ScaleWidth()));
    }
    if (w < wMin)
      w = wMin;
    if (main.ScaleHeight() - 400 < h + 400) {
      w += screen.vScrollWidth;
      h = static_cast<int32_t>(std::lround(0.9 * (main.ScaleHeight() - 400)));
    }
    Form->Move(Form->Left(), Form->Top(), Form->Width() + w - W, Form->Height() + h - H);
  });
}

void BaseView::AlignHeading(int32_t flexAlign) {
  Member(kBaseViewSizingModule, "Sub AlignHeading", [&] {
    Grid& g = grid();
    if (g.Cols() > 1 && g.FixedRows() > 0)
      g.SetCell(platform::ui::cellSetting::Alignment, 0, 1, g.FixedRows() - 1, g.Cols() - 1, std::int64_t{flexAlign});
  });
}

void BaseView::AutoSizeCols(int32_t col0, int32_t col1) {
  Member(kBaseViewSizingModule, "Sub AutoSizeCols", [&] {
    if (col1 == -1)
      col1 = col0;
    grid().AutoSize(col0, col1);
    for (int32_t c = col0; c <= col1; ++c) AutoSizeColsAdjustForCombo(c);
  });
}

void BaseView::AutoSizeColsAdjustForCombo(int32_t Col) {
  Member(kBaseViewSizingModule, "Sub AutoSizeColsAdjustForCombo", [&] {
    Grid& g = grid();
    if (!g.ColComboList(Col).empty())
      g.SetColWidth(Col, g.ColWidth(Col) + kComboButton);
  });
}

void BaseView::AutoSizeRows(int32_t col0, int32_t col1) {
  Member(kBaseViewSizingModule, "Sub AutoSizeRows", [&] {
    Grid& g = grid();
    if (col1 == -1)
      col1 = col0;
    // The grid fits rows only over columns left of its last one: a column is
    // added for the fitting and taken away again.
    if (col1 == g.Cols() - 1) {
      g.SetCols(g.Cols() + 1);
      ++col1;
    }
    for (int r = 0; r < g.Rows(); ++r) {
      int lines = 1;
      for (int c = std::max(0, col0); c <= col1 && c < g.Cols(); ++c)
        lines = std::max(lines, g.WordWrap() ? WrappedLines(g.TextMatrix(r, c), g.ColWidth(c)) : 1);
      g.SetRowHeight(r, kSingleLine + (lines - 1) * kLineHeight);
    }
    if (col1 == g.Cols() - 1)
      g.SetCols(g.Cols() - 1);
  });
}

}  // namespace orin::editor
