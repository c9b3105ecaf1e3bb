// The menus that follow the viewer's state, and the paging scroll bar of a static display.
#include <cmath>

#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

namespace {

struct Captions {
  const char* live;
  const char* file;
};

// By kind, in the order of the dynamic-kind flags.
constexpr Captions kCaptions[kKindCount] = {
    {"&General Board Info", "&General Board Info"},
    {"Board &CRC", "Board &CRC"},
    {"Board &IOSet", "Board &IOSet"},
    {"Board &Remap", "Board &Remap"},
    {"Board &Memory", "Board &Memory"},
    {"Board &Status", "Board &Status"},
    {"Router Status Dynamic Display", "&Router Status"},
    {"Machine Status Dynamic Display", "&Machine Status"},
    {"Error Status Dynamic Display", "&Error Status"},
    {"All Events Dynamic Display", "&All Events"},
    {"TKS Errors", "&TKS Errors"},
};

constexpr Kind kTopItems[] = {Kind::RouterStatus, Kind::MachineStatus, Kind::AllEvents, Kind::TksErrors};

}  // namespace

// The File-mode View items: by the record counts; the board items keep their state.
static void FileModeItems(ViewerMenus& m, const StaticRecordCount& counts) {
  m.MenuViewBoardInformation.SetEnabled(counts.CardWatch >= 0);
  for (auto k : kTopItems) m.item(k).SetEnabled(counts.of(k) >= 0);
  m.item(Kind::ErrorStatus).SetEnabled(counts.ErrorStatus > 0);
}

static void LiveModeItems(ViewerMenus& m, const std::array<bool, kKindCount>& free) {
  m.MenuViewBoardInformation.SetEnabled(true);
  for (int k = 0; k < kKindCount; ++k)
    m.kindItems[static_cast<std::size_t>(k)]->SetEnabled(free[static_cast<std::size_t>(k)]);
}

void Viewer::UpdateMenus() {
  auto& m = main_.menus;
  if (!TempDatabaseAvailable)
    m.MenuFileOpen.SetEnabled(false);
  m.MenuFileDynamicData.SetEnabled(!DynamicMode);
  m.MenuEdit.SetEnabled(false);
  m.MenuView.SetEnabled(true);
  if (DynamicMode)
    LiveModeItems(m, DynamicKindFree);
  else
    FileModeItems(m, counts);
  for (int n = 1; n <= DisplayCount(); ++n)
    if (slot(n).InUse)
      UpdateDisplayMenus(n);
  SetViewMenuCaptions(m);
}

void Viewer::UpdateDisplayMenus(int n) {
  auto& s = slot(n);
  if (!s.InUse || !s.Window)
    return;
  auto& w = *s.Window;
  auto& m = w.menus;
  const bool busy = ExportRunning || PrintRunning;
  m.MenuFile.SetEnabled(!busy);
  m.MenuEdit.SetEnabled(!busy);
  m.MenuView.SetEnabled(!busy);
  w.VScroll1.SetEnabled(!busy);
  if (!TempDatabaseAvailable)
    m.MenuFileOpen.SetEnabled(false);
  m.MenuFileDynamicData.SetEnabled(!DynamicMode);
  if (s.IsDynamic) {
    m.MenuViewRefresh.SetEnabled(false);
    w.Grid1.SetScrollBars(3);
    w.VScroll1.SetVisible(false);
    w.VScroll1.SetEnabled(false);
  } else {
    m.MenuViewRefresh.SetEnabled(true);
    w.Grid1.SetScrollBars(1);
    w.VScroll1.SetVisible(true);
  }
  if (!DynamicMode) {
    FileModeItems(m, counts);
  } else if (ConfigChangeInProgress) {
    m.MenuViewBoardInformation.SetEnabled(false);
    for (auto k : {Kind::RouterStatus, Kind::MachineStatus, Kind::ErrorStatus, Kind::AllEvents, Kind::TksErrors})
      m.item(k).SetEnabled(false);
  } else {
    LiveModeItems(m, DynamicKindFree);
  }
  SetViewMenuCaptions(m);
}

