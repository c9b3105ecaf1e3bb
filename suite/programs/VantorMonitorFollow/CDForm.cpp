#include "suite/programs/VantorMonitorFollow/CDForm.h"

#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/clientkit/ControlHost.h"

namespace monitor_follow {

using platform::ui::Buttons;
using platform::ui::MessageIcon;

namespace {

void Box(const std::string& text, const std::string& title, MessageIcon icon = MessageIcon::None) {
  platform::ui::services().messageBox({text, title, Buttons::Ok, icon});
}

}  // namespace

ConfigForm::ConfigForm(ProgramState& state, FollowHost host) : state_(state), host_(std::move(host)) {}

ConfigForm::~ConfigForm() {
  if (engine_)
    engine_->StopSourceFollowing();
}

bool ConfigForm::Load() {
  WaitForm wait;
  wait.Show();
  wait.SetText("Loading Vantor Information...");
  std::unique_ptr<ActiveSetTables> tables;
  try {
    tables = state_.controls.MakeTables();
  } catch (const std::exception&) {
    wait.Unload();
    Box("Error loading the configuration.  Check your configuration to make sure you have everything necessary for "
        "the monitor follow application.",
        "ERROR");
    state_.EndProgram(1);
    return false;
  }
  try {
    try {
      LoadActiveSetConfiguration(*tables, wait, state_.Cache);
      tables.reset();  // ConfigControlForm unloaded
      wait.SetText("Loading Vantor Information...");
      router_ = state_.controls.MakeRouter();
      info_ = state_.controls.MakeInfo();
      engine_ = std::make_unique<VantorInfoModule>(state_.Cache, state_.Config, *info_, *router_, host_);
      info_->onDelegationChanged = [this] { engine_->OnDelegationChanged(); };
      info_->onSourcesChanged = [this](std::int16_t board) { engine_->OnSourcesChanged(board); };
      engine_->StartSourceFollowing();
    } catch (const NoMasterControlDevices&) {
      throw;
    } catch (const BuildFailure&) {
      throw;
    } catch (const suite::clientkit::AutomationError& e) {
      throw FailureOf(e.code(), e.description());
    } catch (const std::exception& e) {
      throw BuildFailure(5, kProgramTitle, e.what());
    }
  } catch (const NoMasterControlDevices&) {
    engine_.reset();
    wait.Unload();
    Box("The current active set does not contain any Vantor devices.  This application will close.", kBoxTitle,
        MessageIcon::Critical);
    state_.EndProgram(1);
    return false;
  } catch (const BuildFailure& failure) {
    engine_.reset();
    wait.Unload();
    Box(BuildFailureText(failure), BuildFailureTitle(failure), MessageIcon::Critical);
    state_.EndProgram(1);
    return false;
  }
  wait.Unload();
  return true;
}

CDForm::CDForm(ProgramState& state, std::function<void()> followOff, FollowHost host)
    : Form("CDForm"), state_(state), followOff_(std::move(followOff)), host_(std::move(host)) {
  host_.isConfig = [this] { return ConfigLoaded; };
  on.Load.connect([this] { Form_Load(); });
  on.Unload.connect([this](bool&) { Form_Unload(); });
}

CDForm::~CDForm() {
  *alive_ = false;
}

void CDForm::Form_Load() {
  ConfigLoaded = false;
  cookie_ = -1;
  deck_ = state_.controls.MakeCommandDeck();
  deck_->onConfigChangeStarted = [this] { post(3); };
  deck_->onConfigChangeCompleted = [this] { post(4); };
  try {
    cookie_ = deck_->StartNotify("Vantor Monitor Follow");
  } catch (const suite::clientkit::AutomationError&) {
    Box("Failed in call to CommandDeckCtl.StartNotify().", kBoxTitle);
  }
  bool load = false;
  try {
    load = deck_->ActiveSetExists() && !deck_->IsSetChanging();
  } catch (const suite::clientkit::AutomationError& e) {
    Box(suite::clientkit::WithServerRemedy(e.description(), e, "VantorMonitorFollow"), kBoxTitle);
  }
  if (load)
    LoadConfig();
}

void CDForm::post(int code) {
  suite::clientkit::ControlHost::defer([this, alive = alive_, code] {
    if (*alive && Loaded())
      MouseDown(code);
  });
}

void CDForm::MouseDown(int x) {
  if (x == 3) {
    followOff_();
    UnloadConfig();
    try {
      deck_->ReadyForConfigChange(cookie_);
    } catch (const suite::clientkit::AutomationError&) {
      state_.AddLogLine("Failed in call to CommandDeckCtl.ReadyForConfigChange().");
    }
  } else if (x == 4) {
    if (!ConfigLoaded)
      LoadConfig();
  }
}

void CDForm::LoadConfig() {
  auto config = std::make_unique<ConfigForm>(state_, host_);
  // Loaded from here on, so that the first pass over the banks sees the configuration.
  config_ = std::move(config);
  ConfigLoaded = true;
  if (!config_->Load()) {
    config_.reset();
    ConfigLoaded = false;
  }
}

void CDForm::UnloadConfig() {
  if (!ConfigLoaded)
    return;
  config_.reset();  // stops source following
  ConfigLoaded = false;
}

void CDForm::Form_Unload() {
  if (cookie_ != -1) {
    try {
      deck_->StopNotify(cookie_);
    } catch (const suite::clientkit::AutomationError&) {
      Box("Failed in call to CommandDeckCtl.StopNotify().", kBoxTitle);
    }
    cookie_ = -1;
  }
  UnloadConfig();
  deck_.reset();
}

}  // namespace monitor_follow
