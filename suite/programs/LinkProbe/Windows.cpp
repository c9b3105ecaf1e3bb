#include "suite/programs/LinkProbe/Windows.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/LinkProbe/Strings.h"

namespace linkprobe {
namespace {

namespace ui = platform::ui;

constexpr int kRed = 0x0000FF;
constexpr int kWhite = 0xFFFFFF;
constexpr int kPhysicalRows = 100;

void Message(const std::string& text, ui::MessageIcon icon = ui::MessageIcon::None,
             const std::string& title = "LinkProbe") {
  ui::services().messageBox({text, title, ui::Buttons::Ok, icon});
}

std::string Hex8(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", id);
  return text;
}

// Asks the printer dialog, then prints the pages of lines in a fixed-width font; nothing when
// the dialog is cancelled.
void PrintLines(const std::string& title, const std::vector<std::vector<std::string>>& pages) {
  const auto chosen = ui::services().printerDialog(ui::PrinterDialog{});
  if (!chosen)
    return;
  ui::PrintDocument document;
  document.title = title;
  document.monospace = true;
  document.copies = chosen->Copies;
  document.landscape = chosen->landscape;
  document.outputFile = chosen->outputFile;
  for (const auto& lines : pages) {
    ui::PrintPage page;
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    page.runs.push_back({text});
    document.pages.push_back(std::move(page));
  }
  ui::services().print(document);
}

}  // namespace

namespace {

std::unique_ptr<ProbeGrid> SelectionGrid(ui::Form& form, SelectDialog::Kind kind) {
  switch (kind) {
    case SelectDialog::Kind::Output:
      return std::make_unique<COutputGrid>(form, "grid");
    case SelectDialog::Kind::Level:
      return std::make_unique<CLevelGrid>(form, "grid");
    case SelectDialog::Kind::Input:
      break;
  }
  return std::make_unique<CInputGrid>(form, "grid");
}

}  // namespace

SelectDialog::SelectDialog(std::string caption, Kind kind, const std::vector<std::vector<std::string>>& rows)
    : Form("SelectDialog"), grid_(SelectionGrid(*this, kind)), grid(*grid_), nameColumn_(kind == Kind::Level ? 3 : 4) {
  SetCaption(std::move(caption));
  SetStartUpPosition(1);
  SetClientSize(6000, 3600);
  grid.Move(120, 120, 5760, 2760);
  grid.FitColumns(grid.Width());
  grid.SetRows(static_cast<int>(rows.size()) + 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    grid.SetTextMatrix(row, 0, std::to_string(row));
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      grid.SetTextMatrix(row, grid.FirstDataColumn() + static_cast<int>(c), rows[r][c]);
  }
  ok.SetCaption("OK");
  ok.SetDefault(true);
  ok.Move(1800, 3000, 1080, 420);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  cancel.Move(3120, 3000, 1080, 420);
  grid.Chosen.connect([this] { accept(); });
  ok.on.Click.connect([this] { accept(); });
  cancel.on.Click.connect([this] {
    chosen = -2;
    Hide();
  });
}

std::string SelectDialog::ChosenName() const {
  return chosen >= 0 ? grid.TextMatrix(chosen + 1, nameColumn_) : std::string();
}

CLogNameDlg::CLogNameDlg(std::string folder, std::string fileName)
    : Form("CLogNameDlg"), Folder(std::move(folder)), FileName(std::move(fileName)) {
  SetCaption("New Log File Name");
  SetStartUpPosition(1);
  SetClientSize(6000, 1800);
  group.SetCaption("Log File Name");
  group.Move(120, 90, 5760, 240);
  name.Move(120, 360, 5760, 300);
  name.SetText(Folder + FileName);
  noLog.SetCaption("Do not log to file");
  noLog.Move(120, 780, 3000, 300);
  ok.SetCaption("&OK");
  ok.SetDefault(true);
  ok.Move(840, 1260, 1200, 390);
  change.SetCaption("C&hange");
  change.Move(2400, 1260, 1200, 390);
  cancel.SetCaption("&Cancel");
  cancel.SetCancel(true);
  cancel.Move(3960, 1260, 1200, 390);
  noLog.on.Click.connect([this] {
    NoLogFile = noLog.Value() == 1;
    name.SetText(NoLogFile ? " " : Folder + FileName);
    name.SetEnabled(!NoLogFile);
    change.SetEnabled(!NoLogFile);
  });
  change.on.Click.connect([this] {
    ui::FileDialog d;
    d.DialogTitle = "Open";
    d.Filter = "Log File|*.log";
    d.DefaultExt = "log";
    d.FileName = FileName;
    d.InitDir = Folder;
    const auto choice = ui::services().fileDialog(d);
    if (!choice)
      return;
    const std::filesystem::path chosen(choice->FileName);
    FileName = chosen.filename().string();
    Folder = chosen.parent_path().string() + "/";
    name.SetText(choice->FileName);
  });
  ok.on.Click.connect([this] {
    NoLogFile = noLog.Value() == 1;
    logPath = NoLogFile ? " " : name.Text();
    accepted = true;
    Hide();
  });
  cancel.on.Click.connect([this] { Hide(); });
}

CErrorDlg::CErrorDlg(const std::string& text, const std::string& detailText) : Form("CErrorDlg") {
  SetCaption("Error");
  SetStartUpPosition(1);
  SetClientSize(6600, 3600);
  fullHeight_ = Height();
  message.SetCaption(text);
  message.Move(240, 180, 6120, 600);
  ok.SetCaption("&OK");
  ok.SetDefault(true);
  ok.Move(1800, 900, 1200, 390);
  detailButton.SetCaption("&DETAIL");
  detailButton.Move(3600, 900, 1200, 390);
  detail.SetMultiLine(true);
  detail.SetLocked(true);
  detail.Move(240, 1500, 6120, 1920);
  detail.SetText(detailText);
  // Opens with the message and the buttons only, ending a margin below the buttons; the detail
  // box below them shows with DETAIL.
  detail.SetVisible(false);
  Move(Left(), Top(), Width(), fullHeight_ - (3600 - 1440));
  detailButton.on.Click.connect([this] {
    detail.SetVisible(true);
    Move(Left(), Top(), Width(), fullHeight_);
  });
  ok.on.Click.connect([this] { Hide(); });
}

void SelectDialog::accept() {
  chosen = grid.SelectedRow >= 1 && grid.SelectedRow < grid.Rows() ? grid.SelectedRow - 1 : -1;
  Hide();
}

// ---- the log window ----

CLpuView::CLpuView(CLinkProbeApp& app, int number) : Form("CLpuView" + std::to_string(number)), app_(app) {
  SetClientSize(6750, 5220);
  SetMaxButton(false);  // the window grows no larger than its form
  kpdCaption.SetCaption("KPD ID:");
  kpdCaption.Move(180, 240, 900, 240);
  panelId.Move(1100, 240, 1800, 240);
  panelCaption.SetCaption("Panel:");
  panelCaption.Move(3300, 240, 900, 240);
  panelName.Move(4200, 240, 1800, 240);
  strip.Move(300, 1000, 6030, 660);
  strip.FitColumns(strip.Width());
  eventsCaption.SetCaption("Events:");
  eventsCaption.Move(270, 2100, 800, 300);
  events.Move(1080, 2070, 5280, 420);
  spin.Move(6390, 2070, 180, 390);
  spin.SetMin(0);
  spin.SetMax(0);
  spin.SetEnabled(false);
  events.SetEnabled(false);
  physical.Move(330, 2880, 6030, 1620);
  physical.SetRows(kPhysicalRows);
  physical.FitColumns(physical.Width());
  closeButton.SetCaption("&CLOSE");
  closeButton.SetDefault(true);
  closeButton.Move(1320, 4710, 1800, 390);
  updateButton.SetCaption("&UPDATE");
  updateButton.Move(3660, 4710, 1800, 390);
  updateButton.SetEnabled(false);
  timer.SetEnabled(false);
  // The window can be made smaller than its form, never larger.
  maxWidth_ = Width();
  maxHeight_ = Height();
  on.Resize.connect([this] {
    if (Width() > maxWidth_ || Height() > maxHeight_)
      Move(Left(), Top(), std::min(Width(), maxWidth_), std::min(Height(), maxHeight_));
  });

  strip.on.MouseDown.connect([this](int, int, int, int) {
    if (!IsPlayback() && strip.MouseRow() >= 1 && strip.MouseCol() >= 0)
      ChooseCell(strip.MouseCol());
  });
  spin.on.Change.connect([this] {
    if (settingSpin_)
      return;
    const int delta = spin.Value() - spinValue_;
    spinValue_ = spin.Value();
    StepEvents(delta);
  });
  updateButton.on.Click.connect([this] { OnUpdateButton(); });
  closeButton.on.Click.connect([this] {
    if (AskToSave())
      app_.CloseView(*this);
  });
  timer.on.Timer.connect([this] { OnUpdateButton(); });
  on.QueryUnload.connect([this](bool& cancel, int mode) {
    if (mode != ui::unloadMode::FormCode && !AskToSave())
      cancel = true;
  });
}

CLpuView::~CLpuView() = default;

bool CLpuView::StartLog(const std::string& pathToOpen, const std::string& logPath, int panelNumber) {
  if (panelNumber == -1) {
    if (report.FileOpen())
      return true;
    report.reportFile = pathToOpen;
    Report::ReadResult r;
    try {
      r = report.ReadReport();
    } catch (const LogFileError& e) {
      // A log that cannot be read is one box that names it and says why.
      Message(LoadString(7500) + e.what(), ui::MessageIcon::Critical);
      return false;
    }
    if (!r.ok) {
      Message(LoadString(7500) + logPath + "\n\n" + LoadString(7501), ui::MessageIcon::Critical);
      return false;
    }
    SetPanelId(report.panelId);
    SetPanelName(report.panelName);
    if (report.events.empty()) {
      Message(LoadString(5010));
    } else {
      settingSpin_ = true;
      spin.SetMax(static_cast<int>(report.events.size()) - 1);
      spin.SetValue(0);
      settingSpin_ = false;
      spinValue_ = 0;
      EnableEventBrowsing(true);
      currentEvent = 0;
      ShowEvent();
    }
    if (r.invalid != 0)
      Message(LoadString(5011) + " " + std::to_string(r.invalid), ui::MessageIcon::Exclamation, "Warning");
    return true;
  }
  std::string name;
  std::int32_t id = 0;
  try {
    name = app_.servers.PanelName(static_cast<std::int16_t>(panelNumber));
    id = app_.servers.PanelId(static_cast<std::int16_t>(panelNumber));
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
    return false;
  }
  panel = panelNumber;
  SetPanelId(static_cast<std::uint32_t>(id));
  SetPanelName(name);
  report.live = true;
  if (!logPath.empty()) {
    report.reportFile = logPath;
    try {
      report.OpenReportFile();
    } catch (const LogFileError& e) {
      ShowFileError(e);
    }
  } else {
    report.reportFile.clear();
  }
  return true;
}

void CLpuView::ShowFileError(const LogFileError& e) {
  char text[2048];
  std::snprintf(text, sizeof text, "%s\nFilename:%s\nCause: [%u]", LoadString(7009).c_str(), e.file().c_str(),
                e.cause());
  Message(text, ui::MessageIcon::Critical);
}

void CLpuView::SetPanelId(std::uint32_t id) {
  report.panelId = id;
  panelId.SetCaption(Hex8(id));
}
void CLpuView::SetPanelName(const std::string& name) {
  report.panelName = name;
  panelName.SetCaption(name);
}

void CLpuView::ChooseCell(int col) {
  std::vector<SetEntry> entries;
  std::vector<std::vector<std::string>> rows;  // the dialog's columns of each entry
  std::string caption;
  try {
    // Category, entry number, mnemonic and name of each entry of an input or output set.
    const auto addRows = [&](const SetCategory& c) {
      for (const auto& e : c.entries) {
        entries.push_back(e);
        rows.push_back({c.name, std::to_string(e.entry), e.mnemonic, e.name});
      }
    };
    if (col == 0) {
      const auto set = app_.servers.PanelOutputSet(static_cast<std::int16_t>(panel));
      for (const auto& c : app_.servers.OutputSet(set)) addRows(c);
      caption = LoadString(1015) + set;
    } else if (col == 1) {
      // Mnemonic, switcher and level name of each level of the level set.
      const auto set = app_.servers.PanelLevelSet(static_cast<std::int16_t>(panel));
      for (const auto& e : app_.servers.LevelSet(set)) {
        entries.push_back(e);
        rows.push_back({e.name, app_.servers.SwitcherName(e.number), app_.servers.LevelName(e.number)});
      }
      caption = LoadString(1016) + set;
    } else {
      // The categories from the last to the first, each category's entries in order.
      const auto set = app_.servers.PanelInputSet(static_cast<std::int16_t>(panel));
      const auto categories = app_.servers.InputSet(set);
      for (auto c = categories.rbegin(); c != categories.rend(); ++c) addRows(*c);
      caption = LoadString(1014) + set;
    }
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
    return;
  }
  const auto kind = col == 0   ? SelectDialog::Kind::Output
                    : col == 1 ? SelectDialog::Kind::Level
                               : SelectDialog::Kind::Input;
  SelectDialog dialog(caption, kind, rows);
  dialog.Show(true);
  if (dialog.chosen == -2)
    return;  // cancelled: nothing changes
  const int choice = col == 0 ? CSelection::kOutput : col == 1 ? CSelection::kLevel : CSelection::kInput;
  if (dialog.chosen < 0) {
    selection.SetChoice(choice, -1, nullptr);
  } else {
    const std::string name = dialog.ChosenName();
    selection.SetChoice(choice, entries[static_cast<std::size_t>(dialog.chosen)].number, name.c_str());
    strip.SetTextMatrix(1, col, name);
    strip.SetCell(ui::cellSetting::ForeColor, 1, col, 1, col, "");
  }
  if (col != 2 && selection.output != -1 && selection.level != -1)
    RefreshStrip();
  if (selection.complete()) {
    selectionMade_ = true;
    StartUpdates();
    updateButton.SetEnabled(true);
  }
}

// The input the router holds on the chosen output and level: its name, or "INVALID" in red.
void CLpuView::RefreshStrip() {
  if (IsPlayback() || selection.output == -1 || selection.level == -1)
    return;
  std::pair<std::uint16_t, std::uint16_t> status;
  try {
    status = app_.servers.GetStatus(static_cast<std::uint16_t>(selection.output),
                                    static_cast<std::uint16_t>(selection.level));
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
    return;
  }
  if (status.first == 0xFFFF) {
    selection.SetChoice(CSelection::kInput, -1, nullptr);
    strip.SetTextMatrix(1, 2, "INVALID");
    strip.SetCell(ui::cellSetting::ForeColor, 1, 2, 1, 2, kRed);
    return;
  }
  std::string name = std::to_string(status.first);
  try {
    const auto set = app_.servers.PanelInputSet(static_cast<std::int16_t>(panel));
    for (const auto& c : app_.servers.InputSet(set))
      for (const auto& e : c.entries)
        if (e.number == static_cast<std::int16_t>(status.first))
          name = e.name;
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
  }
  selection.SetChoice(CSelection::kInput, status.first, name.c_str());
  strip.SetTextMatrix(1, 2, name);
  strip.SetCell(ui::cellSetting::ForeColor, 1, 2, 1, 2, 0);
  if (selection.complete()) {
    selectionMade_ = true;
    updateButton.SetEnabled(true);
  }
}

void CLpuView::StartUpdates() {
  if (!selection.complete())
    return;
  EnableEventBrowsing(true);
  if (app_.updateMode == 1)
    return;
  timerRunning_ = true;
  timer.SetInterval(10000);
  timer.SetEnabled(true);
  app_.frame.updateMenus();
}

void CLpuView::EnableEventBrowsing(bool enable) {
  spin.SetEnabled(enable);
  spin.SetVisible(true);
  events.SetEnabled(enable);
}

void CLpuView::OnUpdateButton() {
  if (IsPlayback() || !selection.complete())
    return;
  auto record = std::make_unique<CStatusRecord>();
  CEvent probe(selection);
  record->event = &probe;
  WalkContext context{app_.servers,
                      app_.slot,
                      app_.levelCount,
                      [this] { return app_.WaitForReply(); },
                      [this](const ServerError& e, const char* file, int line) { app_.ReportError(e, file, line); },
                      [] { Message(LoadString(7504)); }};
  const WalkResult result = QueryStatus(context, selection, *record);
  if (result != WalkResult::FailedEarly)
    RefreshStrip();
  if (result != WalkResult::Done)
    return;
  ShowRecords(record.get());
  StampEvent(*record);
  report.AddEvent(selection, std::move(record));
  settingSpin_ = true;
  spin.SetMax(static_cast<int>(report.events.size()) - 1);
  spin.SetValue(static_cast<int>(report.events.size()) - 1);
  settingSpin_ = false;
  spinValue_ = spin.Value();
}

void CLpuView::StampEvent(CStatusRecord& record) {
  currentEvent = static_cast<int>(report.events.size());
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S   %B %d %Y", &local);
  record.title = std::to_string(currentEvent + 1) + "   " + stamp;
  events.SetCaption(record.title);
}

void CLpuView::StepEvents(int delta) {
  const int n = static_cast<int>(report.events.size());
  if (currentEvent > 0 || delta > 0) {
    const int candidate = currentEvent + delta;
    if (candidate >= 0 && candidate < n) {
      currentEvent = candidate;
      ShowEvent();
    }
  }
  // The spin's position follows the event shown.
  settingSpin_ = true;
  spin.SetValue(currentEvent);
  settingSpin_ = false;
  spinValue_ = currentEvent;
}

void CLpuView::ShowEvent() {
  if (currentEvent < 0 || currentEvent >= static_cast<int>(report.events.size()))
    return;
  const CEvent& e = *report.events[static_cast<std::size_t>(currentEvent)];
  events.SetCaption(e.first ? e.first->title : "");
  ShowSelection(e.selection);
  ShowRecords(e.first.get());
}

void CLpuView::ShowSelection(const CSelection& s) {
  strip.SetTextMatrix(1, 0, s.outputName);
  strip.SetTextMatrix(1, 1, s.levelName);
  strip.SetTextMatrix(1, 2, s.inputName);
  strip.SetCell(ui::cellSetting::ForeColor, 1, 2, 1, 2, "");
}

void CLpuView::ShowRecords(const CStatusRecord* record) {
  for (int row = 1; row < kPhysicalRows; ++row) {
    physical.SetCell(ui::cellSetting::BackColor, row, 0, row, 3, kWhite);
    for (int c = 0; c < 4; ++c) physical.SetTextMatrix(row, c, " ");
  }
  int row = 1;
  for (const CStatusRecord* r = record; r && row < kPhysicalRows; r = r->next.get(), ++row) {
    if (!r->statusGood)
      physical.SetCell(ui::cellSetting::BackColor, row, 0, row, 3, kRed);
    physical.SetTextMatrix(row, 0, r->routerName);
    physical.SetTextMatrix(row, 1, std::to_string(r->levelNumber));
    physical.SetTextMatrix(row, 2, std::to_string(r->physicalInput));
    physical.SetTextMatrix(row, 3, std::to_string(r->physicalOutput));
  }
}

void CLpuView::OnManual() {
  app_.updateMode = 1;
  if (timerRunning_ && !IsPlayback()) {
    timer.SetEnabled(false);
    timerRunning_ = false;
  }
  updateButton.SetEnabled(selection.complete() && !IsPlayback());
  app_.frame.updateMenus();
}

void CLpuView::OnAutomatic() {
  app_.updateMode = 0;
  if (!IsPlayback() && !timerRunning_ && selectionMade_)
    StartUpdates();
  app_.frame.updateMenus();
}

bool CLpuView::AskToSave() {
  if (!report.unsaved || !report.FileOpen())
    return true;
  const auto answer = ui::services().messageBox({"Save log information to " + report.reportFile + " ?", "LinkProbe",
                                                 ui::Buttons::YesNoCancel, ui::MessageIcon::Exclamation});
  if (answer == ui::Answer::Cancel)
    return false;  // the window stays open with its events unsaved
  report.unsaved = false;
  if (answer == ui::Answer::Yes) {
    try {
      report.SaveReport();
    } catch (const LogFileError& e) {
      ShowFileError(e);
    }
  }
  return true;
}

void CLpuView::SaveReportAs(const std::string& path) {
  try {
    report.SaveReportAs(path);
  } catch (const LogFileError& e) {
    ShowFileError(e);
  }
}

// ---- the main frame ----

CMainFrame::CMainFrame(CLinkProbeApp& app) : MdiForm("CMainFrame"), app_(app) {
  SetCaption("LinkProbe");
  Move(0, 0, 12000, 9000);
  fileNew.SetShortcut('N', 2);
  fileOpen.SetShortcut('O', 2);
  filePrint.SetShortcut('P', 2);
  manual.SetChecked(true);
  fileNew.on.Click.connect([this] { app_.OnFileNew(); });
  fileOpen.on.Click.connect([this] {
    ui::FileDialog d;
    d.DialogTitle = "Open";
    d.Filter = "Log File ( *.log )|*.log|All Files (*.*)|*.*";
    d.InitDir = LogDataFolder();
    if (auto choice = ui::services().fileDialog(d))
      app_.OpenDocument(choice->FileName);
  });
  fileSaveAs.on.Click.connect([this] {
    auto* view = dynamic_cast<CLpuView*>(ActiveForm());
    if (!view)
      return;
    ui::FileDialog d;
    d.kind = ui::FileDialog::Kind::Save;
    d.DialogTitle = "Save As";
    d.Filter = "Log File ( *.log )|*.log";
    d.DefaultExt = "log";
    d.InitDir = LogDataFolder();
    if (auto choice = ui::services().fileDialog(d))
      view->SaveReportAs(choice->FileName);
  });
  manual.on.Click.connect([this] {
    if (auto* view = dynamic_cast<CLpuView*>(ActiveForm()))
      view->OnManual();
  });
  automatic.on.Click.connect([this] {
    if (auto* view = dynamic_cast<CLpuView*>(ActiveForm()))
      view->OnAutomatic();
  });
  cascade.on.Click.connect([this] { Arrange(ui::Arrangement::Cascade); });
  tile.on.Click.connect([this] { Arrange(ui::Arrangement::TileHorizontal); });
  about.on.Click.connect([this] { ShowAbout(); });
  filePrint.on.Click.connect([this] { PrintActive(); });
  fileExit.on.Click.connect([this] { Unload(); });
  toolbar.Move(0, 0, ScaleWidth(), 840);
  const struct {
    const char* key;
    const char* tip;
  } buttons[] = {{"New", "Create a new log"},           {"Open", "Open a saved log"},
                 {"Save", "Save the active log"},       {"", ""},
                 {"InputMapping", "Input Mapping"},     {"InputRemap", "Input Remap Table"},
                 {"OutputRemap", "Output Remap Table"}, {"Print", "Print the active log"},
                 {"About", "About LinkProbe"}};
  for (const auto& b : buttons) toolbar.AddButton(b.key, b.key, b.tip);
  viewInputMapping.on.Click.connect([this] { app_.ShowInputMapping(); });
  viewInputRemap.on.Click.connect([this] { app_.ShowRemapTable(false); });
  viewOutputRemap.on.Click.connect([this] { app_.ShowRemapTable(true); });
  toolbar.on.ButtonClick.connect([this](const std::string& key) {
    if (key == "New")
      fileNew.click();
    else if (key == "Open")
      fileOpen.click();
    else if (key == "Save")
      fileSaveAs.click();
    else if (key == "Print")
      filePrint.click();
    else if (key == "About")
      ShowAbout();
    else if (key == "InputMapping")
      app_.ShowInputMapping();
    else if (key == "InputRemap")
      app_.ShowRemapTable(false);
    else if (key == "OutputRemap")
      app_.ShowRemapTable(true);
  });
  statusBar.Move(0, std::max(0, ScaleHeight() - 315), ScaleWidth(), 315);
  statusBar.AddPanel(LoadString(57345), 6000);
  for (const char* indicator : {"CAP", "NUM", "SCRL"}) statusBar.AddPanel(indicator, 600);
  on.Resize.connect([this] {
    toolbar.Move(0, 0, ScaleWidth(), 840);
    statusBar.Move(0, std::max(0, ScaleHeight() - 315), ScaleWidth(), 315);
  });
  viewToolbar.SetChecked(true);
  viewStatusBar.SetChecked(true);
  viewToolbar.on.Click.connect([this] {
    toolbar.SetVisible(!toolbar.Visible());
    viewToolbar.SetChecked(toolbar.Visible());
  });
  viewStatusBar.on.Click.connect([this] {
    statusBar.SetVisible(!statusBar.Visible());
    viewStatusBar.SetChecked(statusBar.Visible());
  });
  updateMenus();
}

void CMainFrame::ShowAbout() {
  suite::clientkit::frmAbout box({"LinkProbe", "Link Probe Utility", "", "1.0"});
  box.Show(true);
}

void CMainFrame::PrintActive() {
  if (auto* view = dynamic_cast<CLpuView*>(ActiveForm()))
    PrintLines(view->Caption(), view->report.PrintPages());
}

void CMainFrame::updateMenus() {
  manual.SetChecked(app_.updateMode == 1);
  automatic.SetChecked(app_.updateMode == 0);
  automatic.SetEnabled(app_.views.size() < 2);
  bool running = false;
  for (const auto& v : app_.views) running = running || v->timerRunning();
  fileNew.SetEnabled(!running);
  fileOpen.SetEnabled(!running);
  const bool any = !app_.views.empty();
  fileSaveAs.SetEnabled(any);
  filePrint.SetEnabled(any);
  options.SetVisible(any);
  window.SetVisible(any);
}

// ---- the new-log dialog ----

CNewLogDlg::CNewLogDlg(CLinkProbeApp& app) : Form("CNewLogDlg"), app_(app) {
  SetCaption("New Log");
  SetStartUpPosition(1);
  SetClientSize(4800, 3600);
  grid.Move(120, 120, 4560, 2760);
  grid.FitColumns(grid.Width());
  ok.SetCaption("OK");
  ok.SetDefault(true);
  ok.Move(1080, 3000, 1080, 420);
  cancel.SetCaption("Cancel");
  cancel.SetCancel(true);
  cancel.Move(2640, 3000, 1080, 420);
  grid.Chosen.connect([this] { Choose(grid.SelectedRow); });
  ok.on.Click.connect([this] { Choose(grid.SelectedRow); });
  cancel.on.Click.connect([this] { Hide(); });
}

void CNewLogDlg::Fill() {
  panels.clear();
  std::vector<std::pair<std::string, std::string>> rows;
  try {
    const std::int16_t count = app_.servers.NumPanels();
    for (std::int16_t p = 0; p < count; ++p) {
      if (app_.servers.MnemonicLength(p) <= 0)
        continue;
      rows.emplace_back(Hex8(static_cast<std::uint32_t>(app_.servers.PanelId(p))), app_.servers.PanelName(p));
      panels.push_back(p);
    }
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
  }
  grid.SetRows(static_cast<int>(rows.size()) + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    grid.SetTextMatrix(static_cast<int>(i) + 1, 0, rows[i].first);
    grid.SetTextMatrix(static_cast<int>(i) + 1, 1, rows[i].second);
  }
}

std::string CNewLogDlg::ProposedName(const std::string& idText, const std::tm& now) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%m%d%H%M%S", &now);
  std::string id = idText;
  for (auto& ch : id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return "LPU-" + id + "_" + stamp + ".LOG";
}

void CNewLogDlg::Choose(int row) {
  if (row < 1 || row > static_cast<int>(panels.size()))
    return;
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  std::string id = grid.TextMatrix(row, 0);
  while (id.size() > 1 && id.front() == '0') id.erase(id.begin());
  const std::string name = ProposedName(id, local);
  CLogNameDlg nameDialog(LogDataFolder(), name);
  nameDialog.Show(true);
  if (!nameDialog.accepted)
    return;  // cancelled: nothing opens
  Hide();
  std::string chosen = nameDialog.NoLogFile ? std::string() : nameDialog.logPath;
  while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
  app_.OpenLogWindow(nameDialog.NoLogFile ? std::string() : nameDialog.Folder, chosen,
                     panels[static_cast<std::size_t>(row - 1)]);
}

// ---- the remap table window ----

CRemapTableDlg::CRemapTableDlg(CLinkProbeApp& app, bool isOutputTable)
    : Form("CRemapTableDlg"), app_(app), isOutput_(isOutputTable) {
  SetCaption(LoadString(isOutput_ ? 5016 : 5002));
  SetStartUpPosition(1);
  SetClientSize(4935, 2610);
  grid.Move(90, 165, 4725, 1785);
  grid.SetOutputTable(isOutput_);
  grid.SetRows(1);
  grid.FitColumns(grid.Width());
  printButton.SetCaption("&Print");
  printButton.SetEnabled(false);
  printButton.Move(1350, 2070, 1020, 315);
  closeButton.SetCaption("&Close");
  closeButton.SetCancel(true);
  closeButton.Move(2540, 2070, 1020, 315);
  printButton.on.Click.connect([this] { Print(); });
  closeButton.on.Click.connect([this] { Hide(); });
}

void CRemapTableDlg::Load() {
  const std::string name = isOutput_ ? kOutputRemapFile : kInputRemapFile;
  RemapTableFile file = app_.openRemapTable(name);
  if (file.errorCode != 0) {
    const std::string text = file.errorCode == 518 ? LoadString(isOutput_ ? 1028 : 1027) + LoadString(7503)
                                                   : LoadString(7009) + "\nFilename:" + name +
                                                         "\nError Code:" + std::to_string(file.errorCode);
    ui::services().messageBox({text, "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  auto read = ReadRemapTable(file.nextLine, app_.activeSetCrc);
  if (read.crcMismatch)
    Message(
        "This remap table was created under a different configuration set.  This may cause unpredictable "
        "behavior with this application unless the switcher tables are identical.");
  if (!read.ok)
    return;  // a line that cannot be split: no records are shown
  records = std::move(read.records);
  FillGrid();
}

void CRemapTableDlg::FillGrid() {
  const auto rows = RemapRows(records);
  rowCount_ = static_cast<int>(rows.size());
  grid.SetRows(rowCount_ + 1);  // the rows first, then their texts
  for (int r = 0; r < rowCount_; ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    grid.SetTextMatrix(r + 1, 0, std::to_string(r + 1));
    grid.SetTextMatrix(r + 1, 1, row.switcherName);
    grid.SetTextMatrix(r + 1, 2, row.levelName);
    grid.SetTextMatrix(r + 1, 3, std::to_string(row.original));
    grid.SetTextMatrix(r + 1, 4, std::to_string(row.renumbered));
  }
  printButton.SetEnabled(rowCount_ > 0);
}

void CRemapTableDlg::Print() {
  // 60 lines a page; a long table goes on further pages.
  std::vector<std::vector<std::string>> pages;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (k % 60 == 0)
      pages.emplace_back();
    std::string line = FormatRemapRecordLine(records[k]);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    pages.back().push_back(line);
  }
  PrintLines(Caption(), pages);
}

// ---- the input mapping window ----

CSearchProgressDlg::CSearchProgressDlg(int range) : Form("CSearchProgressDlg") {
  SetCaption("Input Mapping");
  SetStartUpPosition(1);
  SetClientSize(4740, 1170);
  icon.Move(180, 60, 480, 480);
  text.Move(650, 60, 2900, 580);
  bar.Move(180, 670, 4440, 250);
  bar.SetMin(0);
  bar.SetMax(range);
  cancelButton.SetCaption("&Cancel");
  cancelButton.SetCancel(true);
  cancelButton.Move(3600, 180, 990, 315);
  cancelButton.on.Click.connect([this] { cancelled = true; });
}

CInputMappingDlg::CInputMappingDlg(CLinkProbeApp& app) : Form("CInputMappingDlg"), app_(app) {
  SetCaption("Input Mapping");
  SetClientSize(6600, 4800);
  choice.Move(120, 240, 6360, 600);
  choice.FitColumns(choice.Width());
  choice.SetEditable(2);
  outputs.Move(120, 1080, 6360, 3000);
  outputs.SetRows(1);
  outputs.FitColumns(outputs.Width());
  printButton.SetCaption("&Print");
  printButton.SetEnabled(false);
  printButton.Move(900, 4260, 1300, 390);
  updateButton.SetCaption("&Update");
  updateButton.SetDefault(true);
  updateButton.Move(2650, 4260, 1300, 390);
  closeButton.SetCaption("&Close");
  closeButton.SetCancel(true);
  closeButton.Move(4400, 4260, 1300, 390);
  choice.on.AfterEdit.connect([this](int row, int col) {
    if (row == 1)
      Chosen(col);
  });
  choice.on.MouseDown.connect([this](int, int, int, int) {
    if (choice.MouseRow() == 1 && choice.MouseCol() == 2 && !inputsLoaded_) {
      LoadInputList();
      inputsLoaded_ = true;
    }
  });
  updateButton.on.Click.connect([this] { Update(); });
  printButton.on.Click.connect([this] { PrintLines("Input Mapping", {PrintOut()}); });
  closeButton.on.Click.connect([this] { Hide(); });
  FillSwitcherList();
}

void CInputMappingDlg::FillSwitcherList() {
  std::string list;
  for (const auto& [name, entry] : app_.switcherMap)
    if (entry.LevelCount() > 0)
      list += (list.empty() ? "" : "|") + name;
  choice.SetColComboList(0, list);
}

void CInputMappingDlg::ClearCellsAfter(int col) {
  for (int c = col + 1; c < 4; ++c) choice.SetTextMatrix(1, c, " ");
  // The chosen numbers go with their cells, so that Update never searches with a choice
  // the cells no longer show.
  if (col < 1)
    chosenLevel = -1;
  if (col < 2)
    chosenInput = 0xFFFF;
}

void CInputMappingDlg::Chosen(int col) {
  const std::string text = choice.TextMatrix(1, col);
  ClearCellsAfter(col);
  if (col == 0) {
    chosenSwitcher = text;
    std::string list;
    if (const auto it = app_.switcherMap.find(text); it != app_.switcherMap.end())
      for (const auto& level : it->second.levelNames) list += (list.empty() ? "" : "|") + level;
    choice.SetColComboList(1, list);
    choice.SetColComboList(2, "");
    inputsLoaded_ = false;
  } else if (col == 1) {
    chosenLevelName = text;
    choice.SetColComboList(2, "");
    inputsLoaded_ = false;
  } else if (col == 2) {
    for (const auto& in : inputs_)
      if (in.name == text) {
        chosenInput = static_cast<std::uint16_t>(in.logical);
        choice.SetTextMatrix(1, 3, std::to_string(in.physical));
      }
  }
}

void CInputMappingDlg::LoadInputList() {
  const std::string switcher = choice.TextMatrix(1, 0);
  if (switcher.empty() || switcher == " ") {
    ui::services().messageBox({LoadString(5003), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  const std::string levelName = choice.TextMatrix(1, 1);
  const auto it = app_.switcherMap.find(switcher);
  int level = -1;
  if (it != app_.switcherMap.end())
    for (std::size_t i = 0; i < it->second.levelNames.size(); ++i)
      if (it->second.levelNames[i] == levelName) {
        level = static_cast<int>(it->second.levelNumbers[i]);
        break;
      }
  if (level < 0) {
    ui::services().messageBox({LoadString(5004), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  chosenLevel = level;
  try {
    inputs_ = ::linkprobe::LoadInputList(app_.servers, static_cast<std::int16_t>(level));
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
  }
  std::string list;
  for (const auto& in : inputs_) list += (list.empty() ? "" : "|") + in.name;
  choice.SetColComboList(2, list);
}

void CInputMappingDlg::ClearOutputs() {
  rows_.clear();
  outputs.SetRows(1);
  printButton.SetEnabled(false);
}

void CInputMappingDlg::Update() {
  ClearOutputs();
  int id = 0;
  if (chosenSwitcher.empty() || choice.TextMatrix(1, 0) == " ")
    id = 5014;
  else if (chosenLevel == -1)
    id = 5013;
  else if (chosenInput == 0xFFFF)
    id = 5012;
  if (id != 0) {
    ui::services().messageBox({LoadString(id), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
    return;
  }
  std::int16_t count = 0;
  try {
    count = app_.servers.NumOutputs();
  } catch (const ServerError& e) {
    app_.ReportError(e, __FILE__, __LINE__);
    return;
  }
  CSearchProgressDlg progress(count);
  progress.SetText(LoadString(5021));
  progress.SetIcon(CSearchProgressDlg::kProgramIcon);
  progress.Show();
  progress_ = &progress;
  const auto end = FindOutputsUsingInput(
      app_.servers, chosenInput,
      [&](int o) {
        ui::services().loop().processEvents();  // Cancel is seen between outputs
        if (progress.IsCancelled())
          return true;
        progress.Step(o);
        return false;
      },
      [this](const ServerError& e) { app_.ReportError(e, __FILE__, __LINE__); }, rows_);
  progress_ = nullptr;
  progress.Unload();
  outputs.SetRows(static_cast<int>(rows_.size()) + 1);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    outputs.SetTextMatrix(row, 0, rows_[r].switcherName);
    outputs.SetTextMatrix(row, 1, rows_[r].levelName);
    outputs.SetTextMatrix(row, 2, rows_[r].outputName);
    outputs.SetTextMatrix(row, 3, std::to_string(rows_[r].physicalOutput));
  }
  if (end == SearchEnd::Done && rows_.empty())
    ui::services().messageBox({LoadString(5015), "LinkProbe", ui::Buttons::Ok, ui::MessageIcon::Critical});
  printButton.SetEnabled(!rows_.empty());
}

std::string CInputMappingDlg::DataLine(const std::string& a, const std::string& b, const std::string& c,
                                       const std::string& d) {
  std::string line(38, ' ');
  const std::pair<std::size_t, const std::string*> parts[] = {{4, &a}, {14, &b}, {24, &c}, {31, &d}};
  for (const auto& [at, text] : parts) {
    if (line.size() < at + text->size())
      line.resize(at + text->size(), ' ');
    line.replace(at, text->size(), *text);
  }
  return line;
}

std::vector<std::string> CInputMappingDlg::PrintOut() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char time[32], date[64];
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::strftime(date, sizeof date, "%B %d, %Y", &local);
  std::vector<std::string> lines{
      std::string("Input Mapping              ") + time + "   " + date,
      "",
      "Selected Input:",
      "    Switcher  Level     LogInp PhyInp",
      "    --------  -----     ------ ------",
      DataLine(choice.TextMatrix(1, 0), choice.TextMatrix(1, 1), choice.TextMatrix(1, 2), choice.TextMatrix(1, 3)),
      "",
      "Outputs using above input:",
      "    Switcher  Level     LogOut PhyOut",
      "    --------  -----     ------ ------"};
  for (const auto& r : rows_)
    lines.push_back(DataLine(r.switcherName, r.levelName, r.outputName, std::to_string(r.physicalOutput)));
  return lines;
}

// ---- the application ----

void CLinkProbeApp::ShowInputMapping() {
  if (!inputMappingDialog)
    inputMappingDialog = std::make_unique<CInputMappingDlg>(*this);
  inputMappingDialog->Show();
}

void CLinkProbeApp::ShowRemapTable(bool isOutputTable) {
  CRemapTableDlg dialog(*this, isOutputTable);
  dialog.Load();
  dialog.Show(true);
}

CLinkProbeApp::CLinkProbeApp(LinkProbeServers& s, ReplySlot& r) : servers(s), slot(r) {}
CLinkProbeApp::~CLinkProbeApp() {
  newLogDialog.reset();
  views.clear();
}

bool CLinkProbeApp::Start() {
  try {
    switcherMap = BuildSwitcherMap(servers, levelCount);
  } catch (const ServerError& e) {
    ReportError(e, __FILE__, __LINE__);
    return false;
  }
  return true;
}

void CLinkProbeApp::ReportError(const ServerError& e, const char* file, int line) {
  const auto report = FormatError(e.component, e.result, e.componentText, file, line);
  // Nothing failed and no component spoke (no active set, say): the message alone says it all.
  if (e.result == 0 && !e.componentText) {
    std::cerr << "LinkProbe: " << report.message << '\n';
    if (showErrorBoxes)
      Message(report.message, ui::MessageIcon::Exclamation);
    return;
  }
  const std::string detail = e.remedy.empty() ? report.detail : report.detail + "\r\n" + e.remedy;
  // Each line of the report on a line of its own, as the box breaks them.
  ui::MessageBox lines;
  lines.text = report.message + "\r\n" + detail;
  std::cerr << lines.errorLines("LinkProbe");
  if (showErrorBoxes) {
    CErrorDlg box(report.message, detail);
    box.Show(true);
  }
}

CLpuView* CLinkProbeApp::OpenLogWindow(const std::string& folder, const std::string& logPath, int panel) {
  auto view = std::make_unique<CLpuView>(*this, nextNumber_++);
  view->SetCaption(logPath.empty() ? LoadString(1030) : logPath);
  frame.addChild(*view);
  auto* v = view.get();
  // Below the toolbar, each further window a step down and right.
  const int step = 300 * static_cast<int>(views.size() % 8);
  v->Move(step, (frame.toolbar.Visible() ? frame.toolbar.Height() : 0) + step, v->Width(), v->Height());
  views.push_back(std::move(view));
  v->StartLog(folder, logPath, panel);
  v->Show();
  frame.updateMenus();
  return v;
}

CLpuView* CLinkProbeApp::OpenDocument(const std::string& path) {
  for (const auto& v : views)
    if (v->IsPlayback() && v->report.reportFile == path) {
      frame.activate(*v);
      return v.get();
    }
  auto view = std::make_unique<CLpuView>(*this, nextNumber_++);
  const std::string title = std::filesystem::path(path).filename().string();
  view->SetCaption(title);
  if (!view->StartLog(path, title, -1))
    return nullptr;  // StartLog said why
  frame.addChild(*view);
  auto* v = view.get();
  views.push_back(std::move(view));
  v->Show();
  frame.updateMenus();
  return v;
}

void CLinkProbeApp::OnFileNew() {
  if (!newLogDialog)
    newLogDialog = std::make_unique<CNewLogDlg>(*this);
  newLogDialog->Fill();
  newLogDialog->Show();
}

void CLinkProbeApp::CloseView(CLpuView& view) {
  for (auto it = views.begin(); it != views.end(); ++it)
    if (it->get() == &view) {
      auto owned = std::move(*it);
      views.erase(it);
      owned->unload(ui::unloadMode::FormCode);
      break;
    }
  frame.updateMenus();
}

void CLinkProbeApp::SetChangeShutdown() {
  ended = true;
  while (!views.empty()) {
    auto owned = std::move(views.back());
    views.pop_back();
    owned->report.unsaved = false;  // closed without asking
    owned->unload(ui::unloadMode::FormCode);
  }
  if (newLogDialog)
    newLogDialog->Hide();
  frame.unloadAll(ui::unloadMode::FormCode);
}

WaitOutcome CLinkProbeApp::WaitForReply() {
  // 60 passes of 100 ms on the loop's clock, the loop running meanwhile so that the answer
  // can come in.
  auto& loop = ui::services().loop();
  for (int pass = 0; pass < 60; ++pass) {
    const std::int64_t until = loop.now() + 100;
    do {
      loop.processEvents();
      if (ended)
        return WaitOutcome::Quit;
      if (slot.Signalled())
        return WaitOutcome::Replied;
    } while (loop.now() < until);
  }
  return WaitOutcome::TimedOut;
}

}  // namespace linkprobe
