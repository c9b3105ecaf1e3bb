#include "suite/programs/LinkProbe/Grids.h"

#include <utility>

#include "suite/programs/LinkProbe/Strings.h"

namespace linkprobe {
namespace {

constexpr int kCentred = 4;  // the data columns' text centred

}  // namespace

ProbeGrid::ProbeGrid(platform::ui::Form& form, std::string name, GridDescription description)
    : Grid(form, std::move(name)), description_(std::move(description)) {
  SetFixedRows(0);
  SetFixedCols(0);
  SetRows(description_.rows);
  SetFixedRows(1);
  SetFixedCols(description_.numbered ? 1 : 0);
  SetColumnTitles(description_.titles);
  if (description_.numbered)
    SetColWidth(0, 2 * kScrollThumb);
  if (!description_.scrollBars)
    SetScrollBars(0);
  on.MouseDown.connect([this](int, int, int, int) { DoubleClicked = false; });
  on.MouseUp.connect([this](int, int, int, int) {
    if (MouseRow() >= 1)
      OnCellClick(MouseRow(), MouseCol());
  });
  if (description_.chooseByDoubleClick)
    on.DblClick.connect([this] {
      if (MouseRow() < 1)
        return;  // the title row chooses nothing
      OnCellClick(MouseRow(), MouseCol());
      DoubleClicked = true;
      Chosen();
    });
}

void ProbeGrid::SetColumnTitles(const std::vector<int>& titles) {
  dataColumnCount_ = static_cast<int>(titles.size());
  SetCols(FirstDataColumn() + dataColumnCount_);
  for (int i = 0; i < dataColumnCount_; ++i) {
    const int col = FirstDataColumn() + i;
    SetTextMatrix(0, col, LoadString(titles[static_cast<std::size_t>(i)]));
    if (description_.alignment >= 0)
      SetColAlignment(col, description_.alignment);
  }
}

void ProbeGrid::FitColumns(int width) {
  const int n = dataColumnCount_;
  if (n == 0)
    return;
  switch (description_.fit) {
    case FitKind::Numbered: {
      const int unit = (width - kScrollThumb) / (2 * n + 1);
      SetColWidth(0, unit);
      for (int c = 1; c <= n; ++c) SetColWidth(c, 2 * unit);
      break;
    }
    case FitKind::EvenAfterScrollBar:
    case FitKind::Even: {
      const int unit = (width - (description_.fit == FitKind::Even ? 0 : kScrollThumb)) / n;
      for (int c = 0; c < n; ++c) SetColWidth(c, unit);
      break;
    }
  }
}

void ProbeGrid::OnCellClick(int row, int) {
  SelectedRow = row;
}

CInputGrid::CInputGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1005, 1006, 1007, 1008}, true, FitKind::Numbered, true, kCentred, 100}) {}
COutputGrid::COutputGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1005, 1006, 1007, 1013}, true, FitKind::Numbered, true, kCentred, 100}) {}
CLevelGrid::CLevelGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1007, 1017, 1018}, true, FitKind::Numbered, true, kCentred, 100}) {}
CNewLogGrid::CNewLogGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1000, 1001}, false, FitKind::EvenAfterScrollBar, true, -1, 10}) {}
CLevelSetGrid::CLevelSetGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1003, 1004, 1002}, false, FitKind::Even, false, kCentred, 2, false}) {}
CPhysicalStatusGrid::CPhysicalStatusGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1009, 1010, 1011, 1012}, false, FitKind::EvenAfterScrollBar, false, -1, 100}) {
}
CMappingSelectGrid::CMappingSelectGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1017, 1004, 1019, 1011}, false, FitKind::Even, false, -1, 2, false}) {}
CMappingOutputGrid::CMappingOutputGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1017, 1004, 1020, 1012}, false, FitKind::EvenAfterScrollBar, false, -1, 10}) {}
CRemapTableGrid::CRemapTableGrid(platform::ui::Form& form, std::string name)
    : ProbeGrid(form, std::move(name), {{1017, 1004, 1021, 1022}, true, FitKind::Numbered, false, -1, 64}) {}

void CRemapTableGrid::SetOutputTable(bool isOutput) {
  if (isOutput)
    SetColumnTitles({1017, 1004, 1023, 1024});
  else
    SetColumnTitles({1017, 1004, 1021, 1022});
}

}  // namespace linkprobe
