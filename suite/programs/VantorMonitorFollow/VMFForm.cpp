#include "suite/programs/VantorMonitorFollow/VMFForm.h"

#include <filesystem>

#include "platform/ui/forms/Dialogs.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"
#include "suite/programs/VantorMonitorFollow/MonitorBankEditor.h"
#include "suite/programs/VantorMonitorFollow/PreviewDialogs.h"
#include "suite/programs/VantorMonitorFollow/ViewLogForm.h"

namespace monitor_follow {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageIcon;

namespace {

constexpr const char* kNoConfiguration = "Vantor Monitor Follow <No configuration>";
constexpr int kMonitor = 900;      // a monitor's side
constexpr int kLabelHeight = 300;  // the source name above it
constexpr int kGap = 120;
constexpr int kTop = 600;  // below the channel selector
constexpr int kRowHeight = kLabelHeight + kMonitor + kGap;

void ErrorBox(const std::string& text) {
  platform::ui::services().messageBox({text, "ERROR", Buttons::Ok});
}

}  // namespace

VMFForm::VMFForm(ProgramState& state) : Form("VMFForm"), state_(state) {
  SetCaption(kNoConfiguration);
  ChannelSelect.SetStyle(2);
  ChannelSelect.Move(kGap, kGap, 3600, 315);
  for (int m = 0; m < 20; ++m) {
    // Rows of eight: bus sources 0..7, 8..15, then the four user-defined sources.
    const int row = m / 8, col = m % 8;
    const int x = kGap + col * (kMonitor + kGap);
    const int y = kTop + row * kRowHeight;
    auto& label = PreviewSourceLabel[m] =
        std::make_unique<platform::ui::Label>(*this, "PreviewSourceLabel" + std::to_string(m), &PreviewFrame);
    label->Move(x, y, kMonitor, kLabelHeight);
    label->SetAlignment(2);
    label->SetForeColor(0x00FF00);
    label->SetBackColor(0x000000);
    label->SetFontSize(9.75);
    auto& button = PreviewButton[m] =
        std::make_unique<platform::ui::Label>(*this, "PreviewButton" + std::to_string(m), &PreviewFrame);
    button->Move(x, y + kLabelHeight, kMonitor, kMonitor);
    button->SetBorderStyle(1);
    button->SetBackColor(kWhite);
    button->on.Click.connect([this, m] { PreviewPress(m); });
  }
  PreviewFrame.Move(0, 0, kGap + 8 * (kMonitor + kGap), kTop + 3 * kRowHeight);
  inputs_.fill(-1);

  on.Load.connect([this] { Form_Load(); });
  on.Unload.connect([this](bool&) { Form_Unload(); });
  ChannelSelect.on.Click.connect(
      [this] { UpdateMonitorPreviewSources(static_cast<std::int16_t>(ChannelSelect.ListIndex())); });
  MenuFileNew.on.Click.connect([this] { NewOrOpen(true); });
  MenuFileOpen.on.Click.connect([this] { NewOrOpen(false); });
  MenuFileExit.on.Click.connect([this] { Unload(); });
  MenuViewLog.on.Click.connect([this] { ShowLog(); });
  MenuOptionsConfigureMonitorBanks.on.Click.connect([this] {
    FollowOff();
    if (ConfigureMonitorBanks)
      ConfigureMonitorBanks();
  });
  MenuOptionsConfigureMonitorPreview.on.Click.connect([this] {
    if (ConfigureMonitorPreview)
      ConfigureMonitorPreview();
    UpdateMonitorPreviewSources(static_cast<std::int16_t>(ChannelSelect.ListIndex()));
  });
  ConfigureMonitorBanks = [this] {
    CMBForm2 editor(state_.Cache, state_.Config);
    editor.Show(true);
  };
  ConfigureMonitorPreview = [this] {
    ConfigPreviewForm dialog(state_.Cache, state_.Config);
    dialog.Show(true);
  };
  MenuStartMonitorFollow.on.Click.connect([this] { StartStop(); });
  MenuHelpAbout.on.Click.connect([this] { ShowAbout(); });
}

VMFForm::~VMFForm() = default;

void VMFForm::Form_Load() {
  if (state_.LoggingEnabled) {
    try {
      state_.Log.OpenLog();
    } catch (const std::exception& e) {
      ErrorBox(e.what());
    }
  } else {
    MenuView.SetVisible(false);
  }
  following_ = false;
  MenuOptions.SetEnabled(false);
  MenuStartMonitorFollow.SetEnabled(false);
  SetCaption(kNoConfiguration);
  state_.Config.ConfigurationOpen = false;
  SetClientSize(PreviewFrame.Width(), PreviewFrame.Height());
  state_.Config.ClearMonitorBanks();

  FollowHost host;
  host.IsFollowOn = [this] { return IsFollowOn(); };
  host.UpdateMonitorPreviewSources = [this](std::int16_t c) { UpdateMonitorPreviewSources(c); };
  host.AddLogLine = [this](const std::string& t) { state_.AddLogLine(t); };
  cdForm_ = std::make_unique<CDForm>(
      state_, [this] { FollowOff(); }, std::move(host));
  cdForm_->Load();

  state_.Config.ResetChannelPreviews(state_.Cache.ChannelCount());
  if (state_.Cache.ChannelCount() == 0) {
    ErrorBox(
        "There are no Vantor channels defined.  Vantor Monitor Follow & Preview will not work without Vantor "
        "channels.");
    Unload();
    return;
  }
  for (const auto& c : state_.Cache.Channels) ChannelSelect.AddItem(c.Name);
  clearMonitors();
}

void VMFForm::Form_Unload() {
  if (cdForm_ && cdForm_->Loaded())
    cdForm_->Unload();
  state_.Log.CloseLog();
}

void VMFForm::clearMonitors() {
  for (int m = 0; m < 20; ++m) {
    PreviewSourceLabel[m]->SetCaption("");
    inputs_[m] = -1;
    PreviewButton[m]->SetBackColor(kWhite);
  }
  previewOutput_ = previewLevel_ = defaultSource_ = -1;
}

void VMFForm::UpdateMonitorPreviewSources(std::int16_t channel) {
  const int selected = ChannelSelect.ListIndex();
  if (selected < 0) {
    clearMonitors();
    return;
  }
  if (channel == -1 || channel != selected)
    return;
  state_.AddLogLine("Updating Preview sources for channel " + std::to_string(channel));
  ChannelPreview preview;
  if (channel < static_cast<std::int16_t>(state_.Config.ChannelPreviews.size()))
    preview = state_.Config.ChannelPreviews[channel];
  previewOutput_ = preview.PreviewOutput;
  previewLevel_ = preview.PreviewLevel;
  defaultSource_ = preview.DefaultSource;
  VantorInfoModule* engine = cdForm_ && cdForm_->configForm() ? &cdForm_->configForm()->engine() : nullptr;
  auto source = [&](std::int16_t slot, std::int16_t& input, std::string& name) {
    input = -1;
    name.clear();
    if (engine)
      engine->GetChannelSource(channel, slot, input, name);
  };
  for (std::int16_t i = 0; i < 16; ++i) {
    std::string name;
    source(i, inputs_[i], name);
    PreviewSourceLabel[i]->SetCaption(name);
    PreviewButton[i]->SetBackColor(kWhite);
  }
  for (int k = 0; k < 4; ++k) {
    const int m = 16 + k;
    const auto& s = preview.UserDefinedSource[k];
    if (!s.Enabled) {
      PreviewSourceLabel[m]->SetCaption("");
      inputs_[m] = -1;
    } else {
      std::string caption = s.Name;
      if (s.Index == kKey1 || s.Index == kKey2) {
        std::string name;
        source(s.Index == kKey1 ? 16 : 17, inputs_[m], name);
        if (name.find_first_not_of(' ') != std::string::npos)
          caption = name;
      } else {
        inputs_[m] = s.Index;
      }
      PreviewSourceLabel[m]->SetCaption(caption);
    }
    PreviewButton[m]->SetBackColor(kWhite);
  }
}

void VMFForm::PreviewPress(int m) {
  if (ChannelSelect.ListIndex() < 0 || previewOutput_ == -1 || previewLevel_ == -1)
    return;
  if (PreviewSourceLabel[m]->Caption().empty())
    return;
  const std::int16_t input = inputs_[m] == -1 ? defaultSource_ : inputs_[m];
  // No source and no default source: nothing to switch. The router control lives with the
  // configuration, which a set change drops: a press meanwhile does nothing.
  if (input < 0 || !cdForm_ || !cdForm_->configForm())
    return;
  for (auto& b : PreviewButton) b->SetBackColor(kWhite);
  PreviewButton[m]->SetBackColor(kYellow);
  const std::int16_t level = previewLevel_, output = previewOutput_;
  try {
    cdForm_->configForm()->router().SwitchList(1, {&level, 1}, {&input, 1}, {&output, 1});
  } catch (const std::exception& e) {
    state_.AddLogLine(std::string("Failed in call to MatrixControlCtl.SwitchList(): ") + e.what());
  }
}

void VMFForm::setFollowing(bool on) {
  following_ = on;
  MenuStartMonitorFollow.SetCaption(on ? "Stop Monitor Follow" : "Start Monitor Follow");
}

void VMFForm::FollowOff() {
  if (following_)
    setFollowing(false);
}

void VMFForm::StartStop() {
  if (following_) {
    setFollowing(false);
    return;
  }
  following_ = true;
  if (cdForm_ && cdForm_->configForm())
    cdForm_->configForm()->engine().FollowAllBanks();
  setFollowing(true);
}

void VMFForm::CloseConfiguration() {
  auto& config = state_.Config;
  if (config.ConfigurationOpen || config.ConfigDatabase) {
    config.ConfigurationOpen = false;
    config.ConfigDatabase.reset();
    MenuOptions.SetEnabled(false);
    MenuStartMonitorFollow.SetEnabled(false);
    SetCaption(kNoConfiguration);
    config.ClearMonitorBanks();
  }
}

void VMFForm::NewOrOpen(bool create) {
  FollowOff();
  platform::ui::FileDialog dialog;
  dialog.kind = platform::ui::FileDialog::Kind::Open;
  dialog.DefaultExt = ".mdb";
  dialog.DialogTitle = create ? "Create Monitor Follow Configuration" : "Open Monitor Follow Configuration";
  dialog.Filter = "Configuration (*.mdb)|*.mdb";
  dialog.FilterIndex = 1;
  dialog.Flags = 0;
  auto choice = platform::ui::services().fileDialog(dialog);
  if (!choice || choice->FileName.empty())
    return;
  CloseConfiguration();
  auto& config = state_.Config;
  const auto channels = state_.Cache.ChannelCount();
  try {
    config.ConfigDatabase =
        create ? CreateConfigurationDatabase(choice->FileName) : OpenConfigurationDatabase(choice->FileName);
    config.ConfigurationOpen = true;
    EnsureConfigurationTables(config, channels, state_.Cache.ActiveSetCRC);
    LoadMonitorBanks(config);
    LoadChannelPreviews(config, channels, [this](const std::string& line) { state_.AddLogLine(line); });
  } catch (const std::exception& e) {
    ErrorBox(e.what());
    // Nothing is kept of the refused file: no file open, no banks, the start-up previews.
    config.ConfigurationOpen = false;
    config.ConfigDatabase.reset();
    config.ClearMonitorBanks();
    config.ResetChannelPreviews(channels);
    UpdateMonitorPreviewSources(static_cast<std::int16_t>(ChannelSelect.ListIndex()));
    return;
  }
  if (!create && config.ConfigurationCRC != state_.Cache.ActiveSetCRC) {
    const auto answer = platform::ui::services().messageBox(
        {"This Vantor Monitor Follow configuration was created under a different configuration set.  Are you sure "
         "you want to use it?",
         "WARNING", Buttons::YesNo});
    if (answer == Answer::Yes) {
      try {
        RewriteConfigurationCRC(config, state_.Cache.ActiveSetCRC);
      } catch (const std::exception& e) {
        ErrorBox(e.what());
      }
    } else {
      config.ConfigurationOpen = false;
      config.ConfigDatabase.reset();
      config.ClearMonitorBanks();
      config.ResetChannelPreviews(channels);
    }
  }
  if (config.ConfigurationOpen)
    OpenedConfiguration(choice->FileName);
  UpdateMonitorPreviewSources(static_cast<std::int16_t>(ChannelSelect.ListIndex()));
}

void VMFForm::OpenedConfiguration(const std::string& fileName) {
  MenuOptions.SetEnabled(true);
  MenuStartMonitorFollow.SetEnabled(true);
  SetCaption("Vantor Monitor Follow <" + std::filesystem::path(fileName).filename().string() + ">");
}

void VMFForm::ShowLog() {
  ViewLogForm log(state_.Log);
  log.Show(true);
  if (log.Loaded())
    log.Unload();
}

void VMFForm::ShowAbout() {
  suite::clientkit::frmAbout about({kProgramTitle, "Vantor Monitor Follow & Preview", "", "6.0.0"});
  about.Show(true);
  if (about.Loaded())
    about.Unload();
}

}  // namespace monitor_follow
