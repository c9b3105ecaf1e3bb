// LinkProbe's windows: the selection, log-name and error dialogs, the main frame, the new-log
// dialog, and the application that opens the windows and reaches the servers.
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
#include "suite/programs/LinkProbe/WindowParts.h"

namespace linkprobe {

namespace ui = platform::ui;

namespace windows {

void Message(const std::string& text, ui::MessageIcon icon, const std::string& title) {
  ui::services().messageBox({text, title, ui::Buttons::Ok, icon});
}

std::string Hex8(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", id);
  return text;
}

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

}  // namespace windows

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
  // Each button says what it does beside its picture: the three tables' buttons would otherwise
  // be told apart by their initials alone.
  const struct {
    const char* key;
    const char* tip;
    const char* caption;
  } buttons[] = {{"New", "Create a new log", "New"},
                 {"Open", "Open a saved log", "Open"},
                 {"Save", "Save the active log", "Save"},
                 {"", "", ""},
                 {"InputMapping", "Input Mapping", "Input Mapping"},
                 {"InputRemap", "Input Remap Table", "Input Remap"},
                 {"OutputRemap", "Output Remap Table", "Output Remap"},
                 {"Print", "Print the active log", "Print"},
                 {"About", "About LinkProbe", "About"}};
  for (const auto& b : buttons) {
    toolbar.AddButton(b.key, b.key, b.tip);
    if (*b.key)
      toolbar.SetButtonCaption(b.key, b.caption);
  }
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
    windows::PrintLines(view->Caption(), view->report.PrintPages());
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
      rows.emplace_back(windows::Hex8(static_cast<std::uint32_t>(app_.servers.PanelId(p))), app_.servers.PanelName(p));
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
      windows::Message(report.message, ui::MessageIcon::Exclamation);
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