void Viewer::SetViewMenuCaptions(ViewerMenus& m) {
  if (DynamicMode) {
    m.MenuViewBoardInformation.SetCaption("Board Info Dynamic Display");
    for (int k = 0; k < kKindCount; ++k) m.kindItems[static_cast<std::size_t>(k)]->SetCaption(kCaptions[k].live);
    return;
  }
  m.MenuViewBoardInformation.SetCaption("&Board Info");
  for (int k = 0; k < kKindCount; ++k)
    m.kindItems[static_cast<std::size_t>(k)]->SetCaption(
        MenuCaptionWithCount(kCaptions[k].file, counts.of(static_cast<Kind>(k))));
}

// Paging.

void Viewer::PlaceScrollBar(int n) {
  auto& w = *slot(n).Window;
  const auto& grid = w.Grid1;
  int columns = 0;
  if (grid.Rows() >= 2)
    for (int c = 0; c < grid.Cols(); ++c) columns += grid.ColWidth(c);
  const int below = grid.Width() < columns ? ThumbX : 0;
  const int width = MaxOf(0, ThumbX);
  const int height = MaxOf(0, grid.Height() - below);
  const int left = grid.Width() - width + ThumbX;
  const int top = static_cast<int>(std::nearbyint((grid.Height() - (height + below - BorderX)) / 2.0));
  auto& bar = w.VScroll1;
  if (bar.Left() != left || bar.Top() != top || bar.Width() != width || bar.Height() != height)
    bar.Move(left, top, width, height);
}

void Viewer::SetScrollRange(int n) {
  auto& s = slot(n);
  auto& bar = s.Window->VScroll1;
  ScrollUpdating = true;
  bar.SetMin(0);
  // The bar cannot take a maximum below its minimum: a single page keeps it at 0.
  bar.SetMax(MaxOf(0, s.RecordCount - s.PageRows < 30000 ? s.RecordCount - s.PageRows : 30000));
  bar.SetSmallChange(1);
  bar.SetLargeChange(s.PageRows - 1 >= 1 ? s.PageRows - 1 : 1);
  ScrollUpdating = false;
}

void Viewer::SetScrollValue(int n) {
  auto& s = slot(n);
  if (!s.Window || s.Window->Grid1.Tag().empty())
    return;
  auto& bar = s.Window->VScroll1;
  ScrollUpdating = true;
  int value = 0;
  const int max = bar.Max();
  if (s.TopRecord == 1) {
    value = 0;
  } else if (s.TopRecord == s.RecordCount - s.PageRows + 2) {
    value = max;
  } else {
    const double span = static_cast<double>(s.RecordCount) - s.PageRows;
    value = span > 0 ? static_cast<int>(std::nearbyint(static_cast<double>(s.TopRecord) * max / span)) : 0;
    value = std::clamp(value, 0, max);
    if (value == max && !(s.TopRecord + s.PageRows - 1 > s.RecordCount))
      value = max - 1;
    if (value == 0 && s.TopRecord > 1)
      value = 1;
  }
  bar.SetValue(value);
  s.ScrollValue = bar.Value();
  ScrollUpdating = false;
}

void Viewer::ScrollChanged(int n) {
  if (ScrollUpdating)
    return;
  auto& s = slot(n);
  auto& bar = s.Window->VScroll1;
  std::int64_t delta = bar.Value() - s.ScrollValue;
  if (delta != s.PageRows - 1 && delta != 1 - s.PageRows && delta != 1 && delta != -1 && bar.Max() > 0)
    delta = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(s.RecordCount) / bar.Max() * delta));
  s.TopRecord = static_cast<std::int32_t>(std::clamp<std::int64_t>(s.TopRecord + delta, INT32_MIN / 2, INT32_MAX / 2));
  DisplayStaticInfo(n);
}

}  // namespace suite::journalviewer
