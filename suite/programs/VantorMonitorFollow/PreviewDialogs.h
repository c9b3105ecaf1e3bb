#pragma once
// The preview configuration dialogs: ConfigPreviewForm ("Configure Monitor Preview") edits
// every channel's preview settings in ChannelPreviews and saves them all at once; its
// pickers are "Preview Output" (a level and an output), "Select Source" (a user-defined
// preview source) and the input picker; "Default Source Configuration" (a level and an
// input) serves the bank editor. Each picker is used through one operation that changes its
// values only on OK. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/VantorMonitorFollow/ConfigCache.h"
#include "suite/programs/VantorMonitorFollow/MonitorBanks.h"

namespace monitor_follow {

// A level and an item on it: router outputs ("Preview Output") or router inputs ("Default
// Source Configuration").
class LevelItemForm : public platform::ui::Form {
 public:
  enum class Kind { PreviewOutput, DefaultSource };
  LevelItemForm(const ConfigCache& cache, Kind kind);

  platform::ui::Label LevelLabel{*this, "LevelLabel"};
  platform::ui::ListBox LevelList{*this, "LevelList"};
  platform::ui::Label ItemLabel{*this, "ItemLabel"};
  platform::ui::ListBox ItemList;
  platform::ui::Label FilterLabel{*this, "FilterLabel"};
  platform::ui::TextBox Filter{*this, "Filter"};
  platform::ui::CommandButton OKButton{*this, "OKButton"};
  platform::ui::CommandButton CancelButton{*this, "CancelButton"};

  void Prepare(std::int16_t level, std::int16_t item);
  bool Cancelled() const { return cancelled_; }
  std::int16_t Level() const { return level_; }
  std::int16_t Item() const { return item_; }

 private:
  void FillItems();
  const ConfigCache& cache_;
  Kind kind_;
  std::int16_t level_ = -1, item_ = -1;
  bool cancelled_ = true, filling_ = false;
};

// On OK the chosen level and output (or input); `cancelled` true unless OK.
void ConfigurePreviewOutput(const ConfigCache& cache, std::int16_t& level, std::int16_t& output, bool& cancelled);
void ConfigureDefaultSource(const ConfigCache& cache, std::int16_t& level, std::int16_t& input, bool& cancelled);

// "Select Source": Key 1, Key 2 or a router input (on `level` when it names one).
class SelectUserDefSource : public platform::ui::Form {
 public:
  explicit SelectUserDefSource(const ConfigCache& cache);

  std::array<platform::ui::OptionButton, 3> KeyOption{platform::ui::OptionButton{*this, "KeyOption(0)"},
                                                      platform::ui::OptionButton{*this, "KeyOption(1)"},
                                                      platform::ui::OptionButton{*this, "KeyOption(2)"}};
  platform::ui::Label NameLabel{*this, "NameLabel"};
  platform::ui::TextBox UDName{*this, "UDName"};
  platform::ui::Label SourceLabel{*this, "SourceLabel"};
  platform::ui::ListBox SourceList{*this, "SourceList"};
  platform::ui::Label FilterLabel{*this, "FilterLabel"};
  platform::ui::TextBox Filter{*this, "Filter"};
  platform::ui::CommandButton OKButton{*this, "OKButton"};
  platform::ui::CommandButton CancelButton{*this, "CancelButton"};

  void Prepare(std::int16_t level, std::int16_t input, const std::string& name);
  bool Cancelled() const { return cancelled_; }
  std::int16_t Input() const { return input_; }

 private:
  void ChooseOption(int option);
  void FillSources();
  const ConfigCache& cache_;
  std::int16_t level_ = -1, input_ = -1;
  bool cancelled_ = true, filling_ = false;
};

// On OK the chosen source (-2 KEY 1, -3 KEY 2, an input, -1 none) and the name box's text.
void ConfigureUserDefinedPreviewSource(const ConfigCache& cache, std::int16_t level, std::int16_t& input,
                                       bool& cancelled, std::string& name);

// "Configure Monitor Preview" over the program's cache and configuration: OK saves every
// channel's settings in one transaction (a failure is shown and the dialog stays open with
// its edits); any other close asks before the file's settings are read back.
class ConfigPreviewForm : public platform::ui::Form {
 public:
  ConfigPreviewForm(const ConfigCache& cache, MonitorFollowConfig& config);

  platform::ui::Label ChannelLabel{*this, "ChannelLabel"};
  platform::ui::ComboBox ChannelSelect{*this, "ChannelSelect"};
  platform::ui::CheckBox EnablePreview{*this, "EnablePreview"};
  platform::ui::Label PreviewOutputLabel{*this, "PreviewOutputLabel"};
  platform::ui::Grid PreviewOutputGrid{*this, "PreviewOutputGrid"};
  platform::ui::Label DefaultLabel{*this, "DefaultLabel"};
  platform::ui::Label DefaultSourceLabel{*this, "DefaultSourceLabel"};
  platform::ui::Label UserDefinedLabel{*this, "UserDefinedLabel"};
  platform::ui::Grid UserDefinedGrid{*this, "UserDefinedGrid"};
  std::array<std::unique_ptr<platform::ui::CheckBox>, 4> UserDefEnabled;
  platform::ui::CommandButton OKButton{*this, "OKButton"};
  platform::ui::CommandButton CancelButton{*this, "CancelButton"};

  // The channel shown, -1 for none.
  std::int16_t Channel() const { return static_cast<std::int16_t>(ChannelSelect.ListIndex()); }

 private:
  void Form_Load();
  void ShowChannel();
  void ShowUserDefined(ChannelPreview* preview);
  void FitGrid(platform::ui::Grid& grid, int rows);
  ChannelPreview* Selected();
  void PickPreviewOutput();
  void PickDefaultSource();
  void PickUserDefined(int x, int y);
  const ConfigCache& cache_;
  MonitorFollowConfig& config_;
};

}  // namespace monitor_follow
