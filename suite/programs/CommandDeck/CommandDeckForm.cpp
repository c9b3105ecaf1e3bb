#include "suite/programs/CommandDeck/CommandDeckForm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <sstream>

#include "platform/ui/services/UiServices.h"
#include "suite/lib/common/BoardStateText.h"
#include "suite/programs/CommandDeck/ErrorPrompt.h"

namespace suite::commanddeck {

using platform::ui::Buttons;
using platform::ui::Grid;
using platform::ui::services;
namespace cell = platform::ui::cellSetting;

namespace {

constexpr int kMargin = 120;
constexpr int kButtonWidth = 1800;
constexpr int kButtonHeight = 375;
constexpr int kCharWidth = 105;   // an average character of the window's font, in twips
constexpr int kLineHeight = 195;  // one line of the BOOTP list
constexpr int kConfigPageWidth = 7320, kConfigPageHeight = 3600;
constexpr const char* kBoardTypesWithoutInfo = "XYNEf";

void RunPending() {
  services().loop().processEvents();
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos)
    return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string TwoDigits(long v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

double LocalSecondsSinceMidnight() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace

std::optional<std::string> StateText(std::int16_t state) {
  if (auto text = suite::common::BoardStateText(static_cast<std::uint16_t>(state)))
    return std::string(*text);
  return std::nullopt;
}

std::string UpTimeText(std::int32_t ticks, int rate) {
  // The counter is the board's 32-bit frame count; read unsigned so a counter past 2^31
  // still reads forward.
  const long long s = static_cast<long long>(static_cast<std::uint32_t>(ticks)) / rate;
  const long long days = s / 86400;
  std::string text = days != 0 ? std::to_string(days) + " days " : "";
  return text + TwoDigits((s / 3600) % 24) + ":" + TwoDigits((s / 60) % 60) + ":" + TwoDigits(s % 60);
}

std::int32_t PercentDone(std::int64_t count, std::int64_t total) {
  return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(count) * 100.0 / static_cast<double>(total)));
}

std::optional<std::string> BootpReplyAddress(const std::string& text) {
  if (text.find("Bootp reply sent to") == std::string::npos || text.size() < 12)
    return std::nullopt;
  std::string address = text.substr(text.size() - 12);
  if (!std::all_of(address.begin(), address.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  return address;
}

CommandDeckForm::CommandDeckForm(DeckControls& controls, std::function<void()> showAbout)
    : Form("CommandDeckForm"), controls_(controls), showAbout_(std::move(showAbout)) {
  SecondsSinceMidnight = LocalSecondsSinceMidnight;
  EndProgram = [] { std::exit(1); };
  SetCaption("CommandDeck");
  SetClientSize(kConfigPageWidth + 2 * platform::ui::TabStrip::kBorder,
                kConfigPageHeight + platform::ui::TabStrip::kTabHeight + platform::ui::TabStrip::kBorder);
  for (const char* caption : {"CardWatch", "TFTP Status", "Board Info/Control", "Configuration", "Bootp"})
    TabStrip1.AddTab(caption);
  for (int i = 1; i <= 5; ++i) ControlFrame(i).SetVisible(false);
  BoardButtons = {&BoardRebootButton,     &ClearPMEMButton,       &ClearFlashButton,
                  &PostMortemButton,      &BoardOverrideButton,   &TelnetButton,
                  &UpdateBoardInfoButton, &SelectAllBoardsButton, &UnselectButton};
  const char* captions[] = {"Reboot", "Clear PMEM",        "Clear Flash", "Post Mortem", "Start Board Override",
                            "Telnet", "Update Board Info", "Select All",  "Unselect All"};
  for (std::size_t i = 0; i < BoardButtons.size(); ++i) {
    BoardButtons[i]->SetCaption(captions[i]);
    BoardButtons[i]->SetEnabled(i >= 6);
  }
  for (Grid* g : {&CardWatchGrid, &TFTPGrid, &BoardInfoGrid}) {
    g->SetEditable(platform::ui::gridCodes::EditableNone);
    g->SetCols(1);
    g->SetRows(1);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->SetTextMatrix(0, 0, "Board");
  }

  // The Configuration page keeps its own size.
  ControlFrame(kConfiguration).Move(0, 0, kConfigPageWidth, kConfigPageHeight);
  ConfigList.Move(kMargin, kMargin, 2400, kConfigPageHeight - 2 * kMargin);
  int y = kMargin;
  for (auto* b : {&ActivateButton, &RefreshButton, &RebootButton, &RestoreButton}) {
    b->Move(2640, y, kButtonWidth, kButtonHeight);
    y += kButtonHeight + kMargin;
  }
  ActivateButton.SetCaption("&Activate");
  RefreshButton.SetCaption("Refresh &List");
  RebootButton.SetCaption("&Reboot");
  RestoreButton.SetCaption("Restore &Backup");
  ActivateButton.SetEnabled(false);
  RebootButton.SetEnabled(false);
  RestoreButton.SetEnabled(false);
  ActivateFrame.SetCaption("On Activation:");
  ActivateFrame.Move(4560, kMargin, 2640, 1080);
  ActivateOption0.SetCaption("Select and Reboot");
  ActivateOption0.Move(kMargin, 300, 2300, 300);
  ActivateOption1.SetCaption("Select Set Only");
  ActivateOption1.Move(kMargin, 660, 2300, 300);
  ActivateOption0.SetValue(true);
  CurrentSetCaption.SetCaption("Current Set:");
  CurrentSetCaption.Move(4560, 1380, 2640, 255);
  BackupSetCaption.SetCaption("Backup Set:");
  BackupSetCaption.Move(4560, 2220, 2640, 255);
  for (auto* l : {&CurrentSetLabel, &BackupSetLabel}) {
    l->SetBackColor(colour::Black);
    l->SetForeColor(colour::Cyan);
    l->SetFontBold(true);
    l->SetAlignment(2);
  }
  CurrentSetLabel.Move(4560, 1650, 2640, 375);
  BackupSetLabel.Move(4560, 2490, 2640, 375);
  lblStatus.Move(2640, 2220, kButtonWidth, 645);
  lblStatus.SetAlignment(2);
  lblStatus.SetFontBold(true);
  lblStatus.SetForeColor(colour::Red);
  lblStatus.SetVisible(false);
  BootpClear.SetCaption("Clear");

  MenuOptionsScanRateNTSC.SetChecked(true);

  // Events.
  on.Load.connect([this] { FormLoad(); });
  on.QueryUnload.connect([this](bool& cancel, int) { QueryUnload(cancel); });
  on.Unload.connect([this](bool&) {
    if (MenuOptionsTimeSync.Checked())
      UnloadTimeSyncForm();
    UnloadConfigControls();
    if (ccControlForm_)
      ccControlForm_->Unload();
    ccControlForm_.reset();
    RunPending();
  });
  on.Resize.connect([this] { Layout(); });
  TabStrip1.on.Click.connect([this] { TabSelected(); });
  BoardInfoGrid.on.MouseDown.connect([this](int button, int, int x, int y) {
    ToggleBoardSelection(BoardInfoGrid, GridRowAtPoint(BoardInfoGrid, x, y), button);
  });
  BoardRebootButton.on.Click.connect([this] { SendBoardCommand(ids::BoardCommand::Reboot); });
  ClearPMEMButton.on.Click.connect([this] { SendBoardCommand(ids::BoardCommand::ClearPersistentMemory); });
  ClearFlashButton.on.Click.connect([this] { ClearFlash(); });
  PostMortemButton.on.Click.connect([this] { SendBoardCommand(ids::BoardCommand::PostMortem); });
  BoardOverrideButton.on.Click.connect([this] { SendBoardCommand(ids::BoardCommand::Override); });
  TelnetButton.on.Click.connect([this] { Telnet(); });
  UpdateBoardInfoButton.on.Click.connect([this] { UpdateBoardInfoClick(); });
  SelectAllBoardsButton.on.Click.connect([this] { SelectAll(); });
  UnselectButton.on.Click.connect([this] { UnselectAll(); });
  ConfigList.on.Click.connect([this] { EnableConfigControls(true); });
  ConfigList.on.DblClick.connect([this] { Activate(); });
  ActivateButton.on.Click.connect([this] { Activate(); });
  RefreshButton.on.Click.connect([this] { RefreshList(); });
  RebootButton.on.Click.connect([this] { RebootClick(); });
  RestoreButton.on.Click.connect([this] { RestoreBackupClick(); });
  BootpClear.on.Click.connect([this] { BootpList.Clear(); });
  UITimer.on.Timer.connect([this] { TimerTick(); });
  MenuFileExit.on.Click.connect([this] { closedByUser(); });
  MenuOptionsScanRateNTSC.on.Click.connect([this] { ScanRate(true); });
  MenuOptionsScanRatePAL.on.Click.connect([this] { ScanRate(false); });
  MenuOptionsTimeSync.on.Click.connect([this] { TimeSyncClick(); });
  MenuOptionsTimeSyncHelp.on.Click.connect([this] { TimeSyncHelp(); });
  MenuHelpAbout.on.Click.connect([this] {
    if (showAbout_)
      showAbout_();
  });
}

platform::ui::Frame& CommandDeckForm::ControlFrame(int index) {
  platform::ui::Frame* pages[] = {&ControlFrame1, &ControlFrame2, &ControlFrame3, &ControlFrame4, &ControlFrame5};
  return *pages[std::clamp(index, 1, 5) - 1];
}

CommandDeckForm::~CommandDeckForm() {
  UITimer.SetEnabled(false);
  timeSyncForm_.reset();
  cardWatchForm_.reset();
  ccControlForm_.reset();
}

// ---- The window ------------------------------------------------------------------------

void CommandDeckForm::FormLoad() {
  ccControlForm_ = std::make_unique<CCControlForm>(*this, controls_.MakeControlCenter());
  StartupStep(EndProgram, [this] { ccControlForm_->Load(); });
  transfer_ = controls_.MakeTransferControl();
  transfer_->on.Status.connect([this](std::int32_t a, std::int16_t status, const std::string& text) {
    Trapped("An error occurred while handling a TFTP message: <", EndProgram, [&] { TransferStatus(a, status, text); });
  });
  transfer_->on.Progress.connect([this](std::int32_t a, std::int16_t id, std::int32_t count) {
    Trapped("An error occurred while handling TFTP statistics: <", EndProgram, [&] { TransferProgress(a, id, count); });
  });
  transfer_->on.Started.connect([this](std::int32_t a, std::int16_t id, const std::string& path, std::int32_t size) {
    Trapped("An error occurred while handling TFTP transfer info: <", EndProgram,
            [&] { TransferStarted(a, id, path, size); });
  });
  TabStrip1.SetSelectedItem(kConfiguration);
  TabSelected();
  configControlsLoaded_ = false;
  transferCookie_ = -1;
  const bool ntsc = services().GetSetting(kSettingsApp, kSettingsSection, "NTSCPAL", "NTSC") == "NTSC";
  MenuOptionsScanRateNTSC.SetChecked(ntsc);
  MenuOptionsScanRatePAL.SetChecked(!ntsc);
  StartupStep(EndProgram, [this] { LoadConfigControls(); });
  if (services().GetSetting(kSettingsApp, kSettingsSection, "TimeSync", "Off") != "Off") {
    MenuOptionsTimeSync.SetChecked(true);
    if (configControlsLoaded_)
      StartupStep(EndProgram, [this] { LoadTimeSyncForm(); });
  } else {
    MenuOptionsTimeSync.SetChecked(false);
  }
  UITimer.SetInterval(4000);
  UITimer.SetEnabled(true);
}

void CommandDeckForm::QueryUnload(bool& cancel) {
  if (ccControlForm_ && ccControlForm_->ChangeInProgress())
    cancel = true;
}

void CommandDeckForm::PositionTabFrame() {
  const int selected = TabStrip1.SelectedItem();
  if (selected < 1 || selected > 5)
    return;
  auto& page = ControlFrame(selected);
  if (selected == kConfiguration)
    page.Move(TabStrip1.ClientLeft(), TabStrip1.ClientTop(), page.Width(), page.Height());
  else
    page.Move(TabStrip1.ClientLeft(), TabStrip1.ClientTop(), TabStrip1.ClientWidth(), TabStrip1.ClientHeight());
}

void CommandDeckForm::Layout() {
  try {
    TabStrip1.Move(0, 0, ScaleWidth(), ScaleHeight());
    PositionTabFrame();
    const int selected = TabStrip1.SelectedItem();
    if (selected < 1 || selected > 5)
      return;
    auto& page = ControlFrame(selected);
    switch (selected) {
      case kCardWatch:
        CardWatchGrid.Move(0, 0, page.Width(), page.Height());
        break;
      case kTftpStatus:
        TFTPGrid.Move(0, 0, page.Width(), page.Height());
        break;
      case kBoardInfo: {
        // The buttons in one column beside the grid; a page too short for the column has them
        // in as many columns as it needs, so that none is cut at the page's bottom.
        const int step = kButtonHeight + kMargin;
        const int rows = std::max(1, (page.Height() - kMargin) / step);
        const int count = static_cast<int>(BoardButtons.size());
        const int columns = (count + rows - 1) / rows;
        const int gridWidth = std::max(0, page.Width() - columns * (kButtonWidth + kMargin) - kMargin);
        BoardInfoGrid.Move(0, 0, gridWidth, page.Height());
        for (int i = 0; i < count; ++i)
          BoardButtons[i]->Move(gridWidth + kMargin + (i / rows) * (kButtonWidth + kMargin),
                                kMargin + (i % rows) * step, kButtonWidth, kButtonHeight);
        break;
      }
      case kBootp: {
        BootpClear.Move(std::max(0, page.Width() - kMargin - 900), kMargin, 900, kButtonHeight);
        const int width = std::max(0, BootpClear.Left() - 2 * kMargin);
        const int height = std::max(0, page.Height() - 2 * kMargin);
        BootpList.Move(kMargin, kMargin, width, height);
        bootpVisibleLines_ = static_cast<int>(std::lround(static_cast<double>(height) / kLineHeight));
        break;
      }
      default:
        break;
    }
  } catch (const std::exception&) {
    // A layout that fails leaves the window as it was.
  }
}

void CommandDeckForm::TabSelected() {
  const int selected = TabStrip1.SelectedItem();
  for (int i = 1; i <= 5; ++i) {
    if (i == selected)
      PositionTabFrame();
    ControlFrame(i).SetVisible(i == selected);
  }
  const auto sizeFor = [this](int pageWidth, int pageHeight) {
    SetClientSize(pageWidth + 2 * platform::ui::TabStrip::kBorder,
                  pageHeight + platform::ui::TabStrip::kTabHeight + platform::ui::TabStrip::kBorder);
  };
  switch (selected) {
    case kCardWatch:
    case kTftpStatus:
    case kBootp:
      Layout();
      break;
    case kBoardInfo: {
      Layout();
      UpdateBoardButtons();
      auto& page = ControlFrame(kBoardInfo);
      // Tall enough for the buttons in one column.
      const int needed = kMargin + static_cast<int>(BoardButtons.size()) * (kButtonHeight + kMargin);
      if (page.Height() < needed) {
        page.SetHeight(needed);
        sizeFor(page.Width(), needed);
        Layout();
      }
      break;
    }
    case kConfiguration:
      Layout();
      RefreshList();
      EnableConfigControls(true);
      if (GetWindowState() == platform::ui::WindowState::Normal)
        sizeFor(ControlFrame(kConfiguration).Width(), ControlFrame(kConfiguration).Height());
      break;
    default:
      break;
  }
}

void CommandDeckForm::TimerTick() {
  switch (TabStrip1.SelectedItem()) {
    case kConfiguration:
      if (configControlsLoaded_) {
        try {
          RefreshSetState();
        } catch (const std::exception&) {
          // The next tick asks again.
        }
      }
      EnableConfigControls(true);
      break;
    case kBoardInfo:
      UpdateBoardButtons();
      break;
    default:
      break;
  }
}

void CommandDeckForm::ScanRate(bool ntsc) {
  auto& item = ntsc ? MenuOptionsScanRateNTSC : MenuOptionsScanRatePAL;
  if (item.Checked())
    return;
  item.SetChecked(true);
  (ntsc ? MenuOptionsScanRatePAL : MenuOptionsScanRateNTSC).SetChecked(false);
  services().SaveSetting(kSettingsApp, kSettingsSection, "NTSCPAL", ntsc ? "NTSC" : "PAL");
}

void CommandDeckForm::TimeSyncClick() {
  if (MenuOptionsTimeSync.Checked()) {
    MenuOptionsTimeSync.SetChecked(false);
    services().SaveSetting(kSettingsApp, kSettingsSection, "TimeSync", "Off");
    if (configControlsLoaded_)
      UnloadTimeSyncForm();
  } else {
    MenuOptionsTimeSync.SetChecked(true);
    services().SaveSetting(kSettingsApp, kSettingsSection, "TimeSync", "On");
    if (configControlsLoaded_)
      LoadTimeSyncForm();
  }
}

void CommandDeckForm::TimeSyncHelp() {
  services().messageBox(
      {"Time Sync is only active when Time Sync is checked\r\n"
       "AND the CommandDeck is running.\r\n"
       "\r\n"
       "Time from the Time Code Reader takes highest priority,\r\n"
       "time from the Switcher ESBus is 2nd highest priority, and \r\n"
       "time from the real-time clock is 3rd highest priority.",
       "Time Sync Help", Buttons::Ok});
}

void CommandDeckForm::ScrollBootpList() {
  const int top = BootpList.ListCount() - bootpVisibleLines_ + 1;
  BootpList.SetTopIndex(std::clamp(top, 0, std::max(0, BootpList.ListCount() - bootpVisibleLines_)));
}

void CommandDeckForm::LoadTimeSyncForm() {
  if (!timeSyncForm_)
    timeSyncForm_ = std::make_unique<TimeSyncForm>(controls_.MakeClockSync());
}

void CommandDeckForm::UnloadTimeSyncForm() {
  timeSyncForm_.reset();
}

void CommandDeckForm::WaitForIt(const std::string& prompt) {
  waitForm_.Label1.SetCaption(prompt);
  waitForm_.Show();
  windowEnabled_ = false;
}

void CommandDeckForm::EndWaitForIt() {
  windowEnabled_ = true;
  if (waitForm_.Loaded())
    waitForm_.Unload();
}

// ---- The board table -------------------------------------------------------------------

void CommandDeckForm::RefreshSetState() {
  auto& cc = ccControlForm_->CCControl();
  activeSetPresent_ = cc.ActiveSetExists();
  backupSetPresent_ = cc.BackupExists();
}

void CommandDeckForm::LoadConfigControls() {
  if (loading_)
    return;
  RefreshSetState();
  if (!ccControlForm_->CCControl().IsSetChanging() && !configControlsLoaded_ && activeSetPresent_) {
    loading_ = true;
    try {
      if (!config_)
        config_ = controls_.MakeConfigControls();
      config_->Refresh();
      knownImages_.clear();
      const int images = config_->NumImages();
      for (int i = 0; i < images; ++i) {
        auto image = config_->GetImage(static_cast<std::int16_t>(i));
        image.name = Trim(image.name);
        knownImages_.push_back(std::move(image));
      }
      const int n = config_->NumBoards();
      boardEthernetAddress_.assign(std::max(n, 1), std::string());
      for (int i = 0; i < n; ++i) boardEthernetAddress_[i] = config_->EthernetAddress(static_cast<std::int16_t>(i));
      InitStatusGrid();
      InitBoardInfoGrid();
      if (!cardWatchForm_) {
        auto form = std::make_unique<CardWatchForm>(*this, controls_.MakeBoardStatus());
        form->Load();
        cardWatchForm_ = std::move(form);
      }
      UpdateCardWatch();
      FetchAllBoardInfo();
      cardWatchForm_->CardWatch().RequestAllBoardInfo();
      transferCookie_ = transfer_->StartNotify();
      InitTFTPGrid();
      if (MenuOptionsTimeSync.Checked())
        LoadTimeSyncForm();
      const std::string path = config_->RegistryPath();
      if (path.size() >= 2 && path[1] == ':')
        transfer_->SetDrive(path.substr(0, 1));
      configControlsLoaded_ = true;
      RefreshList();
      loading_ = false;
      EnableConfigControls(true);
    } catch (...) {
      loading_ = false;
      throw;
    }
  }
  RunPending();
}

void CommandDeckForm::UnloadConfigControls() {
  if (!configControlsLoaded_)
    return;
  configControlsLoaded_ = false;
  if (cardWatchForm_) {
    cardWatchForm_->Unload();
    cardWatchForm_.reset();
  }
  RunPending();
  if (MenuOptionsTimeSync.Checked())
    UnloadTimeSyncForm();
  RunPending();
  config_.reset();
  if (transferCookie_ != -1) {
    transfer_->StopNotify(transferCookie_);
    transferCookie_ = -1;
  }
}

void CommandDeckForm::FillBoardRows(Grid& grid) {
  const int n = config_->NumBoards();
  shownRows_ = 0;
  const int slots = std::max(n, 1);
  boardRow_.assign(slots, 0);
  boardLoading_.assign(slots, 0);
  rowAddress_.assign(slots + 1, 0);
  rowBoard_.assign(slots + 1, 0);
  rowTransferId_.assign(slots + 1, 0);
  rowPacketTimeouts_.assign(slots + 1, 0);
  rowState_.assign(slots + 1, RowStateRec{});
  grid.SetRows(1);
  if (grid.Cols() == 0)
    grid.SetCols(1);
  grid.SetTextMatrix(0, 0, "Board");
  for (int i = 0; i < n; ++i) {
    const auto board = static_cast<std::int16_t>(i);
    const std::int32_t key = config_->ConvertAddress(config_->BoardAddress(board));
    boardLoading_[i] = 0;
    const std::string letter = config_->BoardType(board);
    // One letter, compared exactly: "f" has no board information, "F" has.
    const bool withoutInfo =
        letter.size() == 1 && std::string(kBoardTypesWithoutInfo).find(letter[0]) != std::string::npos;
    if (withoutInfo) {
      boardRow_[i] = -1;
      continue;
    }
    const int r = ++shownRows_;
    grid.SetRows(r + 1);
    grid.SetTextMatrix(r, 0, config_->BoardName(board));
    boardRow_[i] = static_cast<std::int16_t>(r);
    rowAddress_[r] = key;
    rowBoard_[r] = board;
  }
  // The keys and boards only of the rows shown: no lookup finds a row the grids lack.
  rowAddress_.resize(shownRows_ + 1);
  rowBoard_.resize(shownRows_ + 1);
}

void CommandDeckForm::PrepareGrid(Grid& grid, std::initializer_list<const char*> headers) {
  const int cols = static_cast<int>(headers.size()) + 1;
  grid.SetRows(1);
  grid.SetCols(cols);
  grid.SetCell(cell::BackColor, 0, 0, 0, cols - 1, "");
  grid.SetCell(cell::ForeColor, 0, 0, 0, cols - 1, "");
  int col = 1;
  for (const char* h : headers) SetGridText(grid, h, 0, col++);
  FillBoardRows(grid);
}

void CommandDeckForm::InitStatusGrid() {
  PrepareGrid(CardWatchGrid, {"Status", "Up-time"});
}

void CommandDeckForm::InitBoardInfoGrid() {
  PrepareGrid(BoardInfoGrid, {"Address", "Configuration", "Code"});
  for (int row = 0; row < BoardInfoGrid.Rows(); ++row) BoardInfoGrid.SetRowData(row, 0);
  for (int row = 1; row < BoardInfoGrid.Rows(); ++row)
    SetGridText(BoardInfoGrid, AddressToDottedText(rowAddress_[row]), row, 1);
}

void CommandDeckForm::InitTFTPGrid() {
  PrepareGrid(TFTPGrid, {"Filename", "Last Message", "% Complete"});
  TFTPGrid.SetColAlignment(3, 1);  // left, centred vertically
  transfer_->Resume(transferCookie_);
}

std::vector<int>& CommandDeckForm::widest(const Grid& grid) {
  auto& w = &grid == &CardWatchGrid ? cardWidest_ : &grid == &TFTPGrid ? tftpWidest_ : infoWidest_;
  if (static_cast<int>(w.size()) < grid.Cols())
    w.resize(grid.Cols(), 0);
  return w;
}

void CommandDeckForm::SetGridText(Grid& grid, const std::string& text, int row, int col) {
  auto& w = widest(grid);
  const int width = static_cast<int>(text.size() + 1) * kCharWidth;  // the text with one "W" before it
  if (col >= 0 && col < static_cast<int>(w.size()) && width > w[col]) {
    grid.SetColWidth(col, width);
    w[col] = width;
  }
  grid.SetTextMatrix(row, col, text);
}

void CommandDeckForm::SetGridTextNoResize(Grid& grid, const std::string& text, int row, int col) {
  grid.SetTextMatrix(row, col, text);
}

std::int16_t CommandDeckForm::IP2GridRow(std::int32_t key) const {
  for (int row = 1; row <= shownRows_ && row < static_cast<int>(rowAddress_.size()); ++row)
    if (rowAddress_[row] == key)
      return static_cast<std::int16_t>(row);
  return -1;
}

std::string CommandDeckForm::AddressToDottedText(std::int32_t key) {
  if (!config_)
    return {};
  const auto v = static_cast<std::uint32_t>(config_->ConvertAddress(key));
  return std::to_string(v & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF) +
         "." + std::to_string(v >> 24);
}

void CommandDeckForm::ColourCell(Grid& grid, int row, int col, int back, int fore) {
  grid.SetCell(cell::BackColor, row, col, row, col, back);
  grid.SetCell(cell::ForeColor, row, col, row, col, fore);
}

// ---- The Configuration tab -------------------------------------------------------------

void CommandDeckForm::RefreshList() {
  auto& cc = ccControlForm_->CCControl();
  ConfigList.Clear();
  try {
    for (const auto& name : cc.GetConfigFiles()) ConfigList.AddItem(name);
  } catch (const std::exception&) {
  }
  try {
    RefreshSetState();
  } catch (const std::exception&) {
  }
  try {
    BackupSetLabel.SetCaption(backupSetPresent_ ? cc.BackupSetName() : "");
  } catch (const std::exception&) {
  }
  try {
    CurrentSetLabel.SetCaption(activeSetPresent_ ? cc.ActiveSetName() : "");
  } catch (const std::exception&) {
  }
  ConfigList.SetEnabled(!ccControlForm_->ChangeInProgress());
}

void CommandDeckForm::EnableConfigControls(bool enable) {
  if (!enable) {
    for (platform::ui::Control* c :
         std::initializer_list<platform::ui::Control*>{&ConfigList, &ActivateButton, &RebootButton, &RestoreButton})
      c->SetEnabled(false);
    return;
  }
  const bool e = !ccControlForm_->ChangeInProgress();
  ConfigList.SetEnabled(e);
  ActivateButton.SetEnabled(ConfigList.ListIndex() >= 0 && e);
  if (configControlsLoaded_) {
    RebootButton.SetEnabled(e && activeSetPresent_);
    RestoreButton.SetEnabled(e && backupSetPresent_);
  }
}

void CommandDeckForm::Activate() {
  if (ConfigList.ListIndex() < 0) {
    services().beep();
    return;
  }
  EnableConfigControls(false);
  ccControlForm_->SelectSet(ConfigList.List(ConfigList.ListIndex()), ActivateOption0.Value());
  RunPending();
}

void CommandDeckForm::RestoreBackupClick() {
  if (BackupSetLabel.Caption().empty()) {
    services().beep();
    return;
  }
  EnableConfigControls(false);
  ccControlForm_->RestoreBackup();
}

void CommandDeckForm::RebootClick() {
  EnableConfigControls(false);
  RebootAllBoards();
}

// Every board of the set reboots; which command takes a newly selected set up is the server's
// rule (CommandForNewSet), not this window's.
void CommandDeckForm::RebootAllBoards() {
  if (!activeSetPresent_ || !configControlsLoaded_ || !config_)
    return;
  const int n = config_->NumBoards();
  if (n <= 0)
    return;
  std::vector<std::int16_t> boards(n);
  for (int i = 0; i < n; ++i) boards[i] = static_cast<std::int16_t>(i);
  try {
    ccControlForm_->CCControl().SendCommand(ids::codeOf(ids::BoardCommand::Reboot), static_cast<std::int16_t>(n),
                                            boards);
  } catch (const std::exception& e) {
    ErrorBox("Error sending command: ", e.what(), "Select Set");
  }
}

void CommandDeckForm::ActivateSet(bool succeeded, const std::string& errorText) {
  if (succeeded) {
    // With "Select and Reboot" the server has sent the boards their command already.
    LoadConfigControls();
    EndWaitForIt();
    RefreshList();
  } else {
    EndWaitForIt();
    services().messageBox({"Set selection failed: " + errorText, "ERROR", Buttons::Ok});
  }
}

// ---- The Board Info/Control tab --------------------------------------------------------

int CommandDeckForm::GridRowAtPoint(const Grid& grid, int x, int y) const {
  const int row = grid.rowAt(y);
  const int col = grid.colAt(x);
  return row < 0 || col < 0 ? -1 : row;
}

void CommandDeckForm::ToggleBoardSelection(Grid& grid, int row, int button) {
  if (row <= 0 || row >= grid.Rows() || button != 1)
    return;
  const bool selected = grid.RowData(row) == 0;
  grid.SetRowData(row, selected ? 1 : 0);
  if (selected) {
    ColourCell(grid, row, 0, colour::Selected, colour::White);
    ColourCell(grid, row, 1, colour::Blue, colour::White);
  } else {
    grid.SetCell(cell::BackColor, row, 0, row, 0, "");
    grid.SetCell(cell::ForeColor, row, 0, row, 0, "");
    ColourCell(grid, row, 1, colour::White, colour::Black);
  }
  UpdateBoardButtons();
}

void CommandDeckForm::ToggleRowsSelected(bool selected) {
  if (!configControlsLoaded_)
    return;
  for (int row = 1; row < BoardInfoGrid.Rows(); ++row)
    if (BoardInfoGrid.RowData(row) == (selected ? 1 : 0))
      ToggleBoardSelection(BoardInfoGrid, row, 1);
}

void CommandDeckForm::UpdateBoardButtons() {
  bool any = false;
  for (int row = 1; row < BoardInfoGrid.Rows(); ++row) any = any || BoardInfoGrid.RowData(row) != 0;
  if (any == buttonsEnabled_)
    return;
  for (auto* b : {&TelnetButton, &BoardOverrideButton, &ClearFlashButton, &ClearPMEMButton, &BoardRebootButton,
                  &PostMortemButton})
    b->SetEnabled(any);
  buttonsEnabled_ = any;
}

void CommandDeckForm::SendBoardCommand(ids::BoardCommand command) {
  if (!configControlsLoaded_ || BoardInfoGrid.Rows() < 2)
    return;
  std::vector<std::int16_t> boards;
  for (int row = 1; row < BoardInfoGrid.Rows(); ++row)
    if (BoardInfoGrid.RowData(row) != 0 && row < static_cast<int>(rowBoard_.size()))
      boards.push_back(rowBoard_[row]);
  try {
    if (!boards.empty())
      ccControlForm_->CCControl().SendCommand(ids::codeOf(command), static_cast<std::int16_t>(boards.size()), boards);
    focused_ = BoardInfoGrid.Name();
  } catch (const std::exception& e) {
    ErrorBox("Error : ", e.what(), "Select Set");
  }
}

void CommandDeckForm::ClearFlash() {
  if (services().messageBox({"Are you sure you want to clear flash on the selected boards?", "Warning",
                             Buttons::YesNo}) == platform::ui::Answer::Yes)
    SendBoardCommand(ids::BoardCommand::ClearFlash);
}

void CommandDeckForm::Telnet() {
  if (!configControlsLoaded_)
    return;
  std::vector<std::string> program;
  std::istringstream words(services().GetSetting(kSettingsApp, kSettingsSection, kTelnetKey, kTelnetDefault));
  for (std::string w; words >> w;) program.push_back(w);
  if (program.empty())
    return;
  for (int row = 1; row < BoardInfoGrid.Rows() && row < static_cast<int>(rowAddress_.size()); ++row) {
    if (BoardInfoGrid.RowData(row) == 0)
      continue;
    // The address is one argument of its own; no shell reads it.
    auto argv = program;
    argv.push_back(AddressToDottedText(rowAddress_[row]));
    if (!controls_.StartProgram(argv))
      std::fprintf(stderr, "CommandDeck: cannot start the telnet program %s\n", argv.front().c_str());
  }
}

void CommandDeckForm::UpdateBoardInfoClick() {
  if (!configControlsLoaded_)
    return;
  FetchAllBoardInfo();
  cardWatchForm_->CardWatch().RequestAllBoardInfo();
}

void CommandDeckForm::FetchAllBoardInfo() {
  if (!config_)
    return;
  const int n = config_->NumBoards();
  for (int i = 0; i < n; ++i) FetchIndividualBoardInfo(static_cast<std::int16_t>(i));
}

// ---- State, up-time and checks ---------------------------------------------------------

void CommandDeckForm::UpdateCardWatch() {
  if (!config_ || !cardWatchForm_)
    return;
  const int n = config_->NumBoards();
  for (int i = 0; i < n; ++i) {
    const auto board = static_cast<std::int16_t>(i);
    const auto hello = cardWatchForm_->CardWatch().GetHelloStatus(board);
    UpdateHalloInfo(board, hello.state, hello.ticks);
  }
}

void CommandDeckForm::UpdateHalloInfo(std::int16_t board, std::int16_t state, std::int32_t ticks) {
  if (!validBoard(board))
    return;
  const int row = boardRow_[board];
  if (row >= static_cast<int>(rowState_.size()))
    return;
  auto& rs = rowState_[row];
  const std::int32_t received = ticks;
  if (state != rs.LastState || !rs.Refreshed) {
    std::string text;
    if (boardLoading_[board] == 0 || (state != 0 && rs.PreviousTicks != ticks)) {
      if (auto t = StateText(state)) {
        text = *t;
        if (state == 0) {
          ticks = 0;
          ColourCell(CardWatchGrid, row, 1, colour::Red, colour::White);
          UpdateBoardInfo(board, -1, -1, -1, -1);
        } else {
          boardLoading_[board] = 0;
          ColourCell(CardWatchGrid, row, 1, colour::Green, colour::Black);
        }
      }
    } else {
      ColourCell(CardWatchGrid, row, 1, colour::Cyan, colour::Black);
      text = "LOADING...";
      state = 0;
      rs.LastState = 0;
      UpdateBoardInfo(board, -1, -1, -1, -1);
      ticks = 0;
    }
    SetGridText(CardWatchGrid, text, row, 1);
  }
  if (ticks != rs.LastTicks || !rs.Refreshed) {
    CardWatchGrid.SetRowData(row, ticks);
    SetGridText(CardWatchGrid, UpTimeText(ticks, Rate()), row, 2);
  }
  rs.LastState = state;
  rs.LastTicks = ticks;
  rs.PreviousTicks = received;
  if (rs.Waiting) {
    if (cardWatchForm_)
      cardWatchForm_->CardWatch().RequestBoardInfo(rowBoard_[row]);
    const long elapsed = std::lround(SecondsSinceMidnight() + 86400 - rs.WaitStart) % 86400;
    if (elapsed > 5) {
      rs.Waiting = false;
      rs.Refreshed = true;
    }
  }
}

void CommandDeckForm::SetCheckCell(int row, int col, const std::string& text) {
  SetGridText(BoardInfoGrid, text, row, col);
  if (text == "OK")
    ColourCell(BoardInfoGrid, row, col, colour::Green, colour::Black);
  else if (text == "?")
    ColourCell(BoardInfoGrid, row, col, colour::Cyan, colour::Black);
  else
    ColourCell(BoardInfoGrid, row, col, colour::Red, colour::White);
}

void CommandDeckForm::UpdateBoardInfo(std::int16_t board, std::int16_t codeCrc, std::int16_t cfgCrc,
                                      std::int16_t codePending, std::int16_t cfgPending) {
  if (!validBoard(board))
    return;
  const int row = boardRow_[board];
  if ((cfgCrc == -1 && cfgPending != -1) || (codeCrc == -1 && codePending != -1)) {
    if (cfgPending > 0)
      SetCheckCell(row, 2, "PENDING REBOOT");
    if (codePending > 0)
      SetCheckCell(row, 3, "PENDING REBOOT");
    return;
  }
  if (cfgPending > 0)
    SetCheckCell(row, 2, "PENDING REBOOT");
  else if (cfgCrc == -1 || cfgCrc == 0)
    SetCheckCell(row, 2, "?");
  else
    SetCheckCell(row, 2, config_ && cfgCrc == config_->BoardCRC(board) ? "OK" : "MISMATCH");

  std::string name;
  if (codeCrc != -1 && codeCrc != 0 && cardWatchForm_)
    name = Trim(cardWatchForm_->CardWatch().GetGeneralInfo(board).appName);
  if (codePending > 0) {
    SetCheckCell(row, 3, "PENDING REBOOT");
  } else if (!name.empty()) {
    auto image = std::find_if(knownImages_.begin(), knownImages_.end(),
                              [&](const ConfigControls::Image& i) { return EqualNoCase(i.name, name); });
    if (image != knownImages_.end())
      SetCheckCell(row, 3, codeCrc == image->crc ? "OK" : "MISMATCH");
  } else if (BoardInfoGrid.TextMatrix(row, 3) != "?") {
    SetCheckCell(row, 3, "?");
  }
}

void CommandDeckForm::FetchIndividualBoardInfo(std::int16_t board) {
  if (!config_ || !cardWatchForm_ || board < 0 || board >= config_->NumBoards())
    return;
  auto& status = cardWatchForm_->CardWatch();
  const auto crc = status.GetCRCInfo(board);
  const auto pending = status.GetPendingRebootInfo(board);
  UpdateBoardInfo(board, crc.code, crc.config, pending.code, pending.config);
}

void CommandDeckForm::BootpReplied(const std::string& address) {
  auto& loop = services().loop();
  const auto start = loop.now();
  while (!configControlsLoaded_) {
    if (loop.now() - start >= 2000)
      return;
    loop.processEvents();
  }
  if (!config_)
    return;
  const int n = config_->NumBoards();
  for (int i = 0; i < n && i < static_cast<int>(boardEthernetAddress_.size()); ++i) {
    if (!EqualNoCase(boardEthernetAddress_[i], address))
      continue;
    if (boardRow_[i] < 1)
      return;
    StartWait(boardRow_[i]);
    FetchIndividualBoardInfo(static_cast<std::int16_t>(i));
    return;
  }
}

void CommandDeckForm::StartWait(int row) {
  rowState_[row].Waiting = true;
  rowState_[row].WaitStart = SecondsSinceMidnight();
}

// ---- Transfers -------------------------------------------------------------------------

void CommandDeckForm::ColourLastMessage(int row, int wanted) {
  if (rowState_[row].TransferColour == wanted)
    return;
  ColourCell(TFTPGrid, row, 2, wanted, wanted == colour::Green ? colour::Black : colour::White);
  rowState_[row].TransferColour = wanted;
}

void CommandDeckForm::EndTransfer(int row) {
  boardLoading_[rowBoard_[row]] = 0;
  rowTransferId_[row] = 0;
  rowPacketTimeouts_[row] = 0;
}

void CommandDeckForm::TransferStarted(std::int32_t address, std::int16_t id, const std::string& path,
                                      std::int32_t size) {
  const int row = IP2GridRow(address);
  if (row < 1)
    return;
  // Shown, never opened: the server reports paths below its own root.
  const auto slash = path.find_last_of('/');
  SetGridText(TFTPGrid, slash == std::string::npos ? path : path.substr(slash + 1), row, 1);
  TFTPGrid.SetRowData(row, size);
  SetGridText(TFTPGrid, "Transfer started", row, 2);
  rowState_[row].TransferColour = colour::Green;
  ColourCell(TFTPGrid, row, 2, colour::Green, colour::Black);
  SetGridText(TFTPGrid, "0", row, 3);
  SetGridText(CardWatchGrid, "LOADING...", row, 1);
  ColourCell(CardWatchGrid, row, 1, colour::Cyan, colour::Black);
  rowState_[row].LastState = 0;
  boardLoading_[rowBoard_[row]] = 1;
  UpdateBoardInfo(rowBoard_[row], -1, -1, -1, -1);
  rowTransferId_[row] = id;
}

void CommandDeckForm::TransferProgress(std::int32_t address, std::int16_t id, std::int32_t count) {
  const int row = IP2GridRow(address);
  if (row < 1 || id != rowTransferId_[row])
    return;
  const std::int64_t total = TFTPGrid.RowData(row);
  if (total == 0)
    return;
  boardLoading_[rowBoard_[row]] = 1;
  if (count > total || count < 0)
    return;
  SetGridTextNoResize(TFTPGrid, std::to_string(PercentDone(count, total)), row, 3);
  ColourLastMessage(row, colour::Green);
}

void CommandDeckForm::TransferStatus(std::int32_t address, std::int16_t status, const std::string& text) {
  const int row = IP2GridRow(address);
  if (row < 1)
    return;
  switch (status) {
    case 2:
      SetGridText(TFTPGrid, "Transfer succeeded. " + std::to_string(rowPacketTimeouts_[row]) + " packets timed out.",
                  row, 2);
      ColourLastMessage(row, colour::Green);
      SetGridText(TFTPGrid, " 100", row, 3);
      EndTransfer(row);
      StartWait(row);
      FetchIndividualBoardInfo(rowBoard_[row]);
      break;
    case 3:
    case 5:
      SetGridText(TFTPGrid, "Transfer failed: " + text, row, 2);
      ColourLastMessage(row, colour::Red);
      EndTransfer(row);
      break;
    case 4:
      ++rowPacketTimeouts_[row];
      SetGridTextNoResize(TFTPGrid, "Packet Timeouts = " + std::to_string(rowPacketTimeouts_[row]), row, 2);
      ColourLastMessage(row, colour::Green);
      break;
    default:
      SetGridText(TFTPGrid, text, row, 2);
      break;
  }
}

}  // namespace suite::commanddeck
