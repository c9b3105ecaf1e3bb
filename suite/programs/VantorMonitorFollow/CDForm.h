#pragma once
// The set-change guard: the hidden watcher CDForm registers the program for set-change
// notifications of the control-center server and holds the configuration (ConfigForm: the
// cache built from the active set, the router control and the running follow engine) only
// while no set change is under way. A change that starts turns following off, drops the
// configuration and acknowledges; a change that completes loads it again. The reactions
// run from the loop after the notification call has returned. UI thread only.

#include <functional>
#include <memory>

#include "platform/ui/forms/Form.h"
#include "suite/programs/VantorMonitorFollow/Program.h"
#include "suite/programs/VantorMonitorFollow/VantorInfoModule.h"
#include "suite/programs/VantorMonitorFollow/WaitForm.h"

namespace monitor_follow {

// The hidden form of the configuration: while it is loaded the cache exists and the
// follow engine runs.
class ConfigForm {
 public:
  ConfigForm(ProgramState& state, FollowHost host);
  ~ConfigForm();
  // Builds the cache under the progress window and starts source following. A failure
  // shows its message and ends the program (false when EndProgram returned).
  bool Load();
  VantorInfoModule& engine() { return *engine_; }
  SwitchSender& router() { return *router_; }

 private:
  ProgramState& state_;
  FollowHost host_;
  std::unique_ptr<SwitchSender> router_;
  std::unique_ptr<InfoControl> info_;
  std::unique_ptr<VantorInfoModule> engine_;
};

class CDForm : public platform::ui::Form {
 public:
  // followOff: the main window's FollowOff; host: what the engine asks of the program
  // (isConfig is this form's).
  CDForm(ProgramState& state, std::function<void()> followOff, FollowHost host);
  ~CDForm() override;

  bool isConfig() const { return ConfigLoaded; }
  // The loaded configuration, or null.
  ConfigForm* configForm() const { return config_.get(); }
  std::int32_t NotifyCookie() const { return cookie_; }
  // The set-change commands as the form's own (posted) mouse-down: x 3 change started,
  // 4 change completed, anything else nothing.
  void MouseDown(int x);

  bool ConfigLoaded = false;

 private:
  void Form_Load();
  void Form_Unload();
  void LoadConfig();
  void UnloadConfig();
  void post(int code);

  ProgramState& state_;
  std::function<void()> followOff_;
  FollowHost host_;
  std::unique_ptr<SetChangeControl> deck_;
  std::int32_t cookie_ = -1;
  std::unique_ptr<ConfigForm> config_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace monitor_follow
