#include "suite/programs/RouterVault/Form1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "cli/outputFile.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/RouterVault/Form2.h"

namespace suite::routervault {

namespace ui = platform::ui;
using clientkit::AutomationError;
using platform::ui::WindowState;

namespace {

constexpr const char* kSettingsApp = "RouterVault";
constexpr const char* kSettingsSection = "Settings";
constexpr std::int64_t kNoDeadline = 600'000;  // GridUpdate(0): ten minutes
constexpr int kCharWidth = 105;                // twips of an average letter of the window's font

int TextWidth(const std::string& text) {
  return static_cast<int>(text.size()) * kCharWidth;
}

// The error number a failure shows: the low word of an automation error's code.
int ErrorNumber(std::int32_t code) {
  return (static_cast<std::uint32_t>(code) & 0xFFFF0000u) == 0x800A0000u ? (code & 0xFFFF) : code;
}

int SettingNumber(const std::string& key, int def) {
  const std::string text = ui::services().GetSetting(kSettingsApp, kSettingsSection, key, std::to_string(def));
  try {
    return std::stoi(text);
  } catch (...) {
    return def;
  }
}

}  // namespace

std::string FormatMinSec(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

struct Form1::RestoreRun {
  explicit RestoreRun(RouterSaveReader r, bool group) : reader(std::move(r)), requests(reader, group) {}
  RouterSaveReader reader;
  RestoreRequests requests;
  std::int16_t guard = 0;
  bool guardRead = false;
  int perSecond = 1;
  int requestsLeft = 0;
};

Form1::Form1(VaultComponents& components, std::string version, std::function<void()> quit)
    : ui::Form("Form1"), cmp_(components), version_(std::move(version)), quit_(std::move(quit)) {
  SetCaption("RouterVault");
  StatusBar1.AddPanel("Idle", 9000);
  lblIncoming.SetCaption("Incoming Status");
  lblPending.SetCaption("Table Cells to Update");
  lblTotal.SetVisible(false);
  lblTotalCount.SetVisible(false);
  for (auto* l : {&lblIncomingCount, &lblPendingCount, &lblTotalCount}) {
    l->SetBorderStyle(1);
    l->SetAlignment(2);
    l->SetCaption("0");
    l->Move(0, 0, 1200, 285);
  }
  for (auto* l : {&lblIncoming, &lblPending, &lblTotal}) l->Move(0, 0, 1900, 285);
  StatusBar1.Move(0, 0, 6000, 315);
  Expeditor.SetEnabled(false);
  ClockTick.SetEnabled(false);
  Pacer.SetEnabled(false);
  on.Load.connect([this] { Form_Load(); });
  on.Resize.connect([this] { Form_Resize(); });
  on.QueryUnload.connect([this](bool& cancel, int mode) { Form_QueryUnload(cancel, mode); });
  ClockTick.on.Timer.connect([this] { OnClockTick(); });
  Expeditor.on.Timer.connect([this] { OnExpeditor(); });
  Pacer.on.Timer.connect([this] {
    Pacer.SetEnabled(false);
    SendNextRequest();
  });
  cmp_.on.RouterStatusChanged.connect([this](std::int16_t o, std::int16_t i, std::int16_t l, std::int16_t f,
                                             std::int16_t p) { RouterStatusChanged(o, i, l, f, p); });
  // The shutdown runs after the control's event has returned.
  cmp_.on.ConfigChangeStarted.connect([this] { ui::services().loop().post([this] { ConfigChangeShutdown(); }); });
  mnuFileSave.on.Click.connect([this] { Save(); });
  mnuFileRestore.on.Click.connect([this] { Restore(); });
  mnuFileExit.on.Click.connect([this] { Unload(); });
  mnuOptionsSelect.on.Click.connect([this] { SelectOutputsAndLevels(); });
  mnuHelpAbout.on.Click.connect([] {
    clientkit::frmAbout about({"RouterVault", "Router Save and Restore", "", ""});
    about.Show(true);
  });
}

Form1::~Form1() = default;

bool Form1::Resume(const std::string& what, int number, const std::string& description, const std::exception* error) {
  const std::string text = what + std::to_string(number) + ":" + description + ". Resume?";
  return ui::services().messageBox({error ? suite::clientkit::WithServerRemedy(text, *error, "RouterVault") : text, kProgramName,
                                    ui::Buttons::YesNo, ui::MessageIcon::None, 0}) == ui::Answer::Yes;
}

void Form1::Form_Load() {
  // Each step's failure asks whether to go on; No ends the program.
  auto step = [this](const std::function<void()>& work) {
    try {
      work();
      return true;
    } catch (const AutomationError& e) {
      if (Resume("Error Loading the Form: ", ErrorNumber(e.code()), e.description(), &e))
        return true;
    }
    closing_ = true;
    quit_();
    return false;
  };
  if (!step([this] {
        activeSetName_ = cmp_.ActiveSetName();
        activeSetNumber_ = cmp_.ActiveSetNumber();
        bool anyIn = false, anyW = false;
        for (const auto& type : cmp_.BoardTypes()) {
          if (!type.empty() && std::string_view("MSVPGQACIJKLH").find(type) != std::string_view::npos)
            anyIn = true;
          if (type == "W")
            anyW = true;
        }
        switchRate_ = anyIn ? 54 : 360;
        groupBySecurity_ = anyW;
      }))
    return;
  bool changing = false;
  if (!step([&] { changing = registration_.Start("RouterVault"); }))
    return;
  if (changing) {
    closing_ = true;
    quit_();
    return;
  }
  if (!step([this] {
        int state = SettingNumber("MainState", 0);
        storedState_ = state == 2 ? WindowState::Maximized : WindowState::Normal;
        Move(SettingNumber("MainLeft", 1000), SettingNumber("MainTop", 1000), SettingNumber("MainWidth", 6500),
             SettingNumber("MainHeight", 6500));
      }))
    return;
  if (!step([this] {
        numLevels_ = std::max<std::int16_t>(0, cmp_.NumLevels());
        numOutputs_ = std::max<std::int16_t>(0, cmp_.NumOutputs());
        numInputs_ = std::max<std::int16_t>(0, cmp_.NumInputs());
        expected_ = numLevels_ * numOutputs_;
        const std::size_t cells = static_cast<std::size_t>(numLevels_) * static_cast<std::size_t>(numOutputs_);
        statusInput_.assign(cells, -1);
        statusFlags_.assign(cells, 0);
        statusPanel_.assign(cells, 0);
        OutputRow.assign(numOutputs_, -1);
        LevelColumn.assign(numLevels_, -1);
        PendingCells.reserve(2 * static_cast<std::size_t>(numOutputs_) + 1);
      }))
    return;
  if (!step([this] {
        SwitcherGrid.Move(0, 0, ScaleWidth(), SwitcherGrid.Height());
        SwitcherGrid.SetCols(numLevels_ + 1);
        SwitcherGrid.SetRows(numOutputs_ + 1);
        SwitcherGrid.SetRedraw(false);
        SwitcherGrid.SetColAlignment(0, 4);
      }))
    return;
  StartMode(1);
  ui::services().loop().processEvents();
  if (!step([this] {
        SwitcherGrid.SetRowData(0, -1);
        SwitcherGrid.SetColData(0, -1);
        for (int l = 0; l < numLevels_; ++l) {
          LevelColumn[l] = l + 1;
          SwitcherGrid.SetTextMatrix(0, l + 1, cmp_.SwitcherName(l) + "/" + cmp_.LevelName(l));
          SwitcherGrid.SetColData(l + 1, l);
        }
        for (int c = 1; c <= numLevels_; ++c) AdjustColWidth(c);
        int widest = 0;
        for (int o = 0; o < numOutputs_; ++o) {
          OutputRow[o] = o + 1;
          const std::string name = cmp_.OutputName(o);
          SwitcherGrid.SetTextMatrix(o + 1, 0, name);
          SwitcherGrid.SetRowData(o + 1, o);
          widest = std::max(widest, TextWidth(name));
        }
        SwitcherGrid.SetColWidth(0, widest + TextWidth("W"));
      }))
    return;
  SwitcherGrid.SetRedraw(true);
  Form_Resize();
  ui::services().loop().processEvents();
  if (!step([this] { cmp_.StartNotifyAll(); }))
    return;
  ui::services().loop().processEvents();
}

void Form1::Form_Resize() {
  if (changingState_ || GetWindowState() == WindowState::Minimized)
    return;
  const int labelHeight = lblPendingCount.Height();
  const int gap = labelHeight / 4;
  // The two counters of the lower row side by side, their boxes narrowed (not below 600) to
  // fit the window; a window too narrow for both shows the incoming counter one row higher,
  // so that no label or box is cut at the window's edge or covers another.
  constexpr int kMargin = 60, kBetween = 240, kNarrowestCount = 600, kWidestCount = 1200;
  const int labelWidth = lblPending.Width();
  int count = std::clamp((ScaleWidth() - 2 * kMargin - kBetween - 2 * labelWidth) / 2, kNarrowestCount, kWidestCount);
  const bool oneRow = 2 * kMargin + kBetween + 2 * (labelWidth + count) <= ScaleWidth();
  if (!oneRow)
    count = std::clamp(ScaleWidth() - 2 * kMargin - labelWidth, kNarrowestCount, kWidestCount);
  const int lower = std::max(0, ScaleHeight() - StatusBar1.Height() - labelHeight - gap);
  const int incomingRow = oneRow ? lower : std::max(0, lower - labelHeight - gap);
  const int upper = std::max(0, incomingRow - labelHeight - gap);
  SwitcherGrid.Move(0, 0, ScaleWidth(), upper - gap > 0 ? upper - gap : SwitcherGrid.Height());
  lblIncoming.Move(kMargin, incomingRow, lblIncoming.Width(), labelHeight);
  lblIncomingCount.Move(kMargin + lblIncoming.Width(), incomingRow, count, labelHeight);
  const int right = oneRow ? kMargin + lblIncoming.Width() + count + kBetween : kMargin;
  lblPending.Move(right, lower, lblPending.Width(), labelHeight);
  lblPendingCount.Move(right + lblPending.Width(), lower, count, labelHeight);
  lblTotal.Move(kMargin, upper, lblTotal.Width(), labelHeight);
  lblTotalCount.Move(kMargin + lblTotal.Width(), upper, count, labelHeight);
  StatusBar1.Move(0, ScaleHeight() - StatusBar1.Height(), ScaleWidth(), StatusBar1.Height());
  if (firstResize_) {
    firstResize_ = false;
    if (GetWindowState() != storedState_) {
      changingState_ = true;
      SetWindowState(storedState_);
      changingState_ = false;
    }
  }
}

void Form1::Form_QueryUnload(bool&, int) {
  if (closing_)
    return;
  closing_ = true;
  ModeShutdown();
  Pacer.SetEnabled(false);
  EndRestore();
  registration_.End();
  ui::services().SaveSetting(kSettingsApp, kSettingsSection, "MainState",
                             std::to_string(static_cast<int>(GetWindowState())));
  if (GetWindowState() != WindowState::Normal) {
    changingState_ = true;
    SetWindowState(WindowState::Normal);
    changingState_ = false;
  }
  ui::services().SaveSetting(kSettingsApp, kSettingsSection, "MainLeft", std::to_string(Left()));
  ui::services().SaveSetting(kSettingsApp, kSettingsSection, "MainTop", std::to_string(Top()));
  ui::services().SaveSetting(kSettingsApp, kSettingsSection, "MainWidth", std::to_string(Width()));
  ui::services().SaveSetting(kSettingsApp, kSettingsSection, "MainHeight", std::to_string(Height()));
}

void Form1::ConfigChangeShutdown() {
  if (closing_)
    return;
  registration_.End();
  ui::services().messageBox({"The Configuration Set has changed. This application will be shut down", kProgramName,
                             ui::Buttons::Ok, ui::MessageIcon::None, 0});
  Unload();
}

RouterStatus Form1::Stored(int output, int level) const {
  if (output < 0 || output >= numOutputs_ || level < 0 || level >= numLevels_)
    return {};
  const auto i = at(output, level);
  return {statusInput_[i], statusFlags_[i], statusPanel_[i]};
}

void Form1::RouterStatusChanged(std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags,
                                std::int16_t panel) {
  if (closing_)
    return;
  if (!restoring_)
    SetActivity(2);
  quietTicks_ = 0;
  if (mode_ == 0)
    StartMode(4);
  ++counters_[0];
  if (output < 0 || output >= numOutputs_ || level < 0 || level >= numLevels_) {
    // A status outside the tables: stored nowhere.
    const std::string text = "Error in RouterStatusChanged: 9:Subscript out of range. lev = " + std::to_string(level) +
                             ". outp = " + std::to_string(output) + ". inp = " + std::to_string(input) + ". Resume?";
    if (ui::services().messageBox({text, kProgramName, ui::Buttons::YesNo, ui::MessageIcon::None, 0}) !=
        ui::Answer::Yes) {
      closing_ = true;
      quit_();
    }
    return;
  }
  const auto i = at(output, level);
  statusInput_[i] = input;
  statusFlags_[i] = flags;
  statusPanel_[i] = panel;
  GridToBeChanged(level, output);
}

void Form1::StartMode(int mode) {
  mode_ = mode;
  mnuFile.SetEnabled(false);
  mnuOptions.SetEnabled(false);
  mnuHelp.SetEnabled(false);
  for (int k = 0; k < 3; ++k) counters_[k] = snapshot_[k] = 0;
  for (auto* l : {&lblIncomingCount, &lblPendingCount, &lblTotalCount}) l->SetCaption("0");
  lblTotal.SetVisible(false);
  lblTotalCount.SetVisible(false);
  SwitcherGrid.SetRedraw(false);
  if (mode == 2 || mode == 3) {
    lblTotal.SetCaption(mode == 2 ? "Saved Statuses" : "Outgoing Switches");
    lblTotal.SetVisible(true);
    lblTotalCount.SetVisible(true);
    total_ = 0;
    modeText_[mode] =
        std::string(mode == 2 ? "Saving status to file " : "Restoring status from file ") + "\"" + fileName_ + "\"";
  }
  if (mode == 4) {
    expected_ = 1;
    SetActivity(1);
  } else if (mode == 1) {
    SetActivity(1);
  } else if (mode == 5) {
    SetActivity(1);
    modeText_[5] = "Reselecting Outputs (" + std::to_string(FirstOutput) + "-" + std::to_string(LastOutput) +
                   ") and Levels (" + std::to_string(FirstLevel) + "-" + std::to_string(LastLevel) + ")";
  }
  quietTicks_ = 0;
  ClockTick.SetInterval(500);
  ClockTick.SetEnabled(true);
  ShowStatusBar();
}

void Form1::SetActivity(int activity) {
  if (activity == 1 && activity_ == 1)
    activityText_[1] = "waiting " + std::to_string(quietTicks_);
  if (activity == activity_)
    return;
  activity_ = activity;
  if (activity == 0) {
    ModeShutdown();
    return;
  }
  if (activity == 3 || activity == 6) {
    Expeditor.SetInterval(100);
    Expeditor.SetEnabled(true);
  }
  ShowStatusBar();
}

void Form1::ModeShutdown() {
  ClockTick.SetEnabled(false);
  Expeditor.SetEnabled(false);
  mode_ = 0;
  ShowCounters(true);
  SwitcherGrid.SetRedraw(true);
  activity_ = 0;
  mnuFile.SetEnabled(true);
  mnuOptions.SetEnabled(true);
  mnuHelp.SetEnabled(true);
  ShowStatusBar();
}

void Form1::OnClockTick() {
  bool done = false;
  switch (mode_) {
    case 1:
      if (counters_[0] + counters_[1] + counters_[2] >= expected_) {
        done = true;
      } else if (quietTicks_ > 0 && activity_ != 3) {
        if (quietTicks_ == 1)
          SetActivity(3);
        else if (quietTicks_ > 4)
          done = true;
        else
          SetActivity(1);
      }
      break;
    case 2:
      done = !saving_;
      break;
    case 3:
      done = !restoring_ && (counters_[0] == expected_ || quietTicks_ > 4);
      break;
    case 4:
      if (quietTicks_ > 0)
        SetActivity(1);
      done = quietTicks_ > 1;
      break;
    case 5:
      done = true;
      break;
    default:
      break;
  }
  if (done) {
    if (PendingCount() > 0) {
      SetActivity(6);
    } else {
      SetActivity(0);
      return;
    }
  }
  SwitcherGrid.SetRedraw(true);
  ui::services().loop().processEvents();
  SwitcherGrid.SetRedraw(false);
  ShowCounters(false);
  for (int k = 0; k < 3; ++k) snapshot_[k] = counters_[k];
  ++quietTicks_;
}

void Form1::OnExpeditor() {
  Expeditor.SetEnabled(false);
  if (activity_ == 3) {
    GetStatus();
    SetActivity(1);
  } else if (activity_ == 6) {
    GridUpdate(0);
    SetActivity(1);
  }
}

void Form1::GetStatus() {
  int missing = static_cast<int>(std::count(statusInput_.begin(), statusInput_.end(), std::int16_t{-1}));
  if (missing == 0) {
    ShowCounters(false);
    return;
  }
  try {
    for (int l = 0; l < numLevels_; ++l) {
      for (int o = 0; o < numOutputs_; ++o) {
        if (statusInput_[at(o, l)] != -1)
          continue;
        RouterStatus s;
        try {
          s = cmp_.GetStatus(o, l);
        } catch (const AutomationError& e) {
          if (!Resume("Error in GetStatus: ", ErrorNumber(e.code()), e.description(), &e)) {
            ShowCounters(false);
            return;
          }
          continue;
        }
        const auto i = at(o, l);
        statusInput_[i] = s.input;
        statusFlags_[i] = s.flags;
        statusPanel_[i] = s.panel;
        if (s.input == -1) {
          ++counters_[2];
        } else {
          GridToBeChanged(l, o);
          ++counters_[1];
        }
        --missing;
      }
      ui::services().loop().processEvents();
      if (closing_)
        return;
      activityText_[3] = activityText_[3].substr(0, 14) + " " + std::to_string(missing) + " remaining";
      ShowStatusBar();
    }
  } catch (const std::exception& e) {
    Resume("Error in GetStatus: ", 5, e.what());
  }
  ShowCounters(false);
}

void Form1::GridToBeChanged(int level, int output) {
  if (PendingCells.size() == PendingCells.capacity())
    PendingCells.reserve(PendingCells.size() + 2 * static_cast<std::size_t>(std::max(1, SwitcherGrid.Rows() - 1)));
  PendingCells.push_back(level * 65536 + output);
}

void Form1::AdjustColWidth(int col) {
  SwitcherGrid.SetColWidth(col, TextWidth(SwitcherGrid.TextMatrix(0, col)) + TextWidth("W"));
}

void Form1::DrawCell(int level, int output) {
  const auto i = at(output, level);
  const int row = OutputRow[output], col = LevelColumn[level];
  int fore = kBlack, back = kWhite;
  std::string text;
  if (statusInput_[i] != -1) {
    text = cmp_.InputName(statusInput_[i]);
    const std::int16_t flags = statusFlags_[i];
    if (flags != 0) {
      text += ' ';
      if (flags & 0x0080) {
        text += 'U';
        fore = kBlack, back = kYellow;
      }
      if (flags & 0x0002) {
        text += 'L';
        fore = kWhite, back = kRed;
      }
      if (flags & 0x0004) {
        text += 'P';
        fore = kRed, back = kWhite;
      }
      if (flags & 0x0008) {
        text += 'C';
        fore = kWhite, back = kGreen;
      }
    }
  }
  SwitcherGrid.SetCell(ui::cellSetting::Alignment, row, col, row, col, std::int64_t{4});
  SwitcherGrid.SetTextMatrix(row, col, text);
  SwitcherGrid.SetCell(ui::cellSetting::ForeColor, row, col, row, col, std::int64_t{fore});
  SwitcherGrid.SetCell(ui::cellSetting::BackColor, row, col, row, col, std::int64_t{back});
}

void Form1::GridUpdate(std::int64_t deadline) {
  auto& loop = ui::services().loop();
  if (deadline == 0)
    deadline = loop.now() + kNoDeadline;
  if (PendingCells.empty() || loop.now() > deadline)
    return;
  SwitcherGrid.SetRedraw(false);
  while (!PendingCells.empty() && loop.now() <= deadline) {
    const std::int32_t entry = PendingCells.back();
    PendingCells.pop_back();
    const int level = entry / 65536, output = entry % 65536;
    loop.processEvents();
    if (closing_)
      return;
    if (level >= numLevels_ || output >= numOutputs_ || LevelColumn[level] < 0 || OutputRow[output] < 0)
      continue;
    try {
      DrawCell(level, output);
    } catch (const AutomationError& e) {
      const std::string text = "Error in GridUpdate: " + std::to_string(ErrorNumber(e.code())) + ":" + e.description() +
                               ". lev = " + std::to_string(level) + ". outp = " + std::to_string(output) +
                               ". Row = " + std::to_string(OutputRow[output]) +
                               ". Col = " + std::to_string(LevelColumn[level]) + ". Resume?";
      if (ui::services().messageBox({text, kProgramName, ui::Buttons::YesNo, ui::MessageIcon::None, 0}) !=
          ui::Answer::Yes) {
        closing_ = true;
        quit_();
        return;
      }
    }
  }
}

void Form1::ShowCounters(bool full) {
  const std::int32_t values[3] = {counters_[0] + counters_[1], PendingCount(), total_};
  ui::Label* labels[3] = {&lblIncomingCount, &lblPendingCount, &lblTotalCount};
  const int shown = lblTotalCount.Visible() ? 3 : 2;
  if (full) {
    for (int k = 0; k < shown; ++k) {
      labels[k]->SetBackColor(kWhite);
      labels[k]->SetCaption(std::to_string(values[k]));
      shownValues_[k] = values[k];
    }
  } else {
    showPosition_ = (showPosition_ + 1) % shown;
    for (int n = 0; n < shown; ++n) {
      const int k = (showPosition_ + n) % shown;
      if (values[k] == shownValues_[k])
        continue;
      labels[k]->SetBackColor(labels[k]->BackColor() == kCyan ? kWhite : kCyan);
      if (lastShown_ >= 0 && lastShown_ != k)
        labels[lastShown_]->SetBackColor(kWhite);
      labels[k]->SetCaption(std::to_string(values[k]));
      shownValues_[k] = values[k];
      lastShown_ = k;
    }
  }
  ShowStatusBar();
}

void Form1::ShowStatusBar() {
  std::string text = modeText_[mode_] + " --- " + activityText_[activity_] + "  ";
  if (activity_ == 2)
    text += std::to_string(counters_[0] + counters_[1] - snapshot_[0] - snapshot_[1]) + " new";
  StatusBar1.SetPanelText(1, text);
}

std::string Form1::FileNameOnly(const std::string& path) const {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Form1::Save() {
  saving_ = true;
  ui::FileDialog dialog{ui::FileDialog::Kind::Save, "Save Router Status", kFileFilter, 1, ".rsv", "", "", 0};
  auto choice = ui::services().fileDialog(dialog);
  if (!choice || choice->FileName.empty()) {
    saving_ = false;
    return;
  }
  const std::string path = choice->FileName;
  fileName_ = FileNameOnly(path);
  StartMode(2);
  ui::services().loop().processEvents();
  SetActivity(4);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string bytes = HeaderLine({activeSetName_, activeSetNumber_, version_, FormatSavedAt(local)});
  for (int col = 1; col < SwitcherGrid.Cols(); ++col) {
    const int level = static_cast<int>(SwitcherGrid.ColData(col));
    for (int row = 1; row < SwitcherGrid.Rows(); ++row) {
      const int output = static_cast<int>(SwitcherGrid.RowData(row));
      if (level < 0 || level >= numLevels_ || output < 0 || output >= numOutputs_)
        continue;
      const auto i = at(output, level);
      if (statusInput_[i] != -1)
        bytes += StatusLine({static_cast<std::int16_t>(output), static_cast<std::int16_t>(level), statusInput_[i],
                             statusFlags_[i], statusPanel_[i]});
    }
    total_ += SwitcherGrid.Rows() - 1;
    ShowCounters(false);
    ui::services().loop().processEvents();
    if (closing_)
      return;
  }
  bytes += TerminatorLine();
  std::error_code ec;
  const auto folder = std::filesystem::path(path).parent_path();
  std::string error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    ui::services().messageBox({"Could not open " + path, kProgramName, ui::Buttons::Ok, ui::MessageIcon::None, 0});
  else if (!cli::replaceFile(path, bytes, &error))
    ui::services().messageBox({"Error writing to " + path, kProgramName, ui::Buttons::Ok, ui::MessageIcon::None, 0});
  saving_ = false;
}

void Form1::Restore() {
  restoring_ = true;
  expected_ = 0;
  std::int16_t guard = 0;
  bool guardRead = false;
  try {
    guard = cmp_.GetRestoreGuard();
    guardRead = true;
  } catch (const AutomationError&) {
  }
  auto leave = [&] {
    if (guardRead) {
      try {
        cmp_.SetRestoreGuard(guard);
      } catch (const AutomationError&) {
      }
    }
    restoring_ = false;
  };
  ui::FileDialog dialog{ui::FileDialog::Kind::Open, "Restore Router Status", kFileFilter, 1, ".rsv", "", "", 0};
  auto choice = ui::services().fileDialog(dialog);
  if (!choice || choice->FileName.empty())
    return leave();
  auto reader = RouterSaveReader::Open(choice->FileName);
  if (!reader) {
    ui::services().messageBox(
        {"Could not open " + choice->FileName, kProgramName, ui::Buttons::Ok, ui::MessageIcon::None, 0});
    return leave();
  }
  if (reader->CheckHeader({activeSetName_, activeSetNumber_, numOutputs_, numInputs_, numLevels_}) !=
      RouterSaveReader::HeaderCheck::Accepted)
    return leave();
  fileName_ = FileNameOnly(choice->FileName);
  StartMode(3);
  restore_ = std::make_unique<RestoreRun>(std::move(*reader), groupBySecurity_);
  restore_->guard = guard;
  restore_->guardRead = guardRead;
  restore_->perSecond = std::max(1, static_cast<int>(std::lround(switchRate_ / 18.0)));
  restore_->requestsLeft = (restore_->reader.CountLines() + 17) / 18;
  SetActivity(5);
  SendNextRequest();
}

void Form1::SendNextRequest() {
  while (restore_ && !closing_) {
    auto request = restore_->requests.Next();
    if (request.empty()) {
      const bool quit = restore_->requests.quit();
      EndRestore();
      if (quit) {
        closing_ = true;
        quit_();
      }
      return;
    }
    total_ += static_cast<std::int32_t>(request.size());
    expected_ = total_;
    try {
      cmp_.Restore(request);
    } catch (const AutomationError& e) {
      if (!restore_->reader.AskResume(ErrorNumber(e.code()), e.description())) {
        EndRestore();
        closing_ = true;
        quit_();
        return;
      }
    }
    --restore_->requestsLeft;
    const int seconds =
        static_cast<int>(std::lround(static_cast<double>(restore_->requestsLeft) / restore_->perSecond));
    activityText_[5] = "sending switches ... " + FormatMinSec(seconds) + " remaining";
    ShowCounters(false);
    if (!pacing_)
      continue;
    // The next request follows one pacing slot later; the slot draws queued cells.
    const int slot = 1000 / restore_->perSecond;
    GridUpdate(ui::services().loop().now() + slot);
    Pacer.SetInterval(slot);
    Pacer.SetEnabled(true);
    return;
  }
}

void Form1::EndRestore() {
  if (!restore_)
    return;
  if (restore_->guardRead) {
    try {
      cmp_.SetRestoreGuard(restore_->guard);
    } catch (const AutomationError&) {
    }
  }
  restore_.reset();
  restoring_ = false;
}

void Form1::SelectOutputsAndLevels() {
  Form2 dialog;
  dialog.Initialize(*this);
  dialog.Show(true);
}

}  // namespace suite::routervault
