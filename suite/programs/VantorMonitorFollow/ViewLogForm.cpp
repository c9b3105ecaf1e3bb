#include "suite/programs/VantorMonitorFollow/ViewLogForm.h"

#include <algorithm>

namespace monitor_follow {

namespace {
constexpr int kViewLogFormCharWidth = 100;  // twips of one character of the window's font
}

ViewLogForm::ViewLogForm(const ProgramLog& log) : Form("ViewLogForm"), log_(log) {
  SetCaption("Log");
  SetClientSize(7200, 4800);
  on.Load.connect([this] { Form_Load(); });
  on.Resize.connect([this] { Form_Resize(); });
}

void ViewLogForm::Form_Load() {
  Form_Resize();
  if (!log_.LogOpen()) {
    grid.SetRows(0);
    grid.SetCols(0);
    return;
  }
  const auto lines = log_.Lines();
  grid.SetCols(2);
  grid.SetFixedCols(0);
  grid.SetRows(static_cast<int>(lines.size()) + 1);
  grid.SetFixedRows(1);
  grid.SetTextMatrix(0, 0, "Time");
  grid.SetTextMatrix(0, 1, "Description");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    grid.SetTextMatrix(static_cast<int>(i) + 1, 0, lines[i].first);
    grid.SetTextMatrix(static_cast<int>(i) + 1, 1, lines[i].second);
  }
  // Each column as wide as its widest cell followed by one "W".
  for (int c = 0; c < grid.Cols(); ++c) {
    int width = grid.ColWidth(c);
    for (int r = 0; r < grid.Rows(); ++r)
      width = std::max(width, static_cast<int>(grid.TextMatrix(r, c).size() + 1) * kViewLogFormCharWidth);
    grid.SetColWidth(c, width);
  }
}

void ViewLogForm::Form_Resize() {
  if (ScaleWidth() > 120 && ScaleHeight() > 120)
    grid.Move(0, 0, ScaleWidth(), ScaleHeight());
}

}  // namespace monitor_follow
