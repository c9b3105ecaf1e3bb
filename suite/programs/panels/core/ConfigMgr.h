#pragma once
// The panel configuration manager that every soft panel compiles in. It keeps the panel's
// input, output and level sets flattened from the active configuration set (positions
// counted across categories, category starts, position maps by logical number, the level
// sets the outputs switch with), the selected destination level by level (its level set,
// the source each level shows, the source and audio mode preset for each level), sends takes
// for it through the router control, keeps the status label and the display slots current
// from router status, and shows the router's refusals ("LOCKED", "PROTECTED", ...) for four
// seconds. Used on the user-interface thread only.
//
// Other names of the same operations, as the launcher's side knows them:
//   SelectInputSet / SelectOutputSet / SelectLevelSet  = SetInputSetName / SetOutputSetName / SetLevelSetName
//   LoadPanelTables    = LoadConfiguration
//   CategoryCount      = GetCategoryCount        EntryCount   = GetCategorySize
//   CategoryName       = GetCategoryName         EntryName    = GetEntryName
//   EntryNumber        = GetEntryNumber          LogicalName  = GetLogicalName
//   PresetSource       = PresetSourceAll         PendingSources = PendingSource
//   Take               = TakeLevels              ShowSourceStatus = RefreshStatusLabel

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/Label.h"
#include "suite/programs/panels/core/ConfigMgrForm.h"
#include "suite/programs/panels/core/RouterForm.h"

namespace suite::panels {

// A level set as the core keeps it: its name trimmed and in lower case, and the switcher
// level numbers of its levels in the set's order.
struct LevelSetInfo {
  std::string Name;
  std::vector<std::int16_t> Levels;
};

// A label that follows one output on one switcher level.
struct DisplaySlot {
  std::int16_t Output = -1;
  std::int16_t Level = -1;
  platform::ui::Label* Label = nullptr;
};

class ConfigMgr {
 public:
  static constexpr const char* kNoSource = "--------";  // status bit 0x0080
  static constexpr int kResponseMs = 4000;

  explicit ConfigMgr(ConfigMgrForm& form);
  ~ConfigMgr();

  // --- The configuration (chosen sets, flattened) ---
  void SetInputSetName(const std::string& name);
  void SetOutputSetName(const std::string& name);
  void SetLevelSetName(const std::string& name);
  // Reads sizes, sets and level sets, loads RouterForm (which starts the status
  // notifications) and builds every table; no destination is selected afterwards.
  void LoadConfiguration();
  void AddLevelSet(controls::LevelSetTableCtl& control);
  // The panel of the active set that this soft panel stands for: the first whose input, output
  // and level sets are the ones chosen (names compared as the panel table compares them:
  // without case, blanks or extension); -1 for none or when the table cannot be read. The
  // panel's takes are sent for it, so the event log tells them from a PC's.
  std::int16_t OwnPanel();
  std::int32_t GetCategoryCount(bool isInput);
  // 0 for a category below 0 or not below the category count.
  std::int16_t GetCategorySize(bool isInput, std::int16_t category);
  std::string GetCategoryName(bool isInput, std::int16_t category);
  std::string GetEntryName(bool isInput, std::int16_t category, std::int16_t index);
  std::int16_t GetEntryNumber(bool isInput, std::int16_t category, std::int16_t index);
  // The set's name of a logical input or output; "" for -1 and a number the set lacks.
  std::string GetLogicalName(bool isInput, std::int16_t number) const;

  // --- The selected destination, takes and status texts ---
  void InitLevels();
  // Selects the output-set entry at the category's start plus index (which may lie in a later
  // category); a position outside the output set shows a message and changes nothing.
  void SelectDestination(std::int16_t category, std::int16_t index, platform::ui::Label& label);
  bool IsLevelInLevelSet(std::int16_t level);
  // Sends the preset sources of the destination in one request; afterwards every level's
  // pending source is the source it showed before.
  void TakeLevels();
  // The same with the audio modes; the current sources and modes become the pending ones.
  void TakeLevelsWithModes();
  // Binds the label to the output's source on the status level; the source.
  std::int16_t RefreshStatusLabel(std::int16_t output, platform::ui::Label& label);
  // The router status control's switch response (its arguments 2 to 9): a refusal of a
  // request for the selected destination on one of its levels shows its word.
  void ShowSwitchResponse(std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t value,
                          std::int16_t panel, std::int16_t code, std::int16_t value8, double time);
  static std::string ResponseWord(std::int16_t code);

