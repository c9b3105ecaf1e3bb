#pragma once
// Set access of a panel whose model uses the Cp7100 sets: every entry carries its own name,
// every output entry its own level list with switch and breakaway flags; categories, level
// sets, expansion buttons and 10 configurable buttons are configured.

#include "RouterControl/protocols/device/devIOInterface.h"

namespace rc {

class Cp7100InputSetImage;
class Cp7100OutputSetImage;

class DevCp8SetIO : public DevIOInterface {
 public:
  static constexpr std::uint16_t kButtons = 10;

  explicit DevCp8SetIO(std::uint16_t logicalPanel);

  std::uint16_t GetNoOfLogicalInputs() override;
  std::uint16_t GetNoOfLogicalOutputs() override;
  std::uint16_t GetNoOfLogicalLevels() override;
  std::uint16_t GetRemoteLevelIndex(std::uint16_t level) override;
  std::uint16_t GetLogicalLevel(std::uint16_t index) override;
  std::uint16_t GetLogicalInput(std::uint16_t index) override;
  std::uint16_t GetRemoteInputIndex(std::uint16_t input) override;
  std::uint16_t GetLogicalOutput(std::uint16_t index) override;
  std::uint16_t GetRemoteOutputIndex(std::uint16_t output) override;
  std::uint16_t GetRemoteOutputIndexSearch(std::uint16_t output) override;
  void GetLogicalInputName(std::uint16_t input, char* name) override;
  void GetLogicalOutputName(std::uint16_t output, char* name) override;
  void GetLogicalLevelName(std::uint16_t level, char* name) override;
  void GetButtonConfig(PT::ButtonConfigElement& record) override;
  void GetNumberOfButtons(std::uint16_t& count) override { count = kButtons; }
  void GetGangParameters(PT::GangPanelParameters& record) override;
  void GetExpansionButton(PT::ExpansionButton& record) override;
  void GetConfigParameters(PT::ConfigSetParameters& record) override;
  void GetNoOfCategories(PT::CategorySizeParameters& record) override;
  void GetInputCategory(PT::CategoryElement& record) override;
  int GetCategoryInputElement(PT::CategoryIOElement& record) override;
  void GetOutputCategory(PT::CategoryElement& record) override;
  int GetCategoryOutputElement(PT::CategoryOutputElement& record) override;
  void GetNoOfLevelElements(unsigned long& count) override;
  int GetCategoryLevelElement(PT::CategoryLevelElement& record) override;
  std::uint16_t GetLogicalLevelWO(std::uint16_t levelIndex, std::uint16_t outputIndex) override;
  std::uint16_t GetRemoteLevelIndexWO(std::uint16_t level, std::uint16_t output) override;
  std::uint16_t GetRemoteLevelIndexWDI(std::uint16_t level, std::uint16_t outputIndex) override;
  std::uint16_t GetNoOfLogLevelsWO(std::uint16_t outputIndex) override;
  bool GetSwitchFlag(std::uint16_t level, std::uint16_t output) override;
  bool GetBreakawayFlag(std::uint16_t level, std::uint16_t output) override;

 private:
  void Category(bool output, PT::CategoryElement& record);

  Cp7100InputSetImage* inputSets;
  Cp7100OutputSetImage* outputSets;
};

}  // namespace rc
