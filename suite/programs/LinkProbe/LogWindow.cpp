// LinkProbe's log window: a panel's log started or opened, its cells chosen, the router's
// input on them shown, events browsed, and its report saved.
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

namespace {

constexpr int kRed = 0x0000FF;
constexpr int kWhite = 0xFFFFFF;
constexpr int kPhysicalRows = 100;

}  // namespace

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
      windows::Message(LoadString(7500) + e.what(), ui::MessageIcon::Critical);
      return false;
    }
    if (!r.ok) {
      windows::Message(LoadString(7500) + logPath + "\n\n" + LoadString(7501), ui::MessageIcon::Critical);
      return false;
    }
    SetPanelId(report.panelId);
    SetPanelName(report.panelName);
    if (report.events.empty()) {
      windows::Message(LoadString(5010));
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
      windows::Message(LoadString(5011) + " " + std::to_string(r.invalid), ui::MessageIcon::Exclamation, "Warning");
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
  windows::Message(text, ui::MessageIcon::Critical);
}

void CLpuView::SetPanelId(std::uint32_t id) {
  report.panelId = id;
  panelId.SetCaption(windows::Hex8(id));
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
                      [] { windows::Message(LoadString(7504)); }};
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

}  // namespace linkprobe