  void RedimDisplayArray(std::int16_t count);
  void SetDisplaySlot(std::int16_t output, std::int16_t level, platform::ui::Label* label, std::int16_t slot);
  void RefreshDisplaySlots();
  void RefreshDisplaySlot(std::int16_t slot);
  void UpdateDisplaySlots(std::int16_t output, std::int16_t level, std::int16_t input, const std::string& lockText);

  // --- Position access for the salvo, dubs and X-Y panels ---
  std::int16_t GetEntryCount(bool isInput) const;
  std::int16_t GetEntryNumberAt(bool isInput, std::int16_t position) const;
  std::string GetEntryNameAt(bool isInput, std::int16_t position) const;
  void SelectDestinationAt(std::int16_t position, platform::ui::Label& label);
  void PresetSourceAll(std::int16_t category, std::int16_t index);
  void ClearPendingSources();
  std::int16_t GetOutputFirstLevel(std::int16_t output) const;
  // One switch request: input onto output on every level of the level set of the output at
  // that output-set position (the panel's own level set, record 0, for a position outside
  // the set); a refused or failed request is ignored. False when it failed.
  bool SwitchOnLevelSet(std::int16_t position, std::int16_t input, std::int16_t output);

  // The level index of a switcher level in the active level set; -1 when it has none.
  int LevelIndexOf(std::int16_t switcherLevel) const;
  ConfigMgrForm& form() { return form_; }
  // Loaded by LoadConfiguration; null before.
  RouterForm* router() { return router_.get(); }
  // Unloads RouterForm (which stops the status notifications), as a panel's Back does.
  void UnloadRouter();
  // Ends the program (a level set the devices table does not list); tests replace it.
  std::function<void()> endProgram;

  // The tables, filled by LoadConfiguration.
  std::int16_t SwitcherLevelCount = 0, SwitcherInputCount = 0, SwitcherOutputCount = 0;
  std::int16_t InputCount = 0, OutputCount = 0;
  std::vector<std::int16_t> InputNumbers, InputCategoryStart, OutputNumbers, OutputCategoryStart;
  std::vector<std::string> InputNames, OutputNames;
  std::vector<std::int16_t> OutputCategoryNumber, OutputEntryIndex, OutputLevelSetIndex;
  std::vector<std::int16_t> InputPosition, OutputPosition;
  std::vector<LevelSetInfo> LevelSets;
  std::int16_t LevelSetCount = 0;

  // The selection.
  std::int16_t SelectedOutput = -1;
  std::int16_t StatusLabelLevel = -1;
  platform::ui::Label* StatusLabel = nullptr;
  controls::LevelSetTableCtl* ActiveLevelSet = nullptr;
  bool LevelSetChanged = false;
  std::int16_t LevelCount = 0;
  std::vector<std::int16_t> LevelNumbers, LevelIndexOfSwitcherLevel;
  std::vector<std::int16_t> PendingSource, CurrentSource, PendingMode, CurrentMode;
  bool ResponseShown = false;
  std::vector<DisplaySlot> DisplaySlots;
  bool DisplaySlotsReady = false;

 private:
  controls::LevelSetTableCtl& activeLevelSet();
  void resetLevels();
  std::string statusText(std::int16_t output, std::int16_t level, std::int16_t input);
  void take(bool withModes);

  ConfigMgrForm& form_;
  std::unique_ptr<RouterForm> router_;
};

// Names compared as the core compares level-set names: surrounding blanks removed, lower case.
std::string NormalisedSetName(const std::string& name);

}  // namespace suite::panels
