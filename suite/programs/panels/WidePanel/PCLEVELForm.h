#pragma once
// The full-function soft panel's window: destinations and sources chosen by category and
// page, the choice made for all levels of the destination's level set or for picked levels,
// audio modes for the stereo levels, twelve direct-take presets, four memory files, and the
// take. The window keeps its state in variables and paints the button colours from them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SplitterCell.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/panels/core/ConfigMgr.h"
#include "suite/programs/panels/core/PanelColours.h"
#include "suite/programs/panels/core/PanelFiles.h"

namespace suite::panels {

class Backgnd;

class PCLEVELForm : public platform::ui::Form {
 public:
  static constexpr const char* kTitle = "WidePanel";
  static constexpr const char* kNotAssigned = "<Not Assigned>";
  static constexpr const char* kOtherSet = " (other set)";
  static constexpr int kCategoryButtons = 16, kEntryButtons = 15, kStrips = 4, kMemories = 4;
  static constexpr int kMemoryNameLength = 31;

  // `folder` is the working folder of the memory files (the current folder when empty).
  PCLEVELForm(ConfigMgr& core, std::filesystem::path folder = {});
  ~PCLEVELForm() override;

  // The window's start: initial state, the levels frame, shown, and the first destination.
  void Setup();
  void UpdateStatus();
  void ResetForm();
  void ClearLevels();
  void ShowLevels();
  // Back: closes the router window and the set chooser, starts the launcher, closes this
  // window and the backdrop.
  void backBtn_Click();
  // What Back unloads last; none when the window has no backdrop.
  Backgnd* backdrop = nullptr;
  // Where Back finds the launcher: the program's own folder.
  std::filesystem::path launcherFolder;
  ConfigMgr& core() { return core_; }

  enum class SelectMode { None, Destination, Source };
  enum class PresetAction { None, Load, Unload, Check };

  // Window state.
  SelectMode selectMode = SelectMode::None;
  bool audioModeOn = false;
  int audioModeState = -1;  // -1 off, 0 on showing the destination's modes, 1 on editing
  std::int16_t dstCategory = -1, dstEntry = -1, selectedCatBtn = -1, selectedEntry = -1, firstEntry = 0;
  // Levels.
  int numLevels = 0, firstLevel = 0;
  bool levelsShown = false, takeDone = false;
  std::vector<std::int16_t> levelSrc, savedLevelSrc, levelAudioMode;
  std::vector<std::string> levelSrcName, savedLevelName, levelName;
  // Presets and memories.
  Presets presets;
  bool presetsModeOn = false, memoryModeOn = false;
  PresetAction presetAction = PresetAction::None;
  int selectedMemory = 1;
  // What the memory list found in each file: refused files are listed with kOtherSet and
  // never recalled.
  std::array<bool, kMemories> memoryRefused{};
  std::array<std::string, kMemories> memoryListed;

