#pragma once
// The monitor-follow main window: the configuration file (New, Open with the set check),
// Start/Stop of following, the preview panel of the channel chosen in ChannelSelect (20
// monitors: its 16 bus sources and 4 user-defined sources; a press switches that source to
// the channel's preview output), the Options editors, the log window and About.
// Closing it ends the program. UI thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/VantorMonitorFollow/CDForm.h"
#include "suite/programs/VantorMonitorFollow/Program.h"

namespace monitor_follow {

inline constexpr int kWhite = 0xFFFFFF;
inline constexpr int kYellow = 0x00FFFF;

class VMFForm : public platform::ui::Form {
 public:
  explicit VMFForm(ProgramState& state);
  ~VMFForm() override;

  // Refreshes the monitors when `channel` is the one selected.
  void UpdateMonitorPreviewSources(std::int16_t channel);
  bool IsFollowOn() const { return following_; }
  void FollowOff();

  // The editors of the Options menu (the bank editor, the preview settings dialog), each
  // shown modally; unset, the item only does what the window does around it. Both are set
  // from the start.
  std::function<void()> ConfigureMonitorBanks;
  std::function<void()> ConfigureMonitorPreview;

  CDForm& cdForm() { return *cdForm_; }
  std::int16_t DisplayedPreviewOutput() const { return previewOutput_; }
  std::int16_t DisplayedPreviewLevel() const { return previewLevel_; }
  std::int16_t DisplayedDefaultSource() const { return defaultSource_; }
  std::int16_t MonitorInput(int m) const { return inputs_[m]; }

  platform::ui::Frame PreviewFrame{*this, "PreviewFrame"};
  platform::ui::ComboBox ChannelSelect{*this, "ChannelSelect", &PreviewFrame};
  std::array<std::unique_ptr<platform::ui::Label>, 20> PreviewButton;
  std::array<std::unique_ptr<platform::ui::Label>, 20> PreviewSourceLabel;

  platform::ui::Menu MenuFile{*this, "MenuFile", "&File"};
  platform::ui::Menu MenuFileNew{*this, "MenuFileNew", "&New Configuration", &MenuFile};
  platform::ui::Menu MenuFileOpen{*this, "MenuFileOpen", "&Open Configuration", &MenuFile};
  platform::ui::Menu MenuFileSep{*this, "MenuFileSep", "-", &MenuFile};
  platform::ui::Menu MenuFileExit{*this, "MenuFileExit", "E&xit", &MenuFile};
  platform::ui::Menu MenuView{*this, "MenuView", "&View"};
  platform::ui::Menu MenuViewLog{*this, "MenuViewLog", "&Log", &MenuView};
  platform::ui::Menu MenuOptions{*this, "MenuOptions", "&Options"};
  platform::ui::Menu MenuOptionsConfigureMonitorBanks{*this, "MenuOptionsConfigureMonitorBanks",
                                                      "&Configure Monitor Banks", &MenuOptions};
  platform::ui::Menu MenuOptionsConfigureMonitorPreview{*this, "MenuOptionsConfigureMonitorPreview",
                                                        "Configure Monitor &Preview", &MenuOptions};
  platform::ui::Menu MenuStartMonitorFollow{*this, "MenuStartMonitorFollow", "&Start Monitor Follow"};
  platform::ui::Menu MenuHelp{*this, "MenuHelp", "&Help"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About", &MenuHelp};

 private:
  void Form_Load();
  void Form_Unload();
  void PreviewPress(int m);
  void NewOrOpen(bool create);
  void CloseConfiguration();
  void OpenedConfiguration(const std::string& fileName);
  void StartStop();
  void ShowLog();
  void ShowAbout();
  void setFollowing(bool on);
  void clearMonitors();

  ProgramState& state_;
  std::unique_ptr<CDForm> cdForm_;
  bool following_ = false;
  std::int16_t previewOutput_ = -1, previewLevel_ = -1, defaultSource_ = -1;
  std::array<std::int16_t, 20> inputs_{};
};

}  // namespace monitor_follow
