#include "suite/programs/VantorMonitorFollow/MonitorBankEditor.h"

#include <algorithm>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"
#include "suite/programs/VantorMonitorFollow/GridHelpers.h"
#include "suite/programs/VantorMonitorFollow/ListEditor.h"
#include "suite/programs/VantorMonitorFollow/Pickers.h"
#include "suite/programs/VantorMonitorFollow/PreviewDialogs.h"

namespace monitor_follow {

namespace {

using platform::ui::CheckBox;

constexpr int kMargin = 120;
constexpr int kMonitorBankEditorCharWidth = 100;
constexpr int kButtonFace = 0xC0C0C0;
constexpr int kBusRows = 16, kUserRows = 4;
constexpr int kLastTopRow = kBusRows - 3;  // rows 13 to 16 are the last four that show

bool IsOne(const std::string& text) {
  return text == "1";
}

std::unique_ptr<CheckBox> Box(platform::ui::Form& form, const std::string& name, const char* tip) {
  auto box = std::make_unique<CheckBox>(form, name);
  box->SetToolTipText(tip);
  box->SetVisible(false);
  return box;
}

}  // namespace

CMBForm2::CMBForm2(const ConfigCache& cache, MonitorFollowConfig& config)
    : Form("CMBForm2"), cache_(cache), config_(config) {
  SetCaption("Configure Monitor Bank");
  SetStartUpPosition(2);
  NameLabel.SetCaption("Name:");
  NameLabel.Move(kMargin, 150, 600, 240);
  BankName.SetStyle(2);
  BankName.Move(780, kMargin, 3000, 315);
  New.SetCaption("New...");
  New.Move(3900, kMargin, 1000, 375);
  RenameButton.SetCaption("Rename...");
  RenameButton.Move(5000, kMargin, 1000, 375);
  DeleteButton.SetCaption("Delete");
  DeleteButton.Move(6100, kMargin, 1000, 375);
  EnableBank.SetCaption("Enabled");
  EnableBank.SetToolTipText("Click this to enable or disable this monitor bank");
  EnableBank.Move(kMargin, 600, 1200, 315);
  Frame1.SetCaption("Link To:");
  Frame1.Move(1500, 540, 5600, 700);
  LinkOption[0].SetCaption("Channel");
  LinkOption[0].SetToolTipText("Link this monitor bank to a Vantor channel");
  LinkOption[0].Move(120, 300, 1100, 240);
  LinkOption[1].SetCaption("Panel");
  LinkOption[1].SetToolTipText("Link this monitor bank to a Vantor panel");
  LinkOption[1].Move(1300, 300, 1000, 240);
  LinkTo.SetStyle(2);
  LinkTo.SetToolTipText("Select a Vantor channel or panel here");
  LinkTo.Move(2400, 260, 3000, 315);
  BusSourceLabel.SetCaption("Bus Sources");
  BusSourceLabel.Move(kMargin, 1400, 3000, 240);
  BusSourceGrid.SetToolTipText("Click in this grid to configure outputs for bus sources");
  BusSourceGrid.Move(kMargin, 1640, 0, 0);
  BusSourceGrid.SetScrollBars(2);
  UserDefinedLabel.SetCaption("User-defined Sources");
  UserDefinedLabel.Move(kMargin, 3000, 3000, 240);
  UserDefinedGrid.SetToolTipText("Click in this grid to configure user-defined sources");
  UserDefinedGrid.Move(kMargin, 3240, 0, 0);
  UserDefinedGrid.SetScrollBars(0);
  DefaultSourceLabel.SetCaption("Default Source:");
  DefaultSourceLabel.Move(kMargin, 4600, 3000, 240);
  DefaultSourceGrid.SetToolTipText("Click in this grid to configure the default source");
  DefaultSourceGrid.Move(kMargin, 4840, 0, 0);
  DefaultSourceGrid.SetScrollBars(0);
  OKButton.SetCaption("OK");
  OKButton.SetDefault(true);
  OKButton.Move(4800, 5500, 1100, 375);
  CancelButton.SetCaption("Cancel");
  CancelButton.SetCancel(true);
  CancelButton.Move(6000, 5500, 1100, 375);
  SetClientSize(7220, 6000);
  for (int i = 0; i < 4; ++i) {
    BusSourceEnabled[i] =
        Box(*this, "BusSourceEnabled(" + std::to_string(i) + ")", "Click to enable or disable this destination.");
    BusSourceEnabled[i]->on.Click.connect([this, i] {
      SetBusSourceEnabledText(BusSourceGrid.TopRow() + i - 1, BusSourceEnabled[i]->Value() == 1 ? "1" : "0");
    });
  }

  on.Load.connect([this] { Form_Load(); });
  BankName.on.Click.connect([this] {
    if (showing_)
      return;
    StoreMonitorBank();
    ShowMonitorBank();
  });
  New.on.Click.connect([this] { NewBank(); });
  RenameButton.on.Click.connect([this] { RenameBank(); });
  DeleteButton.on.Click.connect([this] { DeleteBank(); });
  for (auto& option : LinkOption)
    option.on.Click.connect([this] {
      if (!showing_)
        FillLinkToList();
    });
  BusSourceGrid.on.MouseDown.connect([this](int, int, int x, int y) { BusSourcePressed(x, y); });
  BusSourceGrid.on.Scroll.connect([this] { BusSourceScrolled(); });
  UserDefinedGrid.on.MouseDown.connect([this](int, int, int x, int y) { UserDefinedPressed(x, y); });
  DefaultSourceGrid.on.Click.connect([this] { DefaultSourcePressed(); });
  ConnectListEditorButtons(
      *this, OKButton, CancelButton,
      [this] {
        shownBank_ = static_cast<std::int16_t>(BankName.ListIndex());
        StoreMonitorBank();
        SaveMonitorBanks(config_);
      },
      [this] { LoadMonitorBanks(config_); });
}

void CMBForm2::Form_Load() {
  shownBank_ = -1;
  // Bus sources: the row number, "Destination" and "Enabled" (button face).
  BusSourceGrid.SetRows(kBusRows + 1);
  BusSourceGrid.SetCols(3);
  BusSourceGrid.SetFixedRows(1);
  BusSourceGrid.SetFixedCols(1);
  for (int c = 0; c < 3; ++c) BusSourceGrid.SetColWidth(c, 0);
  SetGridText(BusSourceGrid, 0, 1, "Destination");
  SetGridText(BusSourceGrid, 0, 2, "Enabled");
  for (int r = 1; r <= kBusRows; ++r) {
    SetGridText(BusSourceGrid, r, 0, std::to_string(r));
    BusSourceGrid.SetCell(platform::ui::cellSetting::BackColor, r, 2, r, 2, std::int64_t{kButtonFace});
  }
  SizeGrid(BusSourceGrid, 5, true);
  PlaceBusSourceGridControls();
  // User-defined sources.
  UserDefinedGrid.SetRows(kUserRows + 1);
  UserDefinedGrid.SetCols(6);
  UserDefinedGrid.SetFixedRows(1);
  UserDefinedGrid.SetFixedCols(1);
  for (int c = 0; c < 6; ++c) UserDefinedGrid.SetColWidth(c, 0);
  for (int r = 1; r < UserDefinedGrid.Rows(); ++r) {
    auto& box = UserDefEnabled[r - 1];
    if (!box) {
      box = Box(*this, "UserDefEnabled(" + std::to_string(r - 1) + ")", "Click to enable or disable this destination.");
      box->on.Click.connect(
          [this, r] { UserDefinedGrid.SetTextMatrix(r, 5, UserDefEnabled[r - 1]->Value() == 1 ? "1" : "0"); });
    }
    SetGridText(UserDefinedGrid, r, 0, std::to_string(r));
  }
  const char* headers[] = {"Source", "Level", "Name", "Destination", "Enabled"};
  for (int c = 1; c <= 5; ++c) SetGridText(UserDefinedGrid, 0, c, headers[c - 1]);
  SizeGrid(UserDefinedGrid, 5, false);
  PlaceUserDefGridControls();
  // Default source.
  DefaultSourceGrid.SetRows(2);
  DefaultSourceGrid.SetCols(2);
  DefaultSourceGrid.SetFixedRows(1);
  DefaultSourceGrid.SetFixedCols(0);
  for (int c = 0; c < 2; ++c) DefaultSourceGrid.SetColWidth(c, 0);
  SetGridText(DefaultSourceGrid, 0, 0, "Source");
  SetGridText(DefaultSourceGrid, 0, 1, "Level");
  SizeGrid(DefaultSourceGrid, 2, false);

  FillBankNameList();
  if (config_.MonitorBankCount() == 0) {
    EnableBankControls();
  } else {
    SelectBank(0);
  }
}

MonitorBank* CMBForm2::Selected() {
  const int i = BankName.ListIndex();
  return i >= 0 && i < config_.MonitorBankCount() ? &config_.MonitorBanks[i] : nullptr;
}

void CMBForm2::SelectBank(int index) {
  BankName.pickItem(index);  // stores the bank shown so far and shows this one
}

void CMBForm2::FillBankNameList() {
  showing_ = true;
  BankName.Clear();
  for (const MonitorBank& b : config_.MonitorBanks) BankName.AddItem(b.Name);
  showing_ = false;
}

void CMBForm2::FillLinkToList() {
  LinkTo.SetListIndex(-1);
  LinkTo.Clear();
  linkPanels_.clear();
  if (LinkOption[0].Value()) {
    for (const ChannelInfo& c : cache_.Channels) LinkTo.AddItem(c.Name);
  } else if (LinkOption[1].Value()) {
    for (std::size_t p = 0; p < cache_.PanelDelegations.size(); ++p) {
      const std::int16_t board = cache_.PanelDelegations[p].Board;
      if (board < 0 || board >= cache_.BoardCount())
        continue;
      LinkTo.AddItem(cache_.BoardNames[board]);
      linkPanels_.push_back(static_cast<std::int16_t>(p));
    }
  }
}

void CMBForm2::ShowMonitorBank() {
  showing_ = true;
  MonitorBank* b = Selected();
  if (!b) {
    LinkOption[0].SetValue(false);
    LinkOption[1].SetValue(false);
    FillLinkToList();
    EnableBank.SetValue(0);
    ClearBusSourceGrid();
    SizeGrid(BusSourceGrid, 5, true);
    PlaceBusSourceGridControls();
    ClearUserDefinedGrid();
    SizeGrid(UserDefinedGrid, 5, false);
    PlaceUserDefGridControls();
    ClearDefaultSourceGrid();
    SizeGrid(DefaultSourceGrid, 2, false);
  } else {
    if (b->Channel != -1)
      LinkOption[0].SetValue(true);
    else if (b->Panel != -1)
      LinkOption[1].SetValue(true);
    EnableBank.SetValue(b->Enabled ? 1 : 0);
    FillLinkToList();
    if (LinkOption[0].Value() && b->Channel >= 0 && b->Channel < cache_.ChannelCount()) {
      LinkTo.SetListIndex(b->Channel);
    } else if (LinkOption[1].Value()) {
      const auto at = std::find(linkPanels_.begin(), linkPanels_.end(), b->Panel);
      if (b->Panel != -1 && at != linkPanels_.end())
        LinkTo.SetListIndex(static_cast<int>(at - linkPanels_.begin()));
    }
    for (int n = 0; n < kBusRows; ++n) {
      SetBusSourceDestination(n, b->BusSourceOutput[n]);
      SetBusSourceEnabledText(n, b->BusSourceOutputEnabled[n] ? "1" : "0");
    }
    SizeGrid(BusSourceGrid, 5, true);
    PlaceBusSourceGridControls();
    ClearUserDefinedGrid();
    for (int k = 0; k < kUserRows; ++k) ShowUserDefinedSource(k);
    SizeGrid(UserDefinedGrid, 5, false);
    PlaceUserDefGridControls();
    ClearDefaultSourceGrid();
    ShowDefaultSource();
    SizeGrid(DefaultSourceGrid, 2, false);
  }
  showing_ = false;
  EnableBankControls();
  shownBank_ = static_cast<std::int16_t>(BankName.ListIndex());
}

void CMBForm2::StoreMonitorBank() {
  if (shownBank_ < 0 || shownBank_ >= config_.MonitorBankCount())
    return;
  MonitorBank& b = config_.MonitorBanks[shownBank_];
  const int link = LinkTo.ListIndex();
  if (LinkOption[0].Value()) {
    b.Channel = static_cast<std::int16_t>(link);
    b.Panel = -1;
  } else if (LinkOption[1].Value()) {
    b.Panel = link >= 0 && static_cast<std::size_t>(link) < linkPanels_.size() ? linkPanels_[link] : std::int16_t{-1};
    b.Channel = -1;
  } else {
    b.Channel = b.Panel = -1;
  }
  b.Enabled = EnableBank.Value() == 1;
  for (int n = 0; n < kBusRows; ++n) {
    b.BusSourceOutput[n] = static_cast<std::int16_t>(BusSourceGrid.RowData(n + 1));
    b.BusSourceOutputEnabled[n] = IsOne(BusSourceGrid.TextMatrix(n + 1, 2));
  }
  for (int k = 0; k < kUserRows; ++k) b.UserDefinedSource[k].Enabled = IsOne(UserDefinedGrid.TextMatrix(k + 1, 5));
}

void CMBForm2::EnableBankControls() {
  const bool on = Selected() != nullptr;
  for (platform::ui::Control* c : std::initializer_list<platform::ui::Control*>{
           &Frame1, &LinkOption[0], &LinkOption[1], &LinkTo, &BusSourceGrid, &UserDefinedGrid, &DefaultSourceGrid,
           &RenameButton, &DeleteButton, &EnableBank})
    c->SetEnabled(on);
  PlaceBusSourceGridControls();
  PlaceUserDefGridControls();
}

void CMBForm2::ClearBusSourceGrid() {
  for (int n = 0; n < kBusRows; ++n) {
    BusSourceGrid.SetRowData(n + 1, -1);
    BusSourceGrid.SetTextMatrix(n + 1, 1, "");
    BusSourceGrid.SetTextMatrix(n + 1, 2, "0");
  }
}

void CMBForm2::ClearUserDefinedGrid() {
  for (int k = 0; k < kUserRows; ++k) {
    for (int c = 1; c <= 4; ++c) UserDefinedGrid.SetTextMatrix(k + 1, c, "");
    UserDefEnabled[k]->SetValue(0);
    UserDefEnabled[k]->SetEnabled(false);
  }
}

void CMBForm2::ClearDefaultSourceGrid() {
  DefaultSourceGrid.SetTextMatrix(1, 0, "");
  DefaultSourceGrid.SetTextMatrix(1, 1, "");
}

void CMBForm2::SetBusSourceDestination(int n, std::int16_t output) {
  BusSourceGrid.SetRowData(n + 1, output);
  const std::string name = CacheName(cache_.SwitcherOutputNames, output);
  BusSourceGrid.SetTextMatrix(n + 1, 1, name);
  const int width = static_cast<int>(name.size() + 2) * kMonitorBankEditorCharWidth;
  if (BusSourceGrid.ColWidth(1) < width)
    BusSourceGrid.SetColWidth(1, width);
}

void CMBForm2::SetBusSourceEnabledText(int n, const std::string& text) {
  SetGridText(BusSourceGrid, n + 1, 2, text);
}

// The four boxes over the Enabled cells of the rows that show; a row without a destination
// is not enabled and its box cannot be clicked.
void CMBForm2::PlaceBusSourceGridControls() {
  for (int i = 1; i <= 4; ++i) {
    auto& box = *BusSourceEnabled[i - 1];
    const int row = BusSourceGrid.TopRow() + i - 1;
    PlaceControlOverCell(BusSourceGrid, 2, i, box, true);
    if (BusSourceGrid.TextMatrix(row, 1).empty()) {
      BusSourceGrid.SetTextMatrix(row, 2, "0");
      box.SetEnabled(false);
    } else {
      box.SetEnabled(BusSourceGrid.Enabled());
    }
    box.SetValue(IsOne(BusSourceGrid.TextMatrix(row, 2)) ? 1 : 0);
  }
}

void CMBForm2::PlaceUserDefGridControls() {
  for (int k = 0; k < kUserRows; ++k) {
    auto& box = *UserDefEnabled[k];
    PlaceControlOverCell(UserDefinedGrid, 5, k + 1, box, true);
    if (UserDefinedGrid.TextMatrix(k + 1, 1).empty()) {
      UserDefinedGrid.SetTextMatrix(k + 1, 5, "0");
      box.SetEnabled(false);
    } else {
      box.SetEnabled(UserDefinedGrid.Enabled());
    }
    box.SetValue(IsOne(UserDefinedGrid.TextMatrix(k + 1, 5)) ? 1 : 0);
  }
}

void CMBForm2::ShowUserDefinedSource(int k) {
  const MonitorBank* b = Selected();
  if (!b)
    return;
  const UserDefinedSource& s = b->UserDefinedSource[k];
  const int r = k + 1;
  SetGridText(UserDefinedGrid, r, 5, s.Enabled ? "1" : "0");
  UserDefEnabled[k]->SetValue(s.Enabled ? 1 : 0);
  SetGridText(UserDefinedGrid, r, 1, SourceText(cache_, s.Index));
  SetGridText(UserDefinedGrid, r, 2, LevelTextOf(cache_, s.Level));
  SetGridText(UserDefinedGrid, r, 3, s.Name);
  SetGridText(UserDefinedGrid, r, 4, CacheName(cache_.SwitcherOutputNames, s.Output));
}

void CMBForm2::ShowDefaultSource() {
  ClearDefaultSourceGrid();
  const MonitorBank* b = Selected();
  if (!b)
    return;
  if (b->DefaultSource != -1)
    SetGridText(DefaultSourceGrid, 1, 0, CacheName(cache_.SwitcherInputNames, b->DefaultSource));
  if (b->DefaultLevel != -1)
    SetGridText(DefaultSourceGrid, 1, 1, LevelTextOf(cache_, b->DefaultLevel));
}

void CMBForm2::SizeGrid(platform::ui::Grid& grid, int visibleRows, bool scrollBar) {
  const int last = grid.Cols() - 1;
  const int width = grid.cellLeft(last) + grid.ColWidth(last) + (scrollBar ? scrollBarWidth_ : 0);
  const int lastRow = std::min(grid.TopRow() + visibleRows - grid.FixedRows() - 1, grid.Rows() - 1);
  const int height = grid.cellTop(lastRow) + grid.RowHeight(lastRow);
  grid.Move(grid.Left(), grid.Top(), width, height);
  const int right = grid.Left() + grid.Width();
  if (right > OKButton.Left() + OKButton.Width() && right + 240 > ScaleWidth())
    SetClientSize(right + 240, ScaleHeight());
}

void CMBForm2::NewBank() {
  bool cancelled = true;
  const std::string name =
      ShowGetNameForm("New Monitor Bank", "Enter new monitor bank name:", "New Monitor Bank", cancelled);
  if (cancelled)
    return;
  StoreMonitorBank();
  const std::int16_t i = config_.AddMonitorBank(name);
  FillBankNameList();
  shownBank_ = -1;  // the bank shown before is stored already
  SelectBank(i);
}

void CMBForm2::RenameBank() {
  MonitorBank* b = Selected();
  if (!b)
    return;
  bool cancelled = true;
  const std::string name = ShowGetNameForm("New Monitor Bank", "Enter new monitor bank name:", b->Name, cancelled);
  if (cancelled)
    return;
  StoreMonitorBank();
  const int i = BankName.ListIndex();
  config_.MonitorBanks[i].Name = name;
  FillBankNameList();
  shownBank_ = -1;
  SelectBank(i);
}

void CMBForm2::DeleteBank() {
  const int i = BankName.ListIndex();
  if (i < 0 || i >= config_.MonitorBankCount())
    return;
  shownBank_ = -1;  // nothing is stored into the deleted place
  config_.DeleteMonitorBank(static_cast<std::int16_t>(i));
  FillBankNameList();
  if (config_.MonitorBankCount() > 0)
    SelectBank(0);
  else
    ShowMonitorBank();
}

void CMBForm2::BusSourcePressed(int x, int y) {
  if (!Selected())
    return;
  int row = -1, col = -1;
  GridCellAtPoint(BusSourceGrid, x, y, row, col);
  if (row <= 0 || col >= 2)
    return;
  const auto current = static_cast<std::int16_t>(BusSourceGrid.RowData(row));
  bool cancelled = true;
  const std::int16_t picked = SelectRouterOutputs(cache_, current, cancelled, -1);
  if (cancelled)
    return;
  if (picked != current && picked != -1)
    SetBusSourceEnabledText(row - 1, "1");
  SetBusSourceDestination(row - 1, picked);
  SizeGrid(BusSourceGrid, 5, true);
  PlaceBusSourceGridControls();
}

void CMBForm2::BusSourceScrolled() {
  if (BusSourceGrid.TopRow() > kLastTopRow) {
    BusSourceGrid.SetTopRow(kLastTopRow);  // raises Scroll again, which does the rest
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const int row = BusSourceGrid.TopRow() + i;
    BusSourceEnabled[i]->SetValue(IsOne(BusSourceGrid.TextMatrix(row, 2)) ? 1 : 0);
    BusSourceEnabled[i]->SetEnabled(!BusSourceGrid.TextMatrix(row, 1).empty());
  }
}

void CMBForm2::UserDefinedPressed(int x, int y) {
  MonitorBank* b = Selected();
  if (!b)
    return;
  int row = -1, col = -1;
  GridCellAtPoint(UserDefinedGrid, x, y, row, col);
  if (row <= 0 || row > kUserRows)
    return;
  UserDefinedSource& s = b->UserDefinedSource[row - 1];
  bool cancelled = true;
  ConfigureUserDefinedSource(cache_, s.Level, s.Index, s.Output, cancelled, s.Name);
  if (cancelled)
    return;
  s.Enabled = true;
  ShowUserDefinedSource(row - 1);
  SizeGrid(UserDefinedGrid, 5, false);
  PlaceUserDefGridControls();
}

void CMBForm2::DefaultSourcePressed() {
  MonitorBank* b = Selected();
  if (!b)
    return;
  bool cancelled = true;
  ConfigureDefaultSource(cache_, b->DefaultLevel, b->DefaultSource, cancelled);
  if (cancelled)
    return;
  ShowDefaultSource();
  SizeGrid(DefaultSourceGrid, 2, false);
}

}  // namespace monitor_follow