  // Title row.
  platform::ui::Label SSPanel1{*this, "SSPanel1"};
  platform::ui::Label Label4{*this, "Label4"};
  platform::ui::CommandButton backBtn{*this, "backBtn"};
  // Categories and entries.
  platform::ui::Frame CatFrame{*this, "CatFrame"};
  std::vector<std::unique_ptr<platform::ui::CommandButton>> catBtn;
  platform::ui::Frame DeviceFrame{*this, "DeviceFrame"};
  std::vector<std::unique_ptr<platform::ui::CommandButton>> deviceBtn;
  platform::ui::CommandButton topBtn{*this, "topBtn", &DeviceFrame};
  platform::ui::CommandButton UpBtn{*this, "UpBtn", &DeviceFrame};
  platform::ui::CommandButton DownBtn{*this, "DownBtn", &DeviceFrame};
  platform::ui::CommandButton bottomBtn{*this, "bottomBtn", &DeviceFrame};
  // The three labels and the main buttons.
  platform::ui::Frame MainFrame{*this, "MainFrame"};
  platform::ui::Label Label2{*this, "Label2", &MainFrame};
  platform::ui::Label SrcLabel{*this, "SrcLabel", &MainFrame};
  platform::ui::Label Label1{*this, "Label1", &MainFrame};
  platform::ui::Label CurrentSrcLabel{*this, "CurrentSrcLabel", &MainFrame};
  platform::ui::Label Label3{*this, "Label3", &MainFrame};
  platform::ui::Label DstLabel{*this, "DstLabel", &MainFrame};
  platform::ui::CommandButton takeBtn{*this, "takeBtn", &MainFrame};
  platform::ui::CommandButton ChangeSrcBtn{*this, "ChangeSrcBtn", &MainFrame};
  platform::ui::CommandButton ChangeDstBtn{*this, "ChangeDstBtn", &MainFrame};
  // Levels.
  platform::ui::Frame levelsFrame{*this, "levelsFrame"};
  std::vector<std::unique_ptr<platform::ui::SplitterCell>> SSSplitterLevel;
  std::vector<std::unique_ptr<platform::ui::Label>> lblStatus, levelLabel;
  std::vector<std::unique_ptr<platform::ui::CommandButton>> levelBtn;
  platform::ui::CommandButton clearAllBtn{*this, "clearAllBtn", &levelsFrame};
  platform::ui::CommandButton lessBtn{*this, "lessBtn", &levelsFrame};
  platform::ui::CommandButton moreBtn{*this, "moreBtn", &levelsFrame};
  platform::ui::CommandButton checkPresetBtn{*this, "checkPresetBtn", &levelsFrame};
  // Presets.
  platform::ui::Frame presetsFrame{*this, "presetsFrame"};
  std::vector<std::unique_ptr<platform::ui::CommandButton>> presetBtn;
  // Memories.
  platform::ui::Frame MemFrame{*this, "MemFrame"};
  std::vector<std::unique_ptr<platform::ui::CommandButton>> NumBtn;
  std::vector<std::unique_ptr<platform::ui::TextBox>> NumText;
  platform::ui::CommandButton storeBtn{*this, "storeBtn", &MemFrame};
  platform::ui::CommandButton recallBtn{*this, "recallBtn", &MemFrame};
  platform::ui::CommandButton clearBtn{*this, "clearBtn", &MemFrame};
  // Functions.
  platform::ui::Frame Frame2{*this, "Frame2"};
  platform::ui::CommandButton audioModeBtn{*this, "audioModeBtn", &Frame2};
  platform::ui::CommandButton memBtn{*this, "memBtn", &Frame2};
  platform::ui::CommandButton presetsBtn{*this, "presetsBtn", &Frame2};
  platform::ui::CommandButton loadBtn{*this, "loadBtn", &Frame2};
  platform::ui::CommandButton unloadBtn{*this, "unloadBtn", &Frame2};
  platform::ui::Label presetsLabel{*this, "presetsLabel", &Frame2};

  // Handlers (what the buttons' clicks run).
  void ChangeDstBtn_Click();
  void ChangeSrcBtn_Click();
  void catBtn_Click(int i);
  void deviceBtn_Click(int i);
  void topBtn_Click();
  void UpBtn_Click();
  void DownBtn_Click();
  void bottomBtn_Click();
  void levelBtn_Click(int i);
  void lessBtn_Click();
  void moreBtn_Click();
  void audioModeBtn_Click();
  void takeBtn_Click();
  void clearAllBtn_Click();
  void presetsBtn_Click();
  void memBtn_Click();
  void arm(PresetAction action);
  void presetBtn_Click(int p);
  void NumBtn_Click(int i);
  void storeBtn_Click();
  void recallBtn_Click();
  void clearBtn_Click();

  // Operations of the window.
  void ShowCategories(bool isInput);
  void ShowEntries();
  void HideEntries();
  void ShowScrollButtons();
  void SetEntriesCaption(int mode);
  void SelectFirstDestination();
  void LoadLevels();
  void KeepAllLevels();
  bool AllLevelsKept() const;
  bool LevelsDiffer() const;
  bool LevelsSplit() const;
  void ShowPresetSource();
  void ToggleLevelsView();
  void ClearLevelStatus();
  void ShowAudioModes();
  void LoadPresetLevels(int p);
  void RefreshPresetButton(int p);
  void RefreshPresetButtons();
  void LoadPreset(int p);
  void UnloadPreset(int p);
  void DirectTake(int p);

 private:
  bool sourceSide() const { return selectMode != SelectMode::Destination; }
  std::int16_t categoryOf(int button) const;
  std::int16_t destination() const;
  void paintActions();
  void paintModes();
  void sourceEntry(std::int16_t number, const std::string& name);
  void readMemoryList();
  std::filesystem::path memoryFile(int n) const;
  bool memoryAssigned(int n) const;
  std::string activeLevelSetName();
  void emptyPresets();

  ConfigMgr& core_;
  std::filesystem::path folder_;
};

}  // namespace suite::panels
